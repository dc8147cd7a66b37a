#!/usr/bin/env bash
# The Debian package as scripts/package.sh builds it: lintian finds no error or warning, it unpacks
# to the places a desktop looks in, the packaged toytown opens its window, and apt resolves its
# dependencies (simulated: nothing is installed).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

BUILD_DIR=$work/build "$source_dir/scripts/package.sh" "$work/dist" >"$work/package.log" 2>&1 ||
    fail "package.sh failed: $(cat "$work/package.log")"
package=$(echo "$work"/dist/toytown_*_amd64.deb)
[ -f "$package" ] || fail "no package in $work/dist"

lintian --fail-on error,warning "$package" 2>&1 | grep -v 'root privileges' || true
lintian --fail-on error,warning "$package" >/dev/null 2>&1 || fail "lintian reports errors or warnings"

fields=$(dpkg-deb --field "$package" Package Section Maintainer Depends Description)
for field in 'Section: games' 'Maintainer: ' 'Depends: .*libglut' 'Depends: .*libc6'; do
    grep -q "^$field" <<<"$fields" || fail "no '$field' in: $fields"
done
[ "$(grep -c '^ ' <<<"$fields")" -ge 3 ] || fail "no long description: $fields"

root=$work/root
dpkg-deb -x "$package" "$root"
for file in usr/games/toytown usr/share/applications/toytown.desktop usr/share/icons/hicolor/256x256/apps/toytown.png \
    usr/share/man/man6/toytown.6.gz usr/share/doc/toytown/copyright usr/share/doc/toytown/changelog.gz; do
    [ -s "$root/$file" ] || fail "the package has no $file"
done
grep -q '^License: Expat' "$root/usr/share/doc/toytown/copyright" || fail "the copyright file names no licence"
window_test "$root/usr/games/toytown"

simulated=$(apt-get install --simulate "$package" 2>&1) || fail "apt cannot resolve the package: $simulated"
grep -q '^Inst toytown ' <<<"$simulated" || fail "apt would not install toytown: $simulated"
