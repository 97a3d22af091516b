#!/bin/sh
# ThreadSanitizer: builds the monitor's tests in the preset "tsan" and runs the whole
# monitor under a frame flood while keys are pressed (tests/monitor/MonitorFloodTest.cpp):
# the reader thread and the main thread must never race. A race report fails the run
# (TSan's exit code 66), and so does a deadlock it finds.
#
#   scripts/tsan.sh [CTEST_REGEX]    default: the flood test
set -eu
cd "$(dirname "$0")/.."
tests="${1:-^MonitorFlood\.}"
scripts/install-deps.sh
cmake --preset tsan
cmake --build --preset tsan --target test_monitor
TSAN_OPTIONS="${TSAN_OPTIONS:-second_deadlock_stack=1 history_size=4}" ctest --preset tsan -R "$tests"
