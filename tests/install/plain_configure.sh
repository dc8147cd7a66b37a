#!/usr/bin/env bash
# A user's plain `cmake -S . -B build && cmake --build build` on a machine without the tests' and
# benchmarks' packages (hidden from CMake here) builds toytown and nothing else. Asking for the tests
# there stops configure with one message that names every missing package; with GoogleTest alone,
# the unit tests are built and the other groups are left out, named in one notice, unless every
# group is asked for.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

hidden=(-DCMAKE_DISABLE_FIND_PACKAGE_X11=ON -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON)
all_hidden=("${hidden[@]}" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)

cmake -S "$source_dir" -B "$work/plain" "${all_hidden[@]}" >"$work/plain.log" 2>&1 ||
    fail "plain configure failed: $(cat "$work/plain.log")"
cmake --build "$work/plain" --parallel 2 >>"$work/plain.log" 2>&1 || fail "plain build failed: $(cat "$work/plain.log")"
programs=$(find "$work/plain" -type f -perm -u+x -not -path '*/CMakeFiles/*' | sed "s|$work/plain/||")
[ "$programs" = toytown ] || fail "the plain build made these programs, not toytown alone: $programs"

# configure_fails NAME OPTION...: configure must stop with exactly one message, naming packages.
configure_fails() {
    local name=$1 log
    shift
    if cmake -S "$source_dir" -B "$work/$name" "$@" >"$work/$name.log" 2>&1; then
        fail "$name: configure succeeded"
    fi
    log=$(cat "$work/$name.log")
    [ "$(grep -c 'CMake Error' <<<"$log")" = 1 ] || fail "$name: not one message: $log"
    grep -q 'target was not found' <<<"$log" && fail "$name: a CMake target error: $log"
    echo "$log"
}

# names LOG PACKAGE...: the log names every package.
names() {
    local log=$1 package
    shift
    for package in "$@"; do
        grep -q " $package\b" <<<"$log" || fail "the message does not name $package: $log"
    done
}

log=$(configure_fails nothing "${all_hidden[@]}" -DBUILD_TESTING=ON -DTOYTOWN_BUILD_BENCHMARKS=ON)
names "$log" libgtest-dev libgmock-dev libx11-dev libxtst-dev libpng-dev libbenchmark-dev

log=$(configure_fails all "${hidden[@]}" -DBUILD_TESTING=ON -DTOYTOWN_ALL_TESTS=ON)
names "$log" libx11-dev libxtst-dev libpng-dev
grep -q libgtest-dev <<<"$log" && fail "GoogleTest is there, yet named: $log"
# Every group asked for, the zips the web and Windows tests test must be named too, and what makes them
# (CMake indents each line of a message by two spaces more than it is written).
grep -qE "^ +web: .*TOYTOWN_WEB_ZIP, the zip scripts/web.sh makes" <<<"$log" || fail "the web zip is not asked for: $log"
if [ "$(uname -m)" = x86_64 ]; then
    grep -qE "^ +windows: .*TOYTOWN_WINDOWS_ZIP, the zip scripts/windows.sh makes" <<<"$log" ||
        fail "the Windows zip is not asked for: $log"
fi

cmake -S "$source_dir" -B "$work/unit" "${hidden[@]}" -DBUILD_TESTING=ON >"$work/unit.log" 2>&1 ||
    fail "configure with GoogleTest alone failed: $(cat "$work/unit.log")"
log=$(cat "$work/unit.log")
[ "$(grep -c 'groups of tests are left out' <<<"$log")" = 1 ] || fail "no one notice of the groups left out: $log"
for group in render binary memcheck install; do
    grep -qE "^ +$group: " <<<"$log" || fail "the notice does not name the group $group: $log"
done
names "$log" libx11-dev libxtst-dev libpng-dev
targets=$(cmake --build "$work/unit" --target help)
grep -q toytown_unit_tests <<<"$targets" || fail "no unit tests to build"
grep -qE 'toytown_(render|binary)_tests' <<<"$targets" && fail "tests of groups left out are built: $targets"
echo "configure with GoogleTest alone builds the unit tests and says: $(grep -A6 'left out' <<<"$log")"
