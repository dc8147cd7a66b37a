# shellcheck shell=bash
# Sourced by scripts/test-release.sh: entering another Debian system as its root, the way a container
# does, so that its own sudo and user namespaces work inside.

# enter_system ROOT ACCOUNT [--net] NAME=VALUE... -- COMMAND...: run as root in new mount and process
# namespaces by unshare; with --net, in a network one too, whose loopback it brings up. Mounts the system's own
# /proc, /sys, /dev and /tmp, makes ROOT the root with pivot_root, and runs COMMAND there as ACCOUNT
# in ~/toytown, with a login's plain environment and the NAME=VALUE pairs. The machine's devices are
# bound in one by one: the system sees only the ones a desktop's tests use.
enter_system() {
    local root=$1 account=$2 environment=() node status=0
    shift 2
    if [ "$1" = --net ]; then
        ip link set lo up
        shift
    fi
    while [ "$1" != -- ]; do
        environment+=("$1")
        shift
    done
    shift
    mount --bind "$root" "$root"
    mount -t proc -o nosuid,nodev,noexec proc "$root/proc"
    mount -t sysfs -o ro,nosuid,nodev,noexec sysfs "$root/sys"
    mount -t tmpfs -o mode=0755,nosuid dev "$root/dev"
    for node in null zero full random urandom tty fuse; do
        [ -e "/dev/$node" ] || continue
        touch "$root/dev/$node"
        mount --bind "/dev/$node" "$root/dev/$node"
    done
    mkdir "$root/dev/pts" "$root/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$root/dev/pts"
    mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
    ln -s pts/ptmx "$root/dev/ptmx"
    ln -s /proc/self/fd "$root/dev/fd"
    ln -s /proc/self/fd/0 "$root/dev/stdin"
    ln -s /proc/self/fd/1 "$root/dev/stdout"
    ln -s /proc/self/fd/2 "$root/dev/stderr"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmp "$root/tmp"
    cd "$root" || return 1
    mkdir -p .machine
    pivot_root . .machine
    cd /
    umount --lazy /.machine
    rmdir /.machine
    local home
    home=$(getent passwd "$account" | cut -d: -f6)
    # shellcheck disable=SC2016  # the login shell expands its own arguments
    setpriv --reuid="$account" --regid="$account" --init-groups -- env -i HOME="$home" USER="$account" \
        LOGNAME="$account" SHELL=/bin/bash PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 "${environment[@]}" \
        bash -c 'cd ~/toytown && "$@"' run "$@" || status=$?
    return "$status"
}
