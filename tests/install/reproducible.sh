#!/usr/bin/env bash
# Two clean builds of one commit give the same bytes: the Debian package, the arm64 one when
# TOYTOWN_ARM64 is 1, and the Windows zip when TOYTOWN_WINDOWS is 1 (the test command has made the
# zip). Each is built in two fresh copies of the source, in different places, as two clones would
# be; on a difference diffoscope shows what differs.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# Both copies carry the time of the commit they are copies of.
SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null ||
    dpkg-parsechangelog -l "$source_dir/packaging/changelog" -S Timestamp)
export SOURCE_DATE_EPOCH

# The working tree's files as git sees them (committed or not, but not ignored), else all but builds.
copy_source() {
    local to=$1
    mkdir -p "$to"
    if git -C "$source_dir" rev-parse 2>/dev/null; then
        (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
            xargs -0 cp --parents --no-dereference -t "$to")
    else
        tar -C "$source_dir" --exclude='./build*' --exclude=./dist -cf - . | tar -C "$to" -xf -
    fi
    # freeglut for Windows and Debian's arm64 libraries, as the test command made them: what both
    # builds use as they are.
    mkdir -p "$to/build-windows" "$to/build-arm64"
    ln -s "$source_dir/build-windows/freeglut" "$to/build-windows/freeglut"
    ln -s "$source_dir/build-arm64/sysroot" "$to/build-arm64/sysroot"
}

# build_twice SCRIPT [ARCH]: SCRIPT (package.sh or windows.sh) run in each copy, for ARCH if given.
build_twice() {
    local script=$1 arch=${2:-} run log
    for run in first second; do
        log=$work/$run-$script$arch.log
        env ${arch:+DEB_HOST_ARCH=$arch} "$work/$run/toytown/scripts/$script" >"$log" 2>&1 ||
            fail "$script ${arch:+for $arch }failed: $(cat "$log")"
    done
}

compare() {
    local name=$1 first second
    first=$(echo "$work"/first/toytown/dist/$name)
    second=$(echo "$work"/second/toytown/dist/$name)
    [ -f "$first" ] && [ -f "$second" ] || fail "missing: $first or $second"
    if ! cmp -s "$first" "$second"; then
        diffoscope --text - "$first" "$second" | head -n 200 >&2
        fail "$(basename "$first") differs between two builds"
    fi
    echo "$(basename "$first"): the same $(stat -c %s "$first") bytes twice"
}

copy_source "$work/first/toytown"
copy_source "$work/second/toytown"
build_twice package.sh
compare "toytown_*_$(dpkg --print-architecture).deb"
if [ "${TOYTOWN_ARM64:-0}" = 1 ]; then
    build_twice package.sh arm64
    compare 'toytown_*_arm64.deb'
fi
if [ "${TOYTOWN_WINDOWS:-0}" = 1 ]; then
    build_twice windows.sh
    compare 'toytown-*-windows-x86_64.zip'
fi
