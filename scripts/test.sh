#!/usr/bin/env bash
# Installs what the tests need and runs them all, one test a core at a time, each on an X display of
# its own (Xvfb), so that they neither need a desktop nor open windows on yours:
# 1. the Windows zip (scripts/windows.sh), the web page (scripts/web.sh), and the unit tests
#    cross-built for Windows and for arm64;
# 2. toytown with every test (preset dev, in build-dev/): arguments go to this ctest, e.g. -L unit;
#    the Windows zip's toytown.exe is tested here under Wine, the arm64 package's program under QEMU,
#    the web page in Chromium, Firefox and WebKit frame for frame beside the desktop program, and
#    toytown under each desktop (X11 window managers, Wayland compositors); the source package
#    is built and its autopkgtests run in clean Debian 12 and 13 systems (sbuild, autopkgtest, in
#    user namespaces: these fetch Debian's packages as they run), and reprotest builds it twice;
# 3. the unit tests cross-built for Windows, run under Wine, and for arm64, under QEMU;
# 4. everything again under AddressSanitizer and UndefinedBehaviorSanitizer (preset sanitize), for
#    the unit, render, golden and binary tests.
# TOYTOWN_WINDOWS=0 skips the Windows builds and tests, TOYTOWN_ARM64=0 the arm64 cross build and its
# unit tests, TOYTOWN_SANITIZERS=0 the sanitizers. On a machine that is not x86-64 the Windows and
# arm64 cross builds are left out, with a line saying why. CI soaks 100,000 frames instead of 10,000. With --prepare it only installs and fetches what
# the tests need (packages, freeglut's source, Debian's arm64 libraries) and builds the Windows zip
# and the web page: everything that needs the network, so that a run after it does not.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source scripts/lib/packages.sh
source scripts/lib/build.sh
source scripts/lib/sysroot.sh
source scripts/lib/clean-debian.sh
source scripts/lib/run.sh
take_environment

windows=${TOYTOWN_WINDOWS:-1}
arm64=${TOYTOWN_ARM64:-1}
if [ "$(dpkg --print-architecture)" != amd64 ]; then
    echo "Leaving out the Windows program and its tests (Wine runs it on an x86-64 machine only), and the" \
        "arm64 cross build (for an x86-64 machine; here the tests run natively)."
    windows=0
    arm64=0
fi
need_build_tools
need_test_tools
need_desktop_tools
need_debian_tools
need_web_tools
[ "$windows" != 0 ] && need_windows_tools
[ "$arm64" != 0 ] && need_cross_tools arm64
# Root's part first, all at once: the packages, the subordinate ids, and the run's namespace, in which
# this script runs again as the user for the rest, with nothing left to install.
if [ -z "${TOYTOWN_RUN:-}" ]; then
    start_run build-run ./scripts/test.sh "$@"
    exit
fi
if [ ${#missing[@]} -ne 0 ]; then
    echo "FAILED on $(release_name): still missing after installing them: ${missing[*]}" >&2
    exit 1
fi
[ "${CI:-}" = true ] && export TOYTOWN_SOAK_FRAMES=${TOYTOWN_SOAK_FRAMES:-100000}

zip=""
if [ "$windows" != 0 ]; then
    step "the Windows zip" ./scripts/windows.sh
    zip=$(ls "$PWD"/dist/toytown-*-windows-x86_64.zip)
fi
step "the web page" ./scripts/web.sh
web_zip=$(ls "$PWD"/dist/toytown-*-web.zip)
if [ "$arm64" != 0 ]; then
    step "Debian's arm64 libraries" fetch_sysroot arm64
fi
[ "${1:-}" = --prepare ] && exit 0

if [ "$windows" != 0 ]; then
    step "the Windows unit tests' build" build windows-dev ""
fi
if [ "$arm64" != 0 ]; then
    step "the arm64 unit tests' build" build arm64-dev ""
fi
# The benchmarks are built too, not run: so that they compile and clang-tidy sees them.
windows_tests=ON
[ "$windows" = 0 ] && windows_tests=OFF
step "the build with every test" build dev "" -DTOYTOWN_WINDOWS_ZIP="$zip" -DTOYTOWN_WINDOWS_TESTS=$windows_tests \
    -DTOYTOWN_WEB_ZIP="$web_zip"
step "the tests" ctest --preset dev --parallel "$(cores)" "$@"
if [ "$windows" != 0 ]; then
    step "the Windows unit tests under Wine" ctest --preset windows-dev
fi
if [ "$arm64" != 0 ]; then
    step "the arm64 unit tests under QEMU" ctest --preset arm64-dev
fi

if [ "${TOYTOWN_SANITIZERS:-1}" != 0 ]; then
    step "the build with the sanitizers" build sanitize ""
    step "the tests under the sanitizers" ctest --preset sanitize --parallel "$(cores)"
fi
