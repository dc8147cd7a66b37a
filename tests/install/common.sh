# Sourced by the install tests: usage install/NAME.sh WORK_DIR BUILD_DIR BINARY_TESTS VERSION. WORK_DIR is
# made anew in the build tree; nothing is written outside it.
set -euo pipefail
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$1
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

# The window test of the binary tests, run on another toytown: its window opens with its title, 800
# x 600 at the top left, frames are drawn and the orbit moves, and a window manager's close ends it
# with status 0 and nothing printed.
window_test() {
    TOYTOWN_PROGRAM=$1 "$binary_tests" --gtest_filter=Binary.OpensItsWindowDrawsAnimatesAndEndsWhenClosed \
        --gtest_brief=1 || fail "$1 did not pass the window test"
}

# A PNG's width and height, from its header.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d\n", $3 * 256 + $4, $7 * 256 + $8 }'
}
