#!/bin/sh
# Installs what the build needs, builds Quelwick and runs it on the built-in demo scene
# in a working directory of its own (settings, spy files and the archive are written
# there). The tests' packages are left to scripts/test.sh.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/install-deps.sh build
# A build that scripts/test.sh configured keeps its tests; a new one is made without
# them, so that it needs none of their packages.
if grep -q '^QUELWICK_TESTS:BOOL=ON' build/CMakeCache.txt 2>/dev/null; then
  cmake --preset default >/dev/null
else
  cmake --preset default -DQUELWICK_TESTS=OFF >/dev/null
fi
cmake --build --preset default --target quelwick quelwick-feed
work="${QUELWICK_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/quelwick/demo}"
mkdir -p "$work"
cd "$work"
echo "Working directory: $work"
exec "$root/build/app/quelwick" --source demo "$@"
