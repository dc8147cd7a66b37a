"""The page on every screen people hold it on, in each engine: phones upright and sideways, tablets and
desktops in Chromium (a phone's and a tablet's with touch), phones in WebKit (the engine of every
iPhone browser), and Firefox. On each, the whole town is on the screen at 4:3, as large as fits
beside its keys, all nine keys on the screen with it, each at least 48 px a side and clear of the
others and of the town, and nothing to scroll sideways to. In Chromium the town also goes full screen
and back."""

import json
import os

from browsers import ENGINES, wait_for
from checks import Failures, page_said, watched
from pages import PageServer, unpack

PHONES = [(360, 640), (390, 844), (412, 915), (640, 360), (844, 390)]
TABLETS = [(768, 1024), (1024, 768)]
DESKTOPS = [(1366, 768), (1920, 1080)]
KEY = 48  # CSS px a side, as Material's touch guidelines ask (Apple's: 44)
EDGE = 16  # what the page's margins and gaps may take beyond the town and its keys

# The page's layout as seen in a window (the page's own, or a frame's): the screen's size less any
# scroll bar, how wide the page is, and where the town and the keys are.
MEASURE = """(window => {
  const document = window.document;
  const box = e => { const r = e.getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; };
  const keys = [...document.querySelectorAll('#keys button[data-key]')];
  const full = document.getElementById('fullscreen');
  return { width: document.documentElement.clientWidth, height: window.innerHeight,
           scrollWidth: document.documentElement.scrollWidth,
           town: box(document.getElementById('toytown')), keys: keys.map(k => [k.dataset.key, ...box(k)]),
           fullscreenShown: !full.hidden && full.getBoundingClientRect().width > 0,
           fullscreenOffered: !!document.fullscreenEnabled };
})(%s)"""

# A phone's screen in an engine that cannot make its window that small (WebKitGTK's browser has a
# toolbar): the page in a frame of the phone's size, whose layout is the page's on such a screen.
SCREEN = """<!DOCTYPE html><title>A screen of %d x %d</title><style>body { margin: 0; }</style>
<link rel="icon" href="toytown-32.png">
<iframe id="screen" src="index.html" style="border: 0; width: %dpx; height: %dpx"></iframe>"""


def overlap(a, b):
    return a[0] < b[0] + b[2] - 0.5 and b[0] < a[0] + a[2] - 0.5 and a[1] < b[1] + b[3] - 0.5 and b[1] < a[1] + a[3] - 0.5


def inside(box, width, height):
    return box[0] >= -0.5 and box[1] >= -0.5 and box[0] + box[2] <= width + 0.5 and box[1] + box[3] <= height + 0.5


def check_screen(failures, what, seen):
    width, height, town = seen["width"], seen["height"], seen["town"]
    keys = {k[0]: k[1:] for k in seen["keys"]}
    print(f"{what}: {width} x {height}: the town {town[2]:.0f} x {town[3]:.0f} at {town[0]:.0f}, {town[1]:.0f}; "
          f"the keys {min(k[2] for k in keys.values()):.0f} px")
    failures.check(sorted(keys) == sorted(["+", "-", "p", "r", "8", "2", "5", "6", "4"]), f"{what}: the keys {sorted(keys)}")
    failures.check(seen["scrollWidth"] <= width, f"{what}: {seen['scrollWidth']} px wide, scrolled sideways")
    failures.check(inside(town, width, height), f"{what}: the town {town} is not all on the screen")
    failures.check(abs(town[2] * 3 - town[3] * 4) <= 4, f"{what}: the town is {town[2]} x {town[3]}, not 4:3")
    for key, box in keys.items():
        failures.check(inside(box, width, height), f"{what}: the key {key} {box} is not on the screen")
        failures.check(box[2] >= KEY and box[3] >= KEY, f"{what}: the key {key} is {box[2]} x {box[3]}")
        failures.check(not overlap(box, town), f"{what}: the key {key} covers the town")
        for other, other_box in keys.items():
            failures.check(key >= other or not overlap(box, other_box), f"{what}: the keys {key} and {other} overlap")
    # As large as fits: below the keys, or beside them, the town could be no larger.
    left = min(b[0] for b in keys.values())
    top = min(b[1] for b in keys.values())
    across = max(b[0] + b[2] for b in keys.values()) - left
    high = max(b[1] + b[3] for b in keys.values()) - top
    if top >= town[1] + town[3]:  # the keys below the town
        fits = min(800, width - 2 * EDGE, (height - high - 3 * EDGE) * 4 / 3)
    else:  # beside it
        fits = min(800, width - across - 3 * EDGE, (height - 2 * EDGE) * 4 / 3)
    failures.check(town[2] >= fits - 1, f"{what}: the town is {town[2]:.0f} px wide where {fits:.0f} would fit")
    failures.check(seen["fullscreenShown"] == seen["fullscreenOffered"],
                   f"{what}: the full-screen key shown {seen['fullscreenShown']}, offered {seen['fullscreenOffered']}")


