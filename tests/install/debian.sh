#!/usr/bin/env bash
# The source package as Debian builds and tests it, on the release TOYTOWN_DEBIAN_RELEASE names:
# sbuild builds it in a clean system of that release from its declared build dependencies alone,
# running the build-time tests (scripts/package.sh --chroot), and autopkgtest installs the package
# built there into another clean system of that release and runs the package's own tests there: the
# installed program's window, keys and close, and its installed files.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

debian_release=${TOYTOWN_DEBIAN_RELEASE:?names the Debian release}
status=0
"$source_dir/scripts/package.sh" --chroot "$debian_release" "$work/dist" >"$work/sbuild.log" 2>&1 || status=$?
[ "$status" = 0 ] ||
    fail "the build in a clean Debian $debian_release failed (package.sh ended with status $status): $(cat "$work/sbuild.log")"
deb=$(echo "$work"/dist/toytown_*_"$(dpkg --print-architecture)".deb)
dsc=$(echo "$work"/dist/toytown_*.dsc)
if [ ! -f "$deb" ] || [ ! -f "$dsc" ]; then
    fail "no package or source package in $work/dist"
fi
echo "built in a clean Debian $debian_release: $(basename "$deb")"

status=0
(source "$source_dir/scripts/lib/common.sh" && source scripts/lib/clean-debian.sh && in_chroot "$debian_release" autopkgtest -B "$deb" "$dsc" -o "$work/autopkgtest") \
    >"$work/autopkgtest.log" 2>&1 || status=$?
summary=$(cat "$work/autopkgtest/summary" 2>/dev/null || true)
# 0: every test passed; 2 would mean one was skipped, which is no pass here.
[ "$status" = 0 ] || fail "autopkgtest on Debian $debian_release ended with status $status: $summary
$(tail -n 60 "$work/autopkgtest.log")"
for test in running-program installed-files; do
    grep -q "^$test  *PASS" <<<"$summary" || fail "autopkgtest on Debian $debian_release: $test did not pass: $summary"
done
echo "autopkgtest on Debian $debian_release:"
echo "$summary"
