#!/bin/sh
# Installs what is missing, builds Quelwick and runs it on the built-in demo scene in a
# working directory of its own (settings, spy files and the archive are written there).
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target quelwick quelwick-feed
work="${QUELWICK_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/quelwick/demo}"
mkdir -p "$work"
cd "$work"
echo "Working directory: $work"
exec "$root/build/app/quelwick" --source demo "$@"
