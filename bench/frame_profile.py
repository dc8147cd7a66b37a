#!/usr/bin/env python3
"""Where a frame's instructions go: the real toytown under callgrind, counting only inside display()
and idle(), with llvmpipe rasterising on the calling thread (LP_NUM_THREADS=0). Two runs, of a few
and of more frames, are subtracted, so that start-up work (shader compiling on the first frames)
drops out and what is left is the steady cost of a frame, split by where the code lives. Run it on
an X display (scripts/bench.sh does).

usage: frame_profile.py BUILD_DIR [FEW] [MORE]"""

import os
import re
import subprocess
import sys
import tempfile

LINE = re.compile(r"^\s*([\d,]+)\s+\([^)]*\)\s+(.*?)(?:\s+\[(.*)\])?$")


def where(obj):
    name = os.path.basename(obj or "")
    if name == "toytown":
        return "toytown's own code"
    if name.startswith("libglut"):
        return "freeglut"
    if name.startswith("libGLU"):
        return "GLU"
    if name.startswith(("libc.", "libm.")):
        return "C library (for Mesa, and sin/cos)"
    return "GL: Mesa, llvmpipe and its JIT code"


def profile(build, frames):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "callgrind.out")
        env = dict(os.environ, LP_NUM_THREADS="0", TOYTOWN_EXIT_AFTER_FRAMES=str(frames),
                   LD_PRELOAD=os.path.abspath(os.path.join(build, "libswap_counter.so")))
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", "--toggle-collect=display()",
                        "--toggle-collect=idle()", os.path.join(build, "toytown")],
                       env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=900)  # a program that never swaps would never reach its last frame
        report = subprocess.run(["callgrind_annotate", "--inclusive=no", "--threshold=100", out],
                                check=True, capture_output=True, text=True).stdout
    totals = {}
    for line in report.splitlines():
        match = LINE.match(line)
        if match and "PROGRAM TOTALS" not in line:
            group = where(match.group(3))
            totals[group] = totals.get(group, 0) + int(match.group(1).replace(",", ""))
    return totals


def main():
    build = sys.argv[1]
    few = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    more = int(sys.argv[3]) if len(sys.argv) > 3 else 40
    a, b = profile(build, few), profile(build, more)
    frames = more - few
    per_frame = {g: (b.get(g, 0) - a.get(g, 0)) / frames for g in set(a) | set(b)}
    total = sum(per_frame.values())
    print(f"| where (frames {few + 1} to {more}) | instructions per frame | share |")
    print("|---|---|---|")
    for group, count in sorted(per_frame.items(), key=lambda item: -item[1]):
        print(f"| {group} | {count:,.0f} | {100 * count / total:.3f}% |")
    print(f"| all | {total:,.0f} | 100% |")


if __name__ == "__main__":
    main()
