#!/usr/bin/env bash
# test-release.sh [CODENAME]: the README's test command on a fresh Debian of another release (trixie,
# Debian 13, unless named), as a contributor on a new machine runs it: a minimal system made with
# debootstrap from the machine's own Debian archive, an account "contributor" in it with sudo, this
# clone's committed work cloned into its home with git; then, as that account, the project's own
# scripts do all the set-up (./scripts/test.sh --prepare, with the network, asking sudo for what
# needs root) and run every test (./scripts/test.sh, in a network namespace of its own, where its X
# displays cannot meet the machine's).
# The system is entered as a container enters its root: in mount, process (and for the tests,
# network) namespaces of its own, with its own /proc, /sys, /dev and /tmp mounted there, and made the
# root with pivot_root. That way sudo works inside (bubblewrap's no_new_privs forbids it), and so do
# the user namespaces that the clean-system builds and the desktops' harnesses make (a chroot forbids
# them). Every mount ends with the namespaces, and so does every process. The machine gets
# debootstrap and keeps nothing else. Logs go to build-release/CODENAME/; the system itself is
# removed at the end, pass or fail. With TOYTOWN_RELEASE_CACHE=DIR the fresh minimal system is kept as
# DIR/CODENAME.tar, and a second run starts from it instead of running debootstrap.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source scripts/lib/packages.sh
source scripts/lib/apt.sh

release=${1:-trixie}
need debootstrap debootstrap
step "installing debootstrap" install_missing

dir=$PWD/build-release/$release
root=$dir/root
cache=${TOYTOWN_RELEASE_CACHE:+$TOYTOWN_RELEASE_CACHE/$release.tar}
name="Debian $release"

# The system's folder goes only when nothing is mounted inside it (its mounts and debootstrap's live
# in namespaces of their own, but a folder with the machine's devices bound into it must never be
# deleted).
remove_root() {
    [ -d "$root" ] || return 0
    if findmnt -rn -o TARGET | grep -q "^$root"; then
        echo "$root still has mounts; leaving it in place" >&2
        return 1
    fi
    rm -rf "$root"
}

# in_release STEP LOG [--unshare-net] COMMAND...: COMMAND in the system's ~/toytown as its contributor,
# its output in LOG; on failure one line names the release and the step, and the log is shown.
in_release() {
    local what=$1 log=$2 net=()
    shift 2
    if [ "${1:-}" = --unshare-net ]; then
        net=(--net)
        shift
    fi
    echo "$name: $what (log: $log)"
    # shellcheck disable=SC2016  # the script expands its own arguments
    if ! unshare --mount --pid --fork --kill-child "${net[@]}" --propagation private -- \
        bash -c 'set -euo pipefail && source scripts/lib/system.sh && enter_system "$@"' enter-system "$root" contributor "${net[@]}" \
        "CI=${CI:-}" -- "$@" >"$log" 2>&1; then
        cat "$log"
        echo "FAILED on $name: $what" >&2
        exit 1
    fi
}

mkdir -p "$dir"
remove_root
trap remove_root EXIT

if [ -n "$cache" ] && [ -f "$cache" ]; then
    echo "$name: a fresh system from $cache"
    mkdir -p "$root"
    tar -C "$root" -xf "$cache"
else
    archive=$(debian_archive)
    echo "$name: a fresh minimal system from $archive (log: $dir/debootstrap.log)"
    # In a mount namespace of its own: whatever it mounts inside the system goes when it ends.
    if ! unshare --mount --propagation private debootstrap --variant=minbase --include=ca-certificates,git,sudo \
        "$release" "$root" "$archive" >"$dir/debootstrap.log" 2>&1; then
        cat "$dir/debootstrap.log"
        echo "FAILED on $name: debootstrap" >&2
        exit 1
    fi
    if [ -n "$cache" ]; then
        mkdir -p "$(dirname "$cache")"
        tar -C "$root" -cf "$cache" .
    fi
fi
cp /etc/resolv.conf /etc/hosts "$root/etc/"
# A contributor's account, as a new machine's first user has it: sudo, here without a password (that
# it is asked once is shown on the machine's own run).
useradd --root "$root" --create-home --shell /bin/bash --user-group contributor
echo 'contributor ALL=(ALL:ALL) NOPASSWD: ALL' >"$root/etc/sudoers.d/contributor"
chmod 0440 "$root/etc/sudoers.d/contributor"
# Copies of git's objects, not hard links: the account gets them for its own, not this clone's too.
git clone --quiet --no-hardlinks "$PWD" "$root/home/contributor/toytown"
chown -R --reference="$root/home/contributor" "$root/home/contributor/toytown"

in_release "set-up: ./scripts/test.sh --prepare" "$dir/setup.log" ./scripts/test.sh --prepare
# The source package's builds and autopkgtests in clean systems of each release, and the arm64
# package's build, fetch Debian's packages: they are the machine's own test command's, as there is
# no network here. That build ran the unit, render, golden and binary tests on this release already
# (its compiler, its Mesa), so they run here only under the sanitizers. The arm64 unit tests still
# run here under QEMU.
only='debian|arm64|unit|render|golden|binary'
in_release "the test command: ./scripts/test.sh -LE '$only'" "$dir/test.log" --unshare-net ./scripts/test.sh -LE "$only"
grep -E 'tests passed|Total Test time' "$dir/test.log"
echo "$name: every test passed"
