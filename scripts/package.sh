#!/usr/bin/env bash
# Installs what packaging needs, builds toytown for Debian with Debian's own compiler and linker
# flags, and leaves the package in dist/ (or OUTPUT_DIR): toytown_<version>_<architecture>.deb.
# usage: [DEB_HOST_ARCH=ARCH] package.sh [OUTPUT_DIR]; BUILD_DIR names the build folder
# (build-package/, or build-package-ARCH/ for another architecture, unless set).
# DEB_HOST_ARCH, Debian's own variable for the architecture a package is built for, cross-builds
# for another architecture (arm64) with its toolchain file and preset, against Debian's packages
# for it (fetched once into build-ARCH/sysroot), whose dpkg database dpkg-shlibdeps reads.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

arch=${DEB_HOST_ARCH:-$(dpkg --print-architecture)}
preset=package
need_build_tools
need dpkg-buildflags dpkg-dev
need dpkg-shlibdeps dpkg-dev
if [ "$arch" != "$(dpkg --print-architecture)" ]; then
    preset=package-$arch
    need_cross_tools "$arch"
fi
install_missing
if [ "$preset" != package ]; then
    fetch_sysroot "$arch"
    export DPKG_ADMINDIR=$PWD/build-$arch/sysroot/var/lib/dpkg
fi

out=$(mkdir -p "${1:-dist}" && cd "${1:-dist}" && pwd)
dir=${BUILD_DIR:-build-$preset}
reproducible_time
# The flags are read at configure, hence a fresh one every time. dpkg-buildflags gives those of the
# architecture DEB_HOST_ARCH names.
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    LDFLAGS=$(dpkg-buildflags --get LDFLAGS) \
    cmake --preset "$preset" -B "$dir" --fresh >/dev/null
cmake --build "$dir" --parallel "$(cores)"
rm -rf "$dir/cpack"
cpack --config "$dir/CPackConfig.cmake" -B "$dir/cpack" >/dev/null
package=$(echo "$dir"/cpack/*.deb)
# dpkg-shlibdeps is run so that missing information is no error: an empty Depends would say nothing.
if [ -z "$(dpkg-deb --field "$package" Depends)" ]; then
    echo "package.sh: $package depends on nothing: dpkg-shlibdeps found no package for the libraries it links" >&2
    exit 1
fi
mv "$package" "$out"/
ls "$out/$(basename "$package")"
