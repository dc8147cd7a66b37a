#!/usr/bin/env bash
# Installs what the benchmarks need, builds them and runs them on a private Xvfb display.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

need_build_tools
need /usr/include/benchmark/benchmark.h libbenchmark-dev
need '/usr/lib/*/dri/swrast_dri.so' libgl1-mesa-dri
need xvfb-run xvfb
need xauth xauth
install_missing
build frame_bench -DBUILD_TESTING=OFF -DTOYTOWN_BUILD_BENCHMARKS=ON

on_private_display build/bench/frame_bench "$@"
