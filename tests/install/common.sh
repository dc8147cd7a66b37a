# shellcheck shell=bash
# Sourced by the install tests: usage install/NAME.sh WORK_DIR BUILD_DIR BINARY_TESTS VERSION. WORK_DIR is
# made anew in the build tree; nothing is written outside it.
set -euo pipefail
# shellcheck disable=SC2034  # source_dir and build are for the scripts that source this file
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$1
# shellcheck disable=SC2034
build=$2
binary_tests=$3
version=$4  # the project's
rm -rf "$work"
mkdir -p "$work/tmp"
# The tools' own temporary files (lintian's, dpkg's) go into the test's folder too, and the folder
# goes when the test passes; a failing test's stays for a look.
export TMPDIR=$work/tmp
trap '[ $? = 0 ] && rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A check prints nothing when it passes; anything it prints is a finding.
silent() {
    local said
    said=$("$@" 2>&1) || fail "$* failed: $said"
    [ -z "$said" ] || fail "$* reported: $said"
}

# The window tests of the binary tests, run on an installed toytown (PROGRAM) beside its icon theme
# (THEME): its window opens with its title, 800 x 600 at the top left, frames are drawn and the orbit
# moves, and a window manager's close ends it with status 0 and nothing printed; the window names its
# class and carries the installed launcher's icon.
window_test() {
    TOYTOWN_PROGRAM=$1 TOYTOWN_ICON_THEME=$2 "$binary_tests" --gtest_brief=1 \
        --gtest_filter=Binary.OpensItsWindowDrawsAnimatesAndEndsWhenClosed:Binary.NamesItsClassAndCarriesTheLaunchersIcon ||
        fail "$1 did not pass the window tests"
}

# A PNG's width and height, from its header.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d\n", $3 * 256 + $4, $7 * 256 + $8 }'
}

# The files that make toytown a desktop program, in a tree such as an install prefix or the /usr of
# an unpacked package: the launcher and the icon in every size of the icon theme, the manual page,
# and the AppStream metainfo that software centres read, whose id is the launcher's name and whose
# newest release is the project's version.
check_desktop_files() {
    local tree=$1 size id newest
    for size in 16 24 32 48 64 128 256 512; do
        [ "$(png_size "$tree/share/icons/hicolor/${size}x$size/apps/toytown.png")" = "${size}x$size" ] ||
            fail "no ${size}x$size icon in $tree/share/icons/hicolor"
    done
    silent desktop-file-validate "$tree/share/applications/toytown.desktop"
    grep -qx 'Exec=toytown' "$tree/share/applications/toytown.desktop" || fail "the launcher does not start toytown"
    grep -qx 'Icon=toytown' "$tree/share/applications/toytown.desktop" || fail "the launcher names another icon"
    local metainfo=$tree/share/metainfo/toytown.metainfo.xml
    [ -s "$metainfo" ] || fail "no AppStream metainfo in $tree/share/metainfo"
    id=$(sed -n 's|^ *<id>\(.*\)</id>$|\1|p' "$metainfo")
    [ -f "$tree/share/applications/$id.desktop" ] || fail "the metainfo's id $id is not the launcher's name"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo launches another"
    newest=$(grep -m1 -o '<release [^>]*version="[^"]*"' "$metainfo" | sed 's/.*version="\([^"]*\)"/\1/')
    [ "$newest" = "$version" ] || fail "the metainfo's newest release is ${newest:-missing}, not $version"
    # Every check, the pedantic ones too, without the network. Two findings cannot be met, for one
    # reason: the project has no domain of its own, so its id is not in reverse-DNS form and it has
    # no homepage to name. AppStream 1.0 (Debian 13) asks for a homepage; 0.16 (Debian 12) has no
    # such check and refuses to override one it does not know.
    local overrides=cid-desktopapp-is-not-rdns=info report
    [ "$(appstreamcli --version | sed -n 's/^AppStream version: \([0-9]*\)\..*/\1/p')" -ge 1 ] &&
        overrides+=,url-homepage-missing=info
    report=$(appstreamcli validate --pedantic --no-net --override="$overrides" "$metainfo" 2>&1) ||
        fail "appstreamcli validate: $report"
    report=$(appstreamcli validate-tree --pedantic --no-net --override="$overrides" "$tree" 2>&1) ||
        fail "appstreamcli validate-tree: $report"
}
