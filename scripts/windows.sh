#!/usr/bin/env bash
# Cross-builds toytown.exe for 64-bit Windows with mingw-w64, linked statically with freeglut and
# the C and C++ runtimes, and leaves dist/toytown-<version>-windows-x86_64.zip: the program, a short
# text with the keys, and the licences of toytown and freeglut.
# usage: windows.sh [OUTPUT_DIR] (dist/ unless given); BUILD_DIR names the build folder
# (build-windows/ unless set).
# freeglut is built once, into build-windows/freeglut, from one source on every machine: the upstream
# 3.4.0 tarball, checked against the SHA-256 below, with Debian's packaging of it from the machine's
# own Debian archive (its own release's where the archive has it, Debian 12's otherwise), fetched by
# apt with a private configuration: the machine's apt configuration is left alone.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source scripts/lib/packages.sh
source scripts/lib/build.sh
source scripts/lib/apt.sh

freeglut_tarball=freeglut_3.4.0.orig.tar.gz
freeglut_sha256=3c0bcb915d9b180a97edaebd011b7a1de54583a838644dcd42bb0ea0c6f3eaec

need_windows_build_tools
install_missing

# fetch_freeglut DIR: freeglut's source, unpacked with Debian's patches, in DIR/source.
fetch_freeglut() {
    local dir=$1 archive suite tried=()
    archive=$(debian_archive) || archive=""
    if [ -z "$archive" ]; then
        echo "windows.sh: no freeglut source: apt names no Debian archive on this machine" >&2
        return 1
    fi
    for suite in $(printf '%s\n' "$(codename)" bookworm | awk 'NF && !seen[$0]++'); do
        tried+=("$suite")
        rm -rf "$dir"
        private_apt "$dir/apt" "deb-src $archive $suite main"
        if "${apt[@]}" update >"$dir/apt.log" 2>&1 &&
            (cd "$dir" && "${apt[@]}" source --download-only freeglut >>"$dir/apt.log" 2>&1); then
            break
        fi
        tried[-1]="$suite (no source there)"
    done
    if [ ! -f "$dir/$freeglut_tarball" ]; then
        local list
        list=$(printf '%s, ' "${tried[@]}")
        echo "windows.sh: no freeglut source: tried ${list%, } at $archive" >&2
        return 1
    fi
    # apt checked the files against the archive's signed index; the tarball must also be the one
    # upstream released, whichever Debian release packaged it.
    if ! echo "$freeglut_sha256  $dir/$freeglut_tarball" | sha256sum --check --status; then
        echo "windows.sh: $freeglut_tarball from $archive ($suite) is not freeglut 3.4.0 as released" >&2
        return 1
    fi
    # dpkg-source checks each file against the .dsc again and applies Debian's patches.
    (cd "$dir" && dpkg-source -x freeglut_*.dsc source >"$dir/unpack.log" 2>&1) || {
        cat "$dir/unpack.log" >&2
        return 1
    }
}

dir=${BUILD_DIR:-build-windows}
freeglut=$PWD/build-windows/freeglut
# The stamp is written last: a build stopped half-way is started again.
if [ ! -f "$freeglut/complete" ]; then
    echo "Building freeglut for Windows in $freeglut"
    work=$PWD/build-windows/freeglut-source
    fetch_freeglut "$work"
    rm -rf "$freeglut"
    # Built as "glut", so that it installs GL/glut.h and CMake's FindGLUT finds it as on Linux. Its
    # own compiler warnings go to the log, which is shown only when the build fails.
    if ! {
        cmake -S "$work/source" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$freeglut" -DFREEGLUT_BUILD_DEMOS=OFF \
            -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_REPLACE_GLUT=ON &&
            cmake --build "$work/build" --parallel "$(cores)" &&
            cmake --install "$work/build"
    } >"$work/build.log" 2>&1; then
        cat "$work/build.log" >&2
        exit 1
    fi
    install -D -m 644 "$work/source/COPYING" "$freeglut/share/doc/freeglut/COPYING"
    touch "$freeglut/complete"
fi

build_zip windows "$dir" "${1:-dist}"
