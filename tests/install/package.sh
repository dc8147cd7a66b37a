#!/usr/bin/env bash
# The Debian package as scripts/package.sh builds it from the source package, for this machine's
# architecture or, with DEB_HOST_ARCH, another one's (in a clean Debian, by sbuild): lintian,
# pedantic, finds nothing in the source package or the package but what docs/packaging.md explains; its
# version is the Debian changelog's, whose upstream part is the project's; it unpacks to the places a
# desktop looks in, and the packaged toytown passes the tests of the built one (another
# architecture's under QEMU, with Debian's libraries for it). This machine's package must also
# satisfy apt (simulated: nothing is installed); another architecture's must depend on the same
# packages as this machine's does. The build-time tests are left out (nocheck): the suite runs them.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

native=$(dpkg --print-architecture)
arch=${DEB_HOST_ARCH:-$native}

# build_package ARCH: the package for ARCH, built in the test's folder.
build_package() {
    DEB_HOST_ARCH=$1 DEB_BUILD_OPTIONS=nocheck "$source_dir/scripts/package.sh" "$work/dist-$1" \
        >"$work/package-$1.log" 2>&1 || fail "package.sh for $1 failed: $(cat "$work/package-$1.log")"
    echo "$work/dist-$1"/toytown_*_"$1".deb
}

package=$(build_package "$arch")
[ -f "$package" ] || fail "no package for $arch in $work/dist-$arch"
dsc=$(echo "$work/dist-$arch"/toytown_*.dsc)
[ -f "$dsc" ] || fail "no source package beside $package"

# What lintian may say, each explained in docs/packaging.md: the first upload closes no
# ITP bug; a project without a public home has no homepage, watch file, bug tracker or repository to
# name; Markdown tables keep each row on one line; Debian 12's lintian knows an older Policy than the
# package follows (overridden; Debian 13's calls that override unused).
explained='initial-upload-closes-no-bugs|no-homepage-field|debian-watch-file-is-missing|upstream-metadata-missing-bug-tracking|upstream-metadata-missing-repository|very-long-line-length-in-source-file|unused-override|mismatched-override'
findings=$(lintian --pedantic --display-info --display-experimental "$dsc" "$package" 2>&1 | grep -v 'root privileges' || true)
echo "lintian $(lintian --print-version):"
echo "$findings"
unexplained=$(grep -Ev "^[A-Z]: toytown( source)?: ($explained)( |\$)" <<<"$findings" | grep -v '^N: ' | grep . || true)
[ -z "$unexplained" ] || fail "lintian reports what docs/packaging.md does not explain: $unexplained"

fields=$(dpkg-deb --field "$package" Package Version Architecture Section Maintainer Depends Description)
debian_version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
[ "${debian_version%-*}" = "$version" ] ||
    fail "debian/changelog's newest entry is for $debian_version, not for the project's version $version"
for field in "Version: $debian_version\$" "Architecture: $arch\$" 'Section: games' 'Maintainer: ' 'Depends: .*libglut' \
    'Depends: .*libc6'; do
    grep -q "^$field" <<<"$fields" || fail "no '$field' in: $fields"
done
[ "$(grep -c '^ ' <<<"$fields")" -ge 3 ] || fail "no long description: $fields"

root=$work/root
dpkg-deb -x "$package" "$root"
for file in usr/games/toytown usr/share/man/man6/toytown.6.gz usr/share/doc/toytown/copyright \
    usr/share/doc/toytown/changelog.gz usr/share/doc/toytown/changelog.Debian.gz; do
    [ -s "$root/$file" ] || fail "the package has no $file"
done
check_desktop_files "$root/usr"
grep -q '^License: Expat' "$root/usr/share/doc/toytown/copyright" || fail "the copyright file names no licence"
newest=$(zcat "$root/usr/share/doc/toytown/changelog.Debian.gz" | dpkg-parsechangelog -l - -S Version)
[ "$newest" = "$debian_version" ] || fail "the Debian changelog's newest entry is $newest, not $debian_version"
zcat "$root/usr/share/doc/toytown/changelog.gz" | cmp -s - "$source_dir/NEWS" || fail "the upstream changelog is not NEWS"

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
