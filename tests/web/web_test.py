"""toytown's web page as users meet it: the web zip unpacked, served from 127.0.0.1 or opened from its
file, in real browsers. Run by CTest (label "web") on an X display of the test's own.

  web_test.py page    ... the page in Chromium: its title, its canvas, a silent console, no request
                          for anything but its own files, the first frame the desktop's; the message
                          a browser without WebGL shows; the keys reaching the town inside another
                          site's frame once the town is clicked.
  web_test.py frames ENGINE ...
                          frame for frame against the desktop program on Mesa: the browser's frames
                          held and released one at a time, the same keys between the same frames,
                          by day and by night, every key; each frame's share of pixels within 8
                          levels of the desktop's is reported, and must be over 99.9%.
"""

import argparse
import os
import shutil
import sys
import tempfile
import urllib.parse

import numpy

from browsers import ENGINES, Chromium, wait_for
from desktop import DesktopToytown
from pages import HOLD_FRAMES, PageServer, unpack

WINDOW_TITLE = "Press p to rotate camera, + - to zoom in and out"

# A pixel matches within this many levels in each channel; a frame must match on more than this share
# of its pixels. Rasterisers differ only at some polygon edges; a frame one step late, the
# smallest slip there is, matches on about 98%.
LEVELS = 8
SHARE = 0.999

# The keys given after a frame, as (KeyboardEvent.key, KeyboardEvent.code, Shift held): every key of
# the program, from the row and the keypad, '+' on a German keyboard too, keys that must do nothing,
# the eye zoomed onto its target and through to below the ground, resets by day and by night.
KEYS = {
    8: [("8", "Digit8", False)],
    16: [("8", "Numpad8", False)],
    24: [("6", "Digit6", False), ("6", "Numpad6", False)],
    32: [("4", "Digit4", False)],
    40: [("p", "KeyP", False)],
    48: [("+", "Equal", True)],
    49: [("+", "NumpadAdd", False)],
    50: [("+", "BracketRight", False)],  # where a German keyboard has it, without Shift
    64: [("p", "KeyP", False)],
    72: [("-", "Minus", False), ("-", "NumpadSubtract", False)],
    80: [("2", "Digit2", False), ("2", "Numpad2", False)],
    96: [("5", "Numpad5", False)],
    104: [("P", "KeyP", True), ("R", "KeyR", True), ("Escape", "Escape", False), ("q", "KeyQ", False)],
    120: [("r", "KeyR", False)],
    136: [("+", "Equal", True)] * 40,  # the eye onto its target
    140: [("+", "Equal", True)] * 8,  # and on, below the ground
    150: [("r", "KeyR", False), ("8", "Digit8", False), ("8", "Digit8", False)],
    200: [("4", "Digit4", False)] * 5,
    260: [("2", "Digit2", False)] * 3,
    300: [("5", "Digit5", False), ("-", "Minus", False)],
    340: [("r", "KeyR", False)],  # at night: white until the sun rises again
    360: [("p", "KeyP", False), ("+", "Equal", True), ("+", "Equal", True)],
    380: [("6", "Digit6", False), ("8", "Digit8", False)],
}
FRAMES = 420  # the sun rises in the first step and sets after about 314


def image(frame):
    width, height, data = frame
    return numpy.frombuffer(data, numpy.uint8).reshape(height, width, 3).astype(numpy.int16)


def share_within(a, b):
    if a.shape != b.shape:
        return 0.0
    return float((numpy.abs(a - b).max(axis=2) <= LEVELS).mean())


class Failures:
    def __init__(self):
        self.found = []

    def check(self, condition, what):
        if not condition:
            self.found.append(what)
            print("FAIL:", what)


def page_said(console):
    """What the page printed, less what the test's own reading of the canvas makes Chromium say."""
    return [line for line in console if "GPU stall due to ReadPixels" not in line]


def own_files(requests, origin):
    """The addresses asked for that are not the page's own files (or data the page carries)."""
    return [r for r in requests if not (r.startswith(origin) or r.startswith("data:"))]


