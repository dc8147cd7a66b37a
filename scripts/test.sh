#!/usr/bin/env bash
# Installs what the tests need, builds toytown with its tests and runs them all on a private Xvfb
# display, so they neither need a desktop nor open windows on yours; then builds them again with
# AddressSanitizer and UndefinedBehaviorSanitizer (in build-sanitize/) and runs the unit, render
# and binary tests there. Arguments go to the first ctest, e.g. -LE golden or -L unit.
# TOYTOWN_SANITIZERS=0 skips the second pass; CI soaks 100,000 frames instead of 10,000.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

need_build_tools
need_test_tools
install_missing
# The benchmarks are built too, not run: so that they compile and clang-tidy sees them.
build "" -DBUILD_TESTING=ON -DTOYTOWN_BUILD_BENCHMARKS=ON

[ "${CI:-}" = true ] && export TOYTOWN_SOAK_FRAMES=${TOYTOWN_SOAK_FRAMES:-100000}
(cd build && on_private_display ctest --output-on-failure "$@")

if [ "${TOYTOWN_SANITIZERS:-1}" != 0 ]; then
    BUILD_DIR=build-sanitize build "" -DBUILD_TESTING=ON -DTOYTOWN_SANITIZE=ON
    export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS=print_stacktrace=1
    (cd build-sanitize && on_private_display ctest --output-on-failure -L 'unit|render|binary')
fi