def run(args, folder):
    failures = Failures()
    page = unpack(args.zip, folder)
    server = PageServer(page)
    engine = ENGINES[args.engine]
    browser = engine(os.path.join(folder, args.engine))
    try:
        if args.engine == "chromium":
            for width, height in PHONES + TABLETS + DESKTOPS:
                touch = (width, height) not in DESKTOPS
                browser.emulate(width, height, mobile=touch, touch=touch)
                browser.open(server.url)
                what = f"chromium, {'a phone or tablet' if touch else 'a desktop'}"
                check_screen(failures, what, browser.evaluate(MEASURE % "window"))
                with open(os.path.join(folder, f"chromium-{width}x{height}.png"), "wb") as f:
                    f.write(browser.screenshot())
            full_screen(browser, server.url, failures)
        elif args.engine == "firefox":
            for width, height in PHONES + DESKTOPS:
                browser.resize(width, height)
                browser.open(server.url)
                check_screen(failures, "firefox", browser.evaluate(MEASURE % "window"))
        else:
            browser.resize(1280, 1000)
            for width, height in PHONES:
                name = f"screen-{width}x{height}.html"
                with open(os.path.join(page, name), "w", encoding="utf-8") as f:
                    f.write(SCREEN % (width, height, width, height))
                browser.open(server.url + name)
                wait_for(lambda: browser.evaluate("document.getElementById('screen').contentWindow.toytownTest"),
                         30, "the page in its frame")
                frame = "document.getElementById('screen').contentWindow"
                check_screen(failures, "webkit, in a frame", browser.evaluate(MEASURE % frame))
                said = page_said(browser.evaluate(frame + ".toytownTest.said()"))
                failures.check(said == [], f"webkit, in a frame of {width} x {height}: the page said {said}")
        if args.engine != "webkit":
            watched(browser, failures, server.url, args.engine)
        failures.check(not server.strangers(), f"the server was asked for {server.strangers()}")
    finally:
        browser.close()
        server.close()
    return failures.found


def full_screen(browser, url, failures):
    """On a phone, the full-screen key shows the town at 4:3 in the middle of the screen, the keys over
    its edges, and takes it back."""
    browser.emulate(*PHONES[3], mobile=True, touch=True)
    browser.open(url)
    browser.evaluate("document.getElementById('fullscreen').click()")
    wait_for(lambda: browser.evaluate("document.fullscreenElement === document.querySelector('main')"), 10,
             "the town full screen")
    seen = browser.evaluate(MEASURE % "window")
    town, width, height = seen["town"], seen["width"], seen["height"]
    print(f"full screen: {width} x {height}, the town {town}")
    failures.check(abs(town[2] * 3 - town[3] * 4) <= 4 and (town[2] >= width - 1 or town[3] >= height - 1),
                   f"full screen: the town is {town} on a screen of {width} x {height}")
    failures.check(abs(town[0] * 2 + town[2] - width) <= 2 and abs(town[1] * 2 + town[3] - height) <= 2,
                   f"full screen: the town {town} is not in the middle of {width} x {height}")
    # Over its edges: each key on the screen, and none over the middle third of the town.
    middle = [town[0] + town[2] / 3, town[1] + town[3] / 3, town[2] / 3, town[3] / 3]
    for key, *box in seen["keys"]:
        failures.check(inside(box, width, height) and box[2] >= KEY and not overlap(box, middle),
                       f"full screen: the key {key} {box} is not on the screen by the town's edges")
    browser.evaluate("document.getElementById('fullscreen').click()")
    wait_for(lambda: browser.evaluate("!document.fullscreenElement"), 10, "the town back from full screen")
