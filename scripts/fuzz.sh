#!/bin/sh
# Builds the libFuzzer targets (preset "fuzz": clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each one for a bounded time on a scratch copy of
# its checked-in corpus fuzz/corpus/<name>, so that the inputs a run finds never grow
# the repository's corpus. Fails when a target finds a crash, a sanitizer report, a
# leak, a timeout or runs out of memory; the input that did it is kept for replaying.
#
#   scripts/fuzz.sh [SECONDS]     seconds per target (default 30, or $FUZZ_SECONDS)
#
# Environment: FUZZ_BUILD_DIR, the build directory (default: the preset's build-fuzz).
# A finding is kept as <build dir>/fuzz-findings/<target>-crash-<sha1> (or -leak-,
# -timeout-, -oom-); replay it with <build dir>/fuzz/fuzz_<target> <file>.
set -eu
cd "$(dirname "$0")/.."

seconds="${1:-${FUZZ_SECONDS:-30}}"
# (0 would be no limit at all to libFuzzer.)
case "$seconds" in
  '' | *[!0-9]* | 0 | 00*) echo "fuzz.sh: seconds must be a whole number from 1, not '$seconds'" >&2; exit 2 ;;
esac
build="${FUZZ_BUILD_DIR:-build-fuzz}"

cmake --preset fuzz -B "$build"
cmake --build "$build" --target fuzz_decode fuzz_header -j 4

findings="$build/fuzz-findings"
mkdir -p "$findings"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/quelwick-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT INT TERM

failed=""
# name and longest input: a PID byte and the 500 information bytes of the pipeline's
# buffer; a header text of at most 255 bytes.
for spec in decode:501 header:255; do
  name="${spec%%:*}"
  max_len="${spec#*:}"
  corpus="$scratch/$name"
  mkdir -p "$corpus"
  if [ -d "fuzz/corpus/$name" ]; then
    cp fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
  fi
  log="$scratch/$name.log"
  echo "== fuzz_$name: ${seconds}s on $(ls "$corpus" | wc -l) seed inputs"
  if "$build/fuzz/fuzz_$name" "$corpus" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$name-" >"$log" 2>&1; then
    grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::new_units_added)' "$log" || true
  else
    echo "fuzz_$name FOUND A PROBLEM:" >&2
    tail -n 60 "$log" >&2
    failed="$failed fuzz_$name"
  fi
done

if [ -n "$failed" ]; then
  echo "fuzz.sh: findings in$failed; inputs kept in $findings" >&2
  exit 1
fi
echo "fuzz.sh: no findings"
