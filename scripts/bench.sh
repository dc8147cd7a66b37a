#!/usr/bin/env bash
# Installs what the benchmarks need, builds them and runs them all on a private Xvfb display:
# frame rate, start-up and memory of the real toytown beside the floor and glxgears; the web page's
# frame rate in headless Chromium beside the desktop program's, its first frame and its download;
# where a frame's instructions go (callgrind); and per-frame micro-benchmarks (Google Benchmark).
# usage: bench.sh [ROUNDS] [SECONDS]: rounds of the frame-rate comparison and seconds a run.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source scripts/lib/packages.sh
source scripts/lib/build.sh
source scripts/lib/display.sh

need_build_tools
need /usr/include/benchmark/benchmark.h libbenchmark-dev
need '/usr/lib/*/dri/swrast_dri.so' libgl1-mesa-dri
need Xvfb xvfb
need glxgears mesa-utils
need valgrind valgrind
need python3 python3
need_web_tools
install_missing
build bench "" >&2
web_zip=$(build_zip web build-web dist)

echo "## Frame rate, start-up and memory"
on_private_display build-bench python3 bench/frame_rate.py build-bench "${1:-5}" "${2:-4}"
echo
echo "## The web page beside the desktop program"
on_private_display build-bench /usr/bin/python3 -B bench/web_rate.py build-bench "$web_zip" "${1:-5}" "${2:-4}"
echo
echo "## Instructions per frame"
on_private_display build-bench python3 bench/frame_profile.py build-bench
echo
echo "## Micro-benchmarks"
on_private_display build-bench build-bench/bench/frame_bench --benchmark_min_time=0.5
