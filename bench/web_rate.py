#!/usr/bin/env python3
"""The web page beside the desktop program: frames per second of the page in headless Chromium
(WebGL on SwiftShader, without vsync or a frame-rate cap) and of the desktop toytown on llvmpipe,
alternated round after round; the page's time from the start of its navigation to its first frame;
and what a visitor downloads, gzipped. Run it on an X display (scripts/bench.sh does).

usage: web_rate.py BUILD_DIR WEB_ZIP [ROUNDS] [SECONDS]"""

import gzip
import os
import shutil
import statistics
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browsers import Chromium, wait_for  # noqa: E402
from frame_rate import run  # noqa: E402
from pages import PageServer, unpack  # noqa: E402

# Counts the page's frames as they are drawn, without holding them.
COUNT_FRAMES = """
(function () {
  var request = window.requestAnimationFrame.bind(window);
  var frames = window.toytownFrames = { count: 0, first: 0 };
  window.requestAnimationFrame = function (callback) {
    return request(function (time) {
      callback(time);
      if (frames.count++ === 0) frames.first = performance.now();
    });
  };
})();
"""


def page_run(url, seconds, folder):
    browser = Chromium(folder, ["--disable-gpu-vsync", "--disable-frame-rate-limit"])
    try:
        browser.open(url, COUNT_FRAMES)
        wait_for(lambda: browser.evaluate("window.toytownFrames.count"), 60, "the page's first frame")
        first = browser.evaluate("window.toytownFrames.first")
        time.sleep(1.0)
        frames0, t0 = browser.evaluate("[window.toytownFrames.count, performance.now()]")
        time.sleep(seconds)
        frames1, t1 = browser.evaluate("[window.toytownFrames.count, performance.now()]")
        return {"fps": (frames1 - frames0) / ((t1 - t0) / 1000), "first_ms": first}
    finally:
        browser.close()


def main():
    build, web_zip = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 4.0
    folder = tempfile.mkdtemp(prefix="toytown-bench-web-")
    try:
        page = unpack(web_zip, folder)
        server = PageServer(page, watch=False)  # the page's own frames, not held
        counter = os.path.abspath(os.path.join(build, "libswap_counter.so"))
        desktop, web = [], []
        for round_ in range(rounds):
            desktop.append(run([os.path.join(build, "toytown")], counter, seconds))
            web.append(page_run(server.url, seconds, os.path.join(folder, f"chromium-{round_}")))
            print(f"round {round_ + 1}/{rounds}: desktop {desktop[-1]['fps']:.0f} fps, "
                  f"page {web[-1]['fps']:.0f} fps", file=sys.stderr)
        server.close()

        def median(runs, key):
            return statistics.median(r[key] for r in runs)

        print(f"| toytown | frames/s (median of {rounds}) | vs the desktop | start to first frame (ms) |")
        print("|---|---|---|---|")
        print(f"| desktop, llvmpipe | {median(desktop, 'fps'):.0f} | 1.00 | {median(desktop, 'startup_ms'):.0f} |")
        print(f"| page in headless Chromium, SwiftShader | {median(web, 'fps'):.0f} "
              f"| {median(web, 'fps') / median(desktop, 'fps'):.2f} | {median(web, 'first_ms'):.0f} |")
        print()
        print("| what a visitor downloads | bytes | gzipped |")
        print("|---|---|---|")
        total = [0, 0]
        with zipfile.ZipFile(web_zip) as z:
            for name in sorted(z.namelist()):
                if not name.endswith(("/", "LICENSE.txt")):  # the page fetches, and its worker keeps, the rest
                    data = z.read(name)
                    size = (len(data), len(gzip.compress(data, 9)))
                    total = [total[0] + size[0], total[1] + size[1]]
                    print(f"| {os.path.basename(name)} | {size[0]:,} | {size[1]:,} |")
        print(f"| all | {total[0]:,} | {total[1]:,} |")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
