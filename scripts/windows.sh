#!/usr/bin/env bash
# Cross-builds toytown.exe for 64-bit Windows with mingw-w64, linked statically with freeglut and
# the C and C++ runtimes, and leaves dist/toytown-<version>-windows-x86_64.zip: the program, a short
# text with the keys, and the licences of toytown and freeglut.
# freeglut is built once from Debian's own source package, fetched by apt with a private source list
# (the machine's apt configuration is left alone) and kept in build-windows/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

need_windows_build_tools
install_missing

dir=build-windows
freeglut=$PWD/$dir/freeglut
if [ ! -f "$freeglut/lib/libglut.a" ]; then
    echo "Building freeglut for Windows in $freeglut"
    fetch=$PWD/$dir/freeglut-source
    rm -rf "$fetch"
    mkdir -p "$fetch/apt/lists/partial"
    : >"$fetch/apt/none.list"
    # Debian's own archive, as the machine's apt knows it, for source packages.
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/*.sources >"$fetch/apt/deb-src.sources"
    apt=(apt-get -q -o "Dir::Etc::SourceList=$fetch/apt/none.list" -o "Dir::Etc::SourceParts=$fetch/apt"
        -o "Dir::State::Lists=$fetch/apt/lists" -o APT::Sandbox::User=root)
    "${apt[@]}" update >/dev/null
    # apt checks what it fetched against the signed index; dpkg-source checks it again.
    (cd "$fetch" && "${apt[@]}" source --download-only freeglut=3.4.0-1 >/dev/null &&
        dpkg-source --no-check -x freeglut_3.4.0-1.dsc source >/dev/null)
    # Built as "glut", so that it installs GL/glut.h and CMake's FindGLUT finds it as on Linux. Its
    # own compiler warnings go to the log, which is shown only when the build fails.
    if ! {
        cmake -S "$fetch/source" -B "$fetch/build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$freeglut" -DFREEGLUT_BUILD_DEMOS=OFF \
            -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_REPLACE_GLUT=ON &&
            cmake --build "$fetch/build" --parallel "$(cores)" &&
            cmake --install "$fetch/build"
    } >"$fetch/build.log" 2>&1; then
        cat "$fetch/build.log" >&2
        exit 1
    fi
    install -D -m 644 "$fetch/source/COPYING" "$freeglut/share/doc/freeglut/COPYING"
fi

build windows ""
(cd "$dir" && cpack >/dev/null)
mkdir -p dist
mv "$dir"/toytown-*-windows-x86_64.zip dist/
ls dist/toytown-*-windows-x86_64.zip
