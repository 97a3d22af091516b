#!/bin/sh
# Installs the Debian packages the build and the tests need, when any is missing.
set -eu
packages="build-essential cmake g++ clang libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev tmux"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "Installing:$missing"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
