#!/bin/sh
# Builds the libFuzzer targets (preset "fuzz": clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each one for a bounded time on a scratch copy of
# its checked-in corpus fuzz/corpus/<name>, so that the inputs a run finds never grow
# the repository's corpus. Fails when a target finds a crash, a sanitizer report, a
# leak, a timeout or runs out of memory; the input that did it is kept for replaying.
#
#   scripts/fuzz.sh [SECONDS [TARGET...]]
#
# SECONDS per target (default 30, or $FUZZ_SECONDS); TARGETs by name (decode, header,
# ...; default: every target fuzz/CMakeLists.txt declares, listed with `-l`).
# Environment: FUZZ_BUILD_DIR, the build directory (default: the preset's build-fuzz);
# FUZZ_RUNS, a number of executions after which a target stops before its time is up;
# FUZZ_KEEP, a directory that receives each target's grown corpus and log.
# A finding is kept as <build dir>/fuzz-findings/<target>-crash-<sha1> (or -leak-,
# -timeout-, -oom-); replay it with <build dir>/fuzz/fuzz_<target> <file>.
set -eu
cd "$(dirname "$0")/.."

build="${FUZZ_BUILD_DIR:-build-fuzz}"
list_only=""
if [ "${1:-}" = "-l" ]; then list_only=1; shift; fi
seconds="${1:-${FUZZ_SECONDS:-30}}"
[ $# -gt 0 ] && shift
# (0 would be no limit at all to libFuzzer.)
case "$seconds" in
  '' | *[!0-9]* | 0 | 00*) echo "fuzz.sh: seconds must be a whole number from 1, not '$seconds'" >&2; exit 2 ;;
esac
runs="${FUZZ_RUNS:-}"
case "$runs" in
  *[!0-9]*) echo "fuzz.sh: FUZZ_RUNS must be a whole number, not '$runs'" >&2; exit 2 ;;
esac

cmake --preset fuzz -B "$build" >/dev/null
targets_file="$build/fuzz/targets.txt"
if [ -n "$list_only" ]; then
  cut -d' ' -f1 "$targets_file"
  exit 0
fi
# The chosen targets, each with its longest input.
chosen=""
if [ $# -eq 0 ]; then
  chosen="$(tr ' ' ':' <"$targets_file")"
else
  for name in "$@"; do
    line="$(grep -E "^$name " "$targets_file" || true)"
    [ -n "$line" ] || { echo "fuzz.sh: no fuzz target '$name' (scripts/fuzz.sh -l lists them)" >&2; exit 2; }
    chosen="$chosen $(echo "$line" | tr ' ' ':')"
  done
fi
build_targets=""
for spec in $chosen; do build_targets="$build_targets fuzz_${spec%%:*}"; done
cmake --build "$build" --target $build_targets -j 4

# The targets that write files do it in a scratch directory under $TMPDIR; in memory
# (/dev/shm) they run several times faster than on a disk.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  TMPDIR=/dev/shm
  export TMPDIR
fi

findings="$build/fuzz-findings"
mkdir -p "$findings"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/quelwick-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT INT TERM

failed=""
for spec in $chosen; do
  name="${spec%%:*}"
  max_len="${spec#*:}"
  corpus="$scratch/$name"
  mkdir -p "$corpus"
  if [ -d "fuzz/corpus/$name" ]; then
    cp fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
  fi
  log="$scratch/$name.log"
  echo "== fuzz_$name: ${seconds}s${runs:+ or $runs runs} on $(ls "$corpus" | wc -l) seed inputs"
  status=0
  "$build/fuzz/fuzz_$name" "$corpus" -max_total_time="$seconds" ${runs:+-runs="$runs"} -max_len="$max_len" \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$name-" >"$log" 2>&1 || status=$?
  if [ "$status" -eq 0 ]; then
    grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::new_units_added)' "$log" || true
  else
    echo "fuzz_$name FOUND A PROBLEM:" >&2
    tail -n 60 "$log" >&2
    failed="$failed fuzz_$name"
  fi
  if [ -n "${FUZZ_KEEP:-}" ]; then
    mkdir -p "$FUZZ_KEEP/$name"
    cp "$corpus"/* "$FUZZ_KEEP/$name"/ 2>/dev/null || true
    cp "$log" "$FUZZ_KEEP/$name.log"
  fi
done

if [ -n "$failed" ]; then
  echo "fuzz.sh: findings in$failed; inputs kept in $findings" >&2
  exit 1
fi
echo "fuzz.sh: no findings"
