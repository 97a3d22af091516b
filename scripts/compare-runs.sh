#!/usr/bin/env bash
# Runs two builds of quelwick on the same inputs and settings and compares, byte for
# byte, what they print (line mode) and every file they write (settings file, spy files
# and index, archive, bulletin-ID store, broadcast state files). For a change that must
# not change what the program does, such as a speed-up:
#
#   scripts/compare-runs.sh OLD/build/app/quelwick build/app/quelwick [CAPTURE.pcap ...]
#
# Inputs: the demo played once, and each capture given (the whole-program benchmark
# keeps its captures in $TMPDIR/quelwick-bench-UID). Each runs with the default settings
# and with a few others (the searches with Beep off: an old build that keeps the tones
# time would take 300 ms a frame). The clock is frozen with faketime (when installed) so that the
# dates in messages, indices and the settings file are the same in both runs. Exits 1 at
# the first difference, showing it.
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: $0 OLD_QUELWICK NEW_QUELWICK [CAPTURE.pcap ...]" >&2
  exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
shift 2
captures=()
for capture in "$@"; do captures+=("$(realpath "$capture")"); done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

frozen=()
if command -v faketime > /dev/null; then
  # Wall-clock time stands still; the monotonic clock (waits, pacing) runs on.
  export DONT_FAKE_MONOTONIC=1
  frozen=(faketime -f '2026-12-25 14:30:00')
else
  echo "faketime is not installed: runs that cross a second may differ in their dates" >&2
fi

settings_sets=(
  ""
  "Spy=true\r\nMailSpy=true\r\n"
  "Spy=true\r\nMailSpy=true\r\nIdxHTML=false\r\nMailHTML=true\r\nBinaer=true\r\nOnlyDataFrames=false\r\n"
  "ShowAX=false\r\nShowFremdPID=false\r\nBCRx=false\r\nSpy=true\r\n"
  "AxBody=false\r\nShowTCPIPHeader=false\r\nShowBCBody=false\r\nSystemMeldungen=false\r\n"
  "Beep=false\r\nSuchHeader=1\r\nSuchHeaderString=DB0\r\nSuchData=2\r\nSuchDataString=the\r\n"
)

run() {  # run BINARY DIR SETTINGS SOURCE
  mkdir -p "$2"
  if [[ -n "$3" ]]; then printf "$3" > "$2/Moni.Ini"; fi
  (cd "$2" && "${frozen[@]}" "$1" --source "$4" --rate 0 --once < /dev/null > stdout.txt 2> stderr.txt; echo "exit $?" > exit.txt) || true
}

sources=("demo")
for capture in "${captures[@]}"; do sources+=("pcap:$capture"); done

cases=0
for source in "${sources[@]}"; do
  for i in "${!settings_sets[@]}"; do
    run "$old" "$work/old" "${settings_sets[$i]}" "$source"
    run "$new" "$work/new" "${settings_sets[$i]}" "$source"
    if [[ $(cat "$work/old/exit.txt") != "exit 0" ]]; then
      echo "the old build failed on source $source, settings set $i:"
      cat "$work/old/stderr.txt"
      exit 1
    fi
    if ! diff -r "$work/old" "$work/new" > "$work/diff.txt"; then
      echo "DIFFERENT: source $source, settings set $i (${settings_sets[$i]:-defaults})"
      head -40 "$work/diff.txt"
      exit 1
    fi
    cases=$((cases + 1))
    rm -rf "$work/old" "$work/new"
  done
done
echo "same output and files in all $cases runs"
