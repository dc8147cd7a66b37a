#!/bin/sh
# run-ctest.sh BUILD_DIR [CTEST ARGUMENT...]: the tests built in BUILD_DIR, run as the test presets
# run them, for a build tree that is not a preset's (Debian's build, the autopkgtests): the tests'
# home, temporary files, cache and list of X displays in BUILD_DIR/tests, the output of a failing
# test shown.
set -eu
build=$(cd "$1" && pwd)
shift
HOME=$build/tests/home TMPDIR=$build/tests/tmp XDG_CACHE_HOME=$build/tests/cache \
    TOYTOWN_DISPLAY_LOG=$build/tests/hygiene/displays exec ctest --test-dir "$build" --output-on-failure "$@"
