#!/bin/sh
# Installs the Debian packages the build and the tests need, when any is missing.
set -eu
# clang with libclang-rt-14-dev: the fuzz targets (libFuzzer). libpcap-dev: the pcap source and --pcap-out. For the end-to-end tests: direwolf (the
# soundmodem whose KISS port the monitor reads), tshark (opens the captures the monitor
# records), iproute2 (brings up loopback in the tests' private network namespace),
# chromium and chromium-driver (headless Chromium opens the HTML indices).
packages="build-essential cmake g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev tmux
          libpcap-dev direwolf tshark iproute2 chromium chromium-driver"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "Installing:$missing"
$sudo apt-get update
# tshark's package asks whether non-root users may capture; answered here (no), so that
# the install never stops for a question.
echo "wireshark-common wireshark-common/install-setuid boolean false" | $sudo debconf-set-selections
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
