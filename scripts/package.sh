#!/usr/bin/env bash
# Installs what packaging needs, builds toytown for Debian with Debian's own compiler and linker
# flags, and leaves the package in dist/ (or OUTPUT_DIR): toytown_<version>_<architecture>.deb.
# usage: package.sh [OUTPUT_DIR]; BUILD_DIR names the build folder (build-package/ unless set).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

need_build_tools
need dpkg-buildflags dpkg-dev
need dpkg-shlibdeps dpkg-dev
install_missing

out=$(mkdir -p "${1:-dist}" && cd "${1:-dist}" && pwd)
dir=${BUILD_DIR:-build-package}
reproducible_time
# The flags are read at configure, hence a fresh one every time.
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    LDFLAGS=$(dpkg-buildflags --get LDFLAGS) \
    cmake --preset package -B "$dir" --fresh >/dev/null
cmake --build "$dir" --parallel "$(cores)"
rm -rf "$dir/cpack"
cpack --config "$dir/CPackConfig.cmake" -B "$dir/cpack" >/dev/null
mv "$dir"/cpack/*.deb "$out"/
ls "$out"/*.deb
