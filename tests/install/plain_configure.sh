#!/usr/bin/env bash
# A user's plain `cmake -S . -B build && cmake --build build` on a machine without the tests' and
# benchmarks' packages (hidden from CMake here) builds toytown and nothing else; asking for the tests
# there stops configure with one message that names every missing package.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

hidden=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)

cmake -S "$source_dir" -B "$work/plain" "${hidden[@]}" >"$work/plain.log" 2>&1 ||
    fail "plain configure failed: $(cat "$work/plain.log")"
cmake --build "$work/plain" --parallel 2 >>"$work/plain.log" 2>&1 || fail "plain build failed: $(cat "$work/plain.log")"
programs=$(find "$work/plain" -type f -perm -u+x -not -path '*/CMakeFiles/*' | sed "s|$work/plain/||")
[ "$programs" = toytown ] || fail "the plain build made these programs, not toytown alone: $programs"

if cmake -S "$source_dir" -B "$work/tests" "${hidden[@]}" -DBUILD_TESTING=ON -DTOYTOWN_BUILD_BENCHMARKS=ON \
    >"$work/tests.log" 2>&1; then
    fail "configure with the tests' packages hidden succeeded"
fi
log=$(cat "$work/tests.log")
[ "$(grep -c 'CMake Error' <<<"$log")" = 1 ] || fail "not one message: $log"
grep -q 'target was not found' <<<"$log" && fail "a CMake target error: $log"
for package in libgtest-dev libgmock-dev libx11-dev libxtst-dev libpng-dev libbenchmark-dev; do
    grep -q " $package\b" <<<"$log" || fail "the message does not name $package: $log"
done
echo "plain build: toytown alone; with the tests asked for: $(grep -A1 'need these' <<<"$log" | tail -1)"