def open_page(browser, url, failures):
    browser.open(url, HOLD_FRAMES)
    browser.wait_for_frame_request()
    failures.check(browser.evaluate("document.title") == WINDOW_TITLE,
                   f"the page's title is {browser.evaluate('document.title')!r}")
    size = browser.evaluate("[document.getElementById('toytown').width, document.getElementById('toytown').height]")
    failures.check(size == [800, 600], f"the canvas's drawing buffer is {size}, not 800 x 600")


def page_test(args, folder):
    failures = Failures()
    page = unpack(args.zip, folder)
    expected = sorted(os.listdir(page))
    failures.check(expected == ["LICENSE.txt", "index.html", "toytown-256.png", "toytown-32.png", "toytown.js"],
                   f"the zip holds {expected}")
    server = PageServer(page)
    desktop = DesktopToytown(args.program, args.tap, folder)
    first = image(desktop.frame())
    desktop.answer()
    status, said = desktop.close()
    failures.check(status == 0 and not said, f"the desktop program ended with {status}, saying {said!r}")

    file_url = "file://" + urllib.parse.quote(os.path.join(page, "index.html"))
    for url, origin in ((server.url, server.url), (file_url, "file://" + urllib.parse.quote(page) + "/")):
        browser = Chromium(os.path.join(folder, "chromium-" + url.split(":")[0]))
        try:
            open_page(browser, url, failures)
            share = share_within(image(browser.step()), first)
            print(f"{url}: the first frame matches the desktop's on {share:.4%} of its pixels")
            failures.check(share > SHARE, f"{url}: the first frame is not the desktop's ({share:.4%})")
            # A button types its key: '-' moves the camera away, so the next frame is not the one a
            # step later without it.
            browser.evaluate("document.querySelector('button[data-key=\"-\"]').click()")
            failures.check(browser.keys_seen() == 1, f"{url}: the '-' button typed {browser.keys_seen()} keys")
            failures.check(page_said(browser.console) == [], f"{url}: the console said {browser.console}")
            foreign = own_files(browser.requests, origin)
            failures.check(foreign == [], f"{url}: the page asked for {foreign}")
            icons = browser.evaluate("[...document.querySelectorAll('link[rel=icon]')].map(l => l.href)")
            failures.check(len(icons) == 2 and all(i.startswith(origin) for i in icons), f"{url}: favicons {icons}")
        finally:
            browser.close()
    asked = set(server.asked)
    failures.check({"/", "/toytown.js"} <= asked and asked & {"/toytown-32.png", "/toytown-256.png"} and
                   asked <= {"/", "/toytown.js", "/toytown-32.png", "/toytown-256.png"},
                   f"the server was asked for {sorted(asked)}: the page, its script and a favicon, no more")

    # Without WebGL: a plain message where the town would be.
    browser = Chromium(os.path.join(folder, "chromium-no-webgl"), ["--disable-webgl", "--disable-3d-apis"])
    try:
        browser.open(server.url)
        shown = wait_for(lambda: browser.evaluate("!document.getElementById('no-webgl').hidden && "
                                                  "document.getElementById('toytown').hidden"), 30,
                         "the message for a browser without WebGL")
        failures.check(shown, "no message without WebGL")
        failures.check(page_said(browser.console) == [], f"without WebGL, the console said {browser.console}")
        print("without WebGL:", browser.evaluate("document.getElementById('no-webgl').innerText"))
    finally:
        browser.close()
    failures.check(iframe_test(page, folder), "keys did not reach the town in another site's frame")
    server.close()
    return failures.found


