# shellcheck shell=bash
# Sourced by the scripts that cross-build: Debian's own libraries for another architecture, which the
# cross builds are built against and which QEMU runs their programs with.
# shellcheck source=scripts/lib/apt.sh
source scripts/lib/apt.sh

# fetch_sysroot ARCH: once, into build-ARCH/sysroot, the libraries toytown builds and runs with,
# as Debian's ARCH packages of the machine's own release and archive, unpacked: what the cross-built
# unit tests are built against, and what QEMU runs the ARCH programs with. apt runs with a
# configuration of its own: the machine's apt and dpkg configuration stay untouched (no dpkg
# --add-architecture).
fetch_sysroot() {
    local arch=$1 root=$PWD/build-$1/sysroot work=$PWD/build-$1/sysroot-fetch deb dir
    [ -f "$root/complete" ] && return 0
    echo "Fetching Debian's $arch libraries into $root"
    rm -rf "$root" "$work"
    private_apt "$work" "deb $(debian_archive) $(codename) main"
    printf 'APT::Architecture "%s";\nAPT::Architectures { "%s"; };\nAPT::Install-Recommends "false";\n' \
        "$arch" "$arch" >"$work/architecture.conf"
    apt+=(-c "$work/architecture.conf")
    if ! { "${apt[@]}" update && "${apt[@]}" install --download-only -y libc6-dev libstdc++6 freeglut3-dev \
        libglu1-mesa-dev libgl-dev libgl1-mesa-dri libglx-mesa0; } >"$work/apt.log" 2>&1; then
        cat "$work/apt.log" >&2
        return 1
    fi
    for deb in "$work"/cache/archives/*.deb; do
        dpkg-deb -x "$deb" "$root"
    done
    # Debian 13's packages keep everything under /usr and leave /lib and the like to the system's
    # own links; the dynamic loader is looked for as /lib/ld-linux-*.so.1.
    for dir in bin lib sbin; do
        [ -e "$root/$dir" ] || ln -s "usr/$dir" "$root/$dir"
    done
    touch "$root/complete"
}
