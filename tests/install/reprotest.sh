#!/usr/bin/env bash
# The Debian package comes out the same, byte for byte, when built twice from its source package by
# reprotest, which varies between the two builds everything it can vary here: the environment, the
# build path, the time and time zone, the locale, the file order (disorderfs), umask, the kernel
# version reported, the number of cores, the home folder, and more. Two variations need a second user
# account and are left out: the user and group, and the domain and host name. The build-time tests are
# left out (nocheck): they do not make the package.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

(source "$source_dir/scripts/lib/common.sh" && source scripts/lib/source-package.sh && source_package "$work") >"$work/source.log" 2>&1 ||
    fail "no source package: $(cat "$work/source.log")"
tree=$(echo "$work"/toytown-*/)
variations=+all,-user_group,-domain_host
# The file order is varied through disorderfs, a FUSE file system: a user who is not root needs
# /dev/fuse open to all, as udev makes it on Debian (not in every container).
if [ ! -r /dev/fuse ] || [ ! -w /dev/fuse ]; then
    echo "the file order is not varied: /dev/fuse is not open to $(id -un) here"
    variations+=,-fileordering
fi
if ! (cd "$work" && reprotest --min-cpus=1 --variations="$variations" --store-dir="$work/builds" \
    -c 'DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage --no-sign -b -Pnocheck' "$tree" '../*.deb' -- null) \
    >"$work/reprotest.log" 2>&1; then
    tail -n 200 "$work/reprotest.log" >&2
    fail "reprotest: the package differs between two builds"
fi
grep -q '^Reproduction successful' "$work/reprotest.log" || fail "reprotest did not say the builds were the same"
grep -E '^[0-9a-f]{64} ' "$work/reprotest.log"
