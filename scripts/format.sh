#!/bin/sh
# Formats every C++ file of the project with clang-format and the project's .clang-format;
# with --check, changes nothing and fails (listing the files) when a file is not formatted.
set -eu
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  bad=""
  for f in $files; do
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad="$bad $f"
  done
  if [ -n "$bad" ]; then
    echo "not formatted (run scripts/format.sh):$bad" >&2
    exit 1
  fi
  echo "format: every file formatted"
else
  echo "$files" | xargs clang-format -i
fi
