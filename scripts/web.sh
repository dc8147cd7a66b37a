#!/usr/bin/env bash
# Builds toytown as a web page with Debian's emscripten and leaves dist/toytown-<version>-web.zip:
# index.html, toytown.js (the program, its WebAssembly inside), the favicons and the licence. Unpacked,
# the page opens straight from its file, or from any static server, such as `python3 -m http.server`
# in its folder; it draws through WebGL with the stand-in for GL, GLU and GLUT in web/.
# usage: web.sh [OUTPUT_DIR] (dist/ unless given); BUILD_DIR names the build folder (build-web/
# unless set).
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source scripts/lib/packages.sh
source scripts/lib/build.sh

need_web_build_tools
install_missing
build_zip web "${BUILD_DIR:-build-web}" "${1:-dist}"
