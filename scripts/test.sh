#!/usr/bin/env bash
# Installs what the tests need, builds toytown with its tests and runs them all on a private
# Xvfb display, so the real-window test neither needs a desktop nor opens windows on yours.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

need_build_tools
need_test_tools
install_missing
build "" -DBUILD_TESTING=ON

cd build
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --output-on-failure --timeout 300 "$@"
