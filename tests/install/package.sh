#!/usr/bin/env bash
# The Debian package as scripts/package.sh builds it, for this machine's architecture or, with
# DEB_HOST_ARCH, another one's: lintian finds no error or warning, its version is the project's, it
# unpacks to the places a desktop looks in, and the packaged toytown passes the tests of the built
# one (another architecture's under QEMU, with Debian's libraries for it). This machine's package
# must also satisfy apt (simulated: nothing is installed); another architecture's must depend on
# the same packages as this machine's does.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

native=$(dpkg --print-architecture)
arch=${DEB_HOST_ARCH:-$native}

# build_package ARCH: the package for ARCH, built in the test's folder.
build_package() {
    DEB_HOST_ARCH=$1 BUILD_DIR=$work/build-$1 "$source_dir/scripts/package.sh" "$work/dist-$1" \
        >"$work/package-$1.log" 2>&1 || fail "package.sh for $1 failed: $(cat "$work/package-$1.log")"
    echo "$work"/dist-$1/toytown_*_"$1".deb
}

package=$(build_package "$arch")
[ -f "$package" ] || fail "no package for $arch in $work/dist-$arch"

lintian --fail-on error,warning "$package" 2>&1 | grep -v 'root privileges' || true
lintian --fail-on error,warning "$package" >/dev/null 2>&1 || fail "lintian reports errors or warnings"

fields=$(dpkg-deb --field "$package" Package Version Architecture Section Maintainer Depends Description)
for field in "Version: $version\$" "Architecture: $arch\$" 'Section: games' 'Maintainer: ' 'Depends: .*libglut' \
    'Depends: .*libc6'; do
    grep -q "^$field" <<<"$fields" || fail "no '$field' in: $fields"
done
[ "$(grep -c '^ ' <<<"$fields")" -ge 3 ] || fail "no long description: $fields"

root=$work/root
dpkg-deb -x "$package" "$root"
for file in usr/games/toytown usr/share/man/man6/toytown.6.gz usr/share/doc/toytown/copyright \
    usr/share/doc/toytown/changelog.gz; do
    [ -s "$root/$file" ] || fail "the package has no $file"
done
check_desktop_files "$root/usr"
grep -q '^License: Expat' "$root/usr/share/doc/toytown/copyright" || fail "the copyright file names no licence"
newest=$(zcat "$root/usr/share/doc/toytown/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$newest" = "$version" ] || fail "the changelog's newest entry is $newest, not $version"

if [ "$arch" = "$native" ]; then
    window_test "$root/usr/games/toytown" "$root/usr/share/icons/hicolor"
    simulated=$(apt-get install --simulate "$package" 2>&1) || fail "apt cannot resolve the package: $simulated"
    grep -q '^Inst toytown ' <<<"$simulated" || fail "apt would not install toytown: $simulated"
else
    # On an emulated processor, at about ten frames a second: its window, title, size and place, the
    # picture drawn and moving, real key presses changing it, the close ending it with status 0,
    # nothing printed and no file written.
    cpu=$(dpkg-architecture -a "$arch" -q DEB_HOST_GNU_CPU 2>/dev/null)
    TOYTOWN_EMULATOR="qemu-$cpu-static -L $source_dir/build-$arch/sysroot" TOYTOWN_PROGRAM=$root/usr/games/toytown \
        "$binary_tests" --gtest_brief=1 \
        --gtest_filter='Binary.OpensItsWindow*:Binary.PlusAndMinusMoveTheCamera:Binary.EightDrives*' ||
        fail "the $arch program failed the binary tests"
    depends=$(dpkg-deb --field "$package" Depends)
    native_depends=$(dpkg-deb --field "$(build_package "$native")" Depends)
    [ "$depends" = "$native_depends" ] || fail "$arch depends on $depends; $native on $native_depends"
    echo "$arch: Depends: $depends"
fi
