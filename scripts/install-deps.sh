#!/bin/sh
# Installs the Debian packages that are missing, for one of two jobs:
#   scripts/install-deps.sh build   what building the two programs needs (scripts/demo.sh)
#   scripts/install-deps.sh test    that and what the tests, benchmarks and fuzz targets
#                                   need (scripts/test.sh; the default)
set -eu
job="${1:-test}"
# The compiler, CMake, ncurses (wide) for the screen, libpcap for the pcap source and
# --pcap-out, RapidJSON for the JSON output and the MQTT source, libmosquitto for MQTT.
# toml++ for the service's configuration file, libsystemd (with pkgconf to find it) for its
# readiness notices; Boost (Beast and Asio) and OpenSSL for the web view's server and its TLS,
# Leaflet (built into the program) for its map.
build="build-essential cmake g++ libncurses-dev libpcap-dev rapidjson-dev libmosquitto-dev
       libtomlplusplus-dev libsystemd-dev pkgconf libboost-dev libssl-dev libjs-leaflet"
# GoogleTest, Google Benchmark; clang with libclang-rt-14-dev: the fuzz targets
# (libFuzzer). For the end-to-end tests: tmux (the real terminal), mosquitto (the MQTT
# broker, started by the tests themselves on a loopback port, never as a service), direwolf (the
# soundmodem whose KISS port the monitor reads), tshark (opens the captures the monitor
# records), iproute2 (brings up loopback in the tests' private network namespace),
# chromium and chromium-driver (headless Chromium opens the HTML indices), man-db (shows
# the installed manual page); debhelper, dpkg-dev and lintian build and check the Debian
# package, systemd brings systemd-analyze and systemd-sysusers for its unit and user.
test="libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev tmux
      mosquitto direwolf tshark iproute2 chromium chromium-driver man-db
      debhelper dpkg-dev lintian systemd openssl"
# The store: libsqlite3 (the embedded database) and libpq (PostgreSQL) to build; the
# PostgreSQL server for the tests that run the store against a real one (started by the
# tests themselves in their own data directory, never as a service).
build="$build libsqlite3-dev libpq-dev"
test="$test postgresql"
case "$job" in
  build) packages="$build" ;;
  test) packages="$build $test" ;;
  *) echo "usage: $0 [build|test]" >&2; exit 2 ;;
esac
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
