#!/bin/sh
# Installs what is missing, configures, builds and runs every test of one preset (default: "default").
set -eu
cd "$(dirname "$0")/.."
preset="${1:-default}"
scripts/install-deps.sh test
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
