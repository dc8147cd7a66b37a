#!/usr/bin/env bash
# Installs what the tests need and runs them all on a private Xvfb display, so they neither need a
# desktop nor open windows on yours, one test a core at a time:
# 1. the Windows zip (scripts/windows.sh) and the unit tests cross-built for Windows, run under Wine;
# 2. toytown with every test (preset dev, in build-dev/): arguments go to this ctest, e.g. -L unit;
#    the Windows zip's toytown.exe is tested here too, under Wine;
# 3. everything again under AddressSanitizer and UndefinedBehaviorSanitizer (preset sanitize), for
#    the unit, render and binary tests.
# TOYTOWN_WINDOWS=0 skips the Windows builds and tests, TOYTOWN_SANITIZERS=0 the third step. CI
# soaks 100,000 frames instead of 10,000.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

windows=${TOYTOWN_WINDOWS:-1}
need_build_tools
need_test_tools
[ "$windows" != 0 ] && need_windows_tools
install_missing
[ "${CI:-}" = true ] && export TOYTOWN_SOAK_FRAMES=${TOYTOWN_SOAK_FRAMES:-100000}

zip=""
if [ "$windows" != 0 ]; then
    ./scripts/windows.sh
    zip=$(ls "$PWD"/dist/toytown-*-windows-x86_64.zip)
    build windows-dev ""
fi

# The benchmarks are built too, not run: so that they compile and clang-tidy sees them.
build dev "" -DTOYTOWN_WINDOWS_ZIP="$zip"
on_private_display ctest --preset dev --parallel "$(cores)" "$@"
if [ "$windows" != 0 ]; then
    on_private_display ctest --preset windows --parallel "$(cores)"
fi

if [ "${TOYTOWN_SANITIZERS:-1}" != 0 ]; then
    build sanitize ""
    export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS=print_stacktrace=1
    on_private_display ctest --preset sanitize --parallel "$(cores)"
fi
