#!/usr/bin/env bash
# Two clean builds of one commit give the same Windows zip (the test command has made one): built in
# two fresh copies of the source, in different places, as two clones would be; on a difference
# diffoscope shows what differs. The Debian package's builds are compared by reprotest.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# Both copies carry the time of the commit they are copies of.
SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null ||
    dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Timestamp)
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
    # freeglut for Windows, as the test command built it: what both builds use as it is.
    mkdir -p "$to/build-windows"
    ln -s "$source_dir/build-windows/freeglut" "$to/build-windows/freeglut"
}

for run in first second; do
    copy_source "$work/$run/toytown"
    "$work/$run/toytown/scripts/windows.sh" >"$work/$run.log" 2>&1 || fail "windows.sh failed: $(cat "$work/$run.log")"
done
first=$(echo "$work"/first/toytown/dist/toytown-*-windows-x86_64.zip)
second=$(echo "$work"/second/toytown/dist/toytown-*-windows-x86_64.zip)
if [ ! -f "$first" ] || [ ! -f "$second" ]; then
    fail "missing: $first or $second"
fi
if ! cmp -s "$first" "$second"; then
    diffoscope --text - "$first" "$second" | head -n 200 >&2
    fail "$(basename "$first") differs between two builds"
fi
echo "$(basename "$first"): the same $(stat -c %s "$first") bytes twice"