def iframe_test(page, folder):
    """The page in a frame of another site's page (another origin): keys typed while that page has
    them do not reach the town; once the town is clicked, they do."""
    town = PageServer(page, HOLD_FRAMES)
    host_folder = os.path.join(folder, "host")
    os.makedirs(host_folder)
    with open(os.path.join(host_folder, "index.html"), "w") as f:
        f.write(f'<!DOCTYPE html><title>A demo site</title><p id="text">A demo site showing toytown.</p>'
                f'<iframe id="town" src="{town.url}" width="1100" height="700"></iframe>')
    host = PageServer(host_folder)
    browser = Chromium(os.path.join(folder, "chromium-iframe"), ["--disable-site-isolation-trials"])
    try:
        browser.open(host.url)
        frame = wait_for(lambda: browser.frame_context(), 30, "the town's frame")
        seen = lambda: browser.evaluate("window.toytownTest.keysSeen()", frame)  # noqa: E731
        wait_for(lambda: browser.evaluate("window.toytownTest && window.toytownTest.waiting()", frame), 60,
                 "the town's first frame in the demo site")
        browser.click_at(*browser.centre_of("#text"))
        browser.type_key("p", "KeyP")
        before = seen()
        x, y = browser.centre_of("#town")
        browser.click_at(x, y)
        browser.type_key("p", "KeyP")
        after = wait_for(seen, 10, "the key in the town's frame")
        print(f"in another site's frame: keys seen by the town {before} before a click on it, {after} after")
        return before == 0 and after == 1
    except TimeoutError as error:
        print(error)
        return False
    finally:
        browser.close()
        host.close()
        town.close()


def frames_test(args, folder):
    failures = Failures()
    page = unpack(args.zip, folder)
    engine = ENGINES[args.engine]
    # WebKit runs no script before the page's own: the server puts it at the top of the page.
    server = PageServer(page, HOLD_FRAMES if args.engine == "webkit" else None)
    browser = engine(os.path.join(folder, args.engine))
    desktop = DesktopToytown(args.program, args.tap, folder)
    try:
        browser.open(server.url, HOLD_FRAMES)
        browser.wait_for_frame_request()
        previous, typed, shares, late = None, 0, [], []
        for n in range(FRAMES):
            web, desk = image(browser.step()), image(desktop.frame())
            share = share_within(web, desk)
            shares.append(share)
            line = f"frame {n}: {share:.4%} of the pixels within {LEVELS} levels of the desktop's"
            # Where the desktop's picture moved on, the same comparison one step late must fail.
            if previous is not None and share_within(desk, previous) < SHARE:
                late.append(share_within(web, previous))
                line += f" (one step late: {late[-1]:.2%})"
                failures.check(late[-1] < SHARE, f"frame {n}: a frame one step late would pass")
            keys = KEYS.get(n, [])
            if keys:
                line += "; then " + " ".join(k[0] for k in keys)
            print(line)
            failures.check(share > SHARE, f"frame {n} differs from the desktop's: {share:.4%}")
            for key, code, shift in keys:
                typed += browser.type_key(key, code, shift)
            wait_for(lambda: browser.keys_seen() == typed, 30, f"the keys after frame {n} in {args.engine}")
            desktop.answer([k[0] for k in keys])
            previous = desk
        print(f"{args.engine}: {FRAMES} frames, the worst {min(shares):.4%} of its pixels within {LEVELS} levels; "
              f"one step late would have scored {min(late):.2%} to {max(late):.2%}")
        failures.check(page_said(browser.console) == [], f"the console said {browser.console}")
        foreign = own_files(browser.requests, server.url)
        failures.check(foreign == [], f"the page asked for {foreign}")
    finally:
        status, said = desktop.close()
        browser.close()
        server.close()
    failures.check(status == 0 and not said, f"the desktop program ended with {status}, saying {said!r}")
    return failures.found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("test", choices=["page", "frames"])
    parser.add_argument("engine", nargs="?", choices=sorted(ENGINES))
    parser.add_argument("--zip", required=True, help="the web zip")
    parser.add_argument("--program", required=True, help="the desktop toytown")
    parser.add_argument("--tap", required=True, help="the frame tap, libframe_tap.so")
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix=f"toytown-web-{args.test}-", dir=os.environ.get("TMPDIR"))
    try:
        found = page_test(args, folder) if args.test == "page" else frames_test(args, folder)
    except Exception:
        print(f"the test's files are kept in {folder}")
        raise
    if found:
        print(f"{len(found)} checks failed; the test's files are kept in {folder}")
        return 1
    shutil.rmtree(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
