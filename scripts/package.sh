#!/bin/sh
# Builds the Debian package from the committed tree (or from the work tree with
# --worktree) in a scratch folder and checks it: lintian reports no error or warning, the
# files land at their paths with their modes (dpkg -x into a scratch root), the unit
# passes `systemd-analyze verify` against that root and systemd-sysusers makes the user
# there. The package is left in build-package/ (or $QUELWICK_PACKAGE_DIR). DEB_BUILD_OPTIONS=nocheck is passed on
# unless QUELWICK_PACKAGE_TESTS=1 asks for the unit tests in the package build.
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
out="${QUELWICK_PACKAGE_DIR:-$top/build-package}"
rm -rf "$out"
mkdir -p "$out/src"
if [ "${1:-}" = "--worktree" ]; then
  git ls-files -co --exclude-standard -z | xargs -0 tar -cf - | tar -xf - -C "$out/src"
else
  git archive HEAD | tar -xf - -C "$out/src"
fi
cd "$out/src"
if [ "${QUELWICK_PACKAGE_TESTS:-0}" != 1 ]; then export DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}"; fi
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS} parallel=$(( $(nproc) > 8 ? 8 : $(nproc) ))"
dpkg-buildpackage -us -uc -b > "$out/build.log" 2>&1 || { tail -40 "$out/build.log"; exit 1; }
cd "$out"
deb=$(ls quelwick_*.deb)
echo "package: $deb"
# Errors and warnings fail; informational tags and overrides are shown.
lintian --fail-on error,warning --display-info "$deb" "$(ls quelwick_*.changes)" || exit 1
root="$out/root"
dpkg -x "$deb" "$root"
check() {  # PATH MODE
  [ -e "$root/$1" ] || { echo "missing in the package: /$1" >&2; exit 1; }
  mode=$(stat -c %a "$root/$1")
  [ "$mode" = "$2" ] || { echo "/$1 has mode $mode, not $2" >&2; exit 1; }
}
check usr/bin/quelwick 755
check usr/bin/quelwick-feed 755
check usr/share/man/man1/quelwick.1.gz 644
check usr/share/man/man5/quelwick.conf.5.gz 644
check lib/systemd/system/quelwick.service 644
check usr/lib/sysusers.d/quelwick.conf 644
check etc/quelwick/quelwick.conf 644
check etc/logrotate.d/quelwick 644
# The unit is verified against a root of the package's files and what a system gives
# every unit (systemd's own targets, kill for ExecReload=); the manual pages it names are
# the package's.
verify="$out/verify-root"
cp -a "$root" "$verify"
mkdir -p "$verify/bin"
cp -a /lib/systemd/system/. "$verify/lib/systemd/system/"
cp /bin/kill "$verify/bin/kill"
systemd-analyze verify --man=no --root="$verify" /lib/systemd/system/quelwick.service
systemd-sysusers --root="$root" "$root/usr/lib/sysusers.d/quelwick.conf"
grep -q '^quelwick:' "$root/etc/passwd" || { echo "systemd-sysusers made no user quelwick" >&2; exit 1; }
grep -q '^dialout:.*quelwick' "$root/etc/group" || { echo "quelwick is not in the group dialout" >&2; exit 1; }
echo "package checks passed"
