#!/usr/bin/env python3
"""Frames per second, start-up time and peak memory of the real toytown, beside the floor (an empty
freeglut window that only clears and swaps) and a peer (glxgears at 800 x 600), counted from
outside by the preloaded libswap_counter.so. Runs alternate program, floor, peer, round after
round; the table gives medians and the ratios. Run it on an X display (scripts/bench.sh does).

usage: frame_rate.py BUILD_DIR [ROUNDS] [SECONDS]"""

import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time


FIRST_FRAME_LIMIT = 30.0  # seconds for a program to show its first frame before the run gives up


def run(command, counter, seconds):
    """One run: frames per second after a settling second, start-up to the first swap, peak RSS."""
    with tempfile.TemporaryDirectory() as tmp:
        swaps = os.path.join(tmp, "swaps")
        env = dict(os.environ, LD_PRELOAD=counter, TOYTOWN_SWAPS_FILE=swaps)
        started = time.monotonic_ns()
        # A session of its own, so that the program and anything it starts end with the run.
        process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        try:
            def read():
                try:
                    with open(swaps) as f:
                        frames, first = f.read().split()
                    return int(frames), int(first), time.monotonic_ns()
                except (OSError, ValueError):
                    return 0, 0, time.monotonic_ns()

            while read()[0] == 0:
                if process.poll() is not None:
                    sys.exit(f"{command[0]} ended with status {process.returncode} before its first frame")
                if time.monotonic_ns() - started > FIRST_FRAME_LIMIT * 1e9:
                    sys.exit(f"{command[0]} showed no frame in {FIRST_FRAME_LIMIT:.0f} s: is the display there, "
                             f"and does it swap its buffers with glXSwapBuffers?")
                time.sleep(0.005)
            _, first, _ = read()
            time.sleep(1.0)
            frames0, _, t0 = read()
            time.sleep(seconds)
            frames1, _, t1 = read()
            with open(f"/proc/{process.pid}/status") as f:
                peak = next(int(line.split()[1]) for line in f if line.startswith("VmHWM:"))
        finally:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()
        return {
            "fps": (frames1 - frames0) / ((t1 - t0) / 1e9),
            "startup_ms": (first - started) / 1e6,
            "peak_rss_mib": peak / 1024,
        }


def main():
    build = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 4.0
    counter = os.path.abspath(os.path.join(build, "libswap_counter.so"))
    programs = {
        "toytown": [os.path.join(build, "toytown")],
        "floor": [os.path.join(build, "bench", "floor")],
        "glxgears": ["glxgears", "-geometry", "800x600+0+0"],
    }
    results = {name: [] for name in programs}
    for round_ in range(rounds):
        for name, command in programs.items():
            results[name].append(run(command, counter, seconds))
        print(f"round {round_ + 1}/{rounds}: " + ", ".join(f"{n} {results[n][-1]['fps']:.0f} fps" for n in programs),
              file=sys.stderr)

    median = {n: {k: statistics.median(r[k] for r in results[n]) for k in results[n][0]} for n in programs}
    print(f"| program | frames/s (median of {rounds}) | vs floor | vs glxgears | start to first frame (ms) "
          "| peak RSS (MiB) |")
    print("|---|---|---|---|---|---|")
    for name in programs:
        m = median[name]
        print(f"| {name} | {m['fps']:.0f} | {m['fps'] / median['floor']['fps']:.2f} "
              f"| {m['fps'] / median['glxgears']['fps']:.2f} | {m['startup_ms']:.0f} | {m['peak_rss_mib']:.0f} |")


if __name__ == "__main__":
    main()
