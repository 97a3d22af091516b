#!/bin/sh
# Installs what is missing, configures, builds and runs every test of one preset (default: "default").
set -eu
cd "$(dirname "$0")/.."
preset="${1:-default}"
scripts/install-deps.sh test
cmake --preset "$preset"
cmake --build --preset "$preset"
# The plain build's run includes the Debian package's build and checks (skipped elsewhere).
if [ "$preset" = default ]; then export QUELWICK_PACKAGE_CHECK=1; fi
ctest --preset "$preset"
