"""The page's keys for thumbs, on a phone's screen in Chromium, with fingers on a touch screen, frame
for frame against the desktop program given the same keys, as many as the page typed: each of the
nine tapped, one held until it repeats, two held at once, and a finger that slides off its key."""

import json
import os
import time

from browsers import Chromium
from checks import Failures, Lockstep, close_quietly, watched
from desktop import DesktopToytown
from pages import PageServer, unpack

PHONE = (390, 844)
# X's defaults for a held key: the first repeat after 660 ms, then one every 40 ms. A timer never
# fires early, so these bounds hold on any machine, however slow.
FIRST_REPEAT_MS, REPEAT_MS = 660, 40
CONTROLS = "p 8 6 4 2 5 + - r".split()  # the orbit stopped, and on again at the reset


def selector(key):
    return f"#keys [data-key={json.dumps(key)}]"


def only(*keys):
    """What the page must have had while fingers hold these keys: each key it had, if it is one of them."""
    return lambda had: [k for k in had if k in keys]


def run(args, folder):
    failures = Failures()
    page = unpack(args.zip, folder)
    server = PageServer(page)
    browser = Chromium(os.path.join(folder, "chromium"))
    desktop = DesktopToytown(args.program, args.tap, folder)
    try:
        browser.emulate(*PHONE, mobile=True, touch=True)
        browser.open(server.url)
        browser.wait_for_frame_request()
        lockstep = Lockstep(browser, desktop, failures, "controls")
        centre = {key: browser.centre_of(selector(key)) for key in CONTROLS}
        for _ in range(4):
            lockstep.step()

        # A tap types its key once, at once: before the next frame, and not as a repeat.
        for key in CONTROLS:
            browser.touch("touchStart", [(0, *centre[key])])
            browser.touch("touchEnd", [])
            _, had = lockstep.step(only(key))
            failures.check(had[:1] == [key], f"a tap on {key} typed {had} before the next frame")
            lockstep.step(only(key))
        taps = browser.evaluate("window.toytownTest.keyLog()")
        failures.check([k for k, repeat, _ in taps if not repeat] == CONTROLS,
                       f"the taps typed {taps}, not each key once")

        # Held, a key repeats as a held key does, until the finger lifts.
        log_start = len(taps)
        browser.touch("touchStart", [(0, *centre["6"])])
        step_until(lockstep, only("6"), lambda: count(browser, "6", log_start) >= 8)
        browser.touch("touchEnd", [])
        lockstep.step(only("6"))
        held = browser.evaluate("window.toytownTest.keyLog()")[log_start:]
        check_repeats(failures, "6", held)
        lockstep.step()
        lockstep.step()

        # Two fingers, each on a key: both repeat.
        log_start = len(browser.evaluate("window.toytownTest.keyLog()"))
        browser.touch("touchStart", [(0, *centre["4"]), (1, *centre["+"])])
        step_until(lockstep, only("4", "+"),
                   lambda: min(count(browser, "4", log_start), count(browser, "+", log_start)) >= 4)
        browser.touch("touchEnd", [])
        lockstep.step(only("4", "+"))
        both = browser.evaluate("window.toytownTest.keyLog()")[log_start:]
        for key in ("4", "+"):
            check_repeats(failures, key, [entry for entry in both if entry[0] == key])

        # A finger that slides off its key lets it go.
        log_start = len(browser.evaluate("window.toytownTest.keyLog()"))
        browser.touch("touchStart", [(0, *centre["2"])])
        lockstep.step(only("2"))
        x, y, width, height = browser.box("#about p")
        browser.touch("touchMove", [(0, x + width / 2, y + height / 2)])
        slid = count(browser, "2", log_start)
        end = time.monotonic() + (FIRST_REPEAT_MS + 4 * REPEAT_MS) / 1000
        while time.monotonic() < end:
            lockstep.step(only("2"))
        failures.check(count(browser, "2", log_start) == slid,
                       f"the key 2 went on repeating after the finger slid off it: {count(browser, '2', log_start)}")
        browser.touch("touchEnd", [])
        lockstep.step()
        lockstep.finish(moving=20)

        # No text selected, no long-press menu, no gesture but the page's own on the keys.
        failures.check(browser.evaluate("getSelection().toString()") == "", "text was selected")
        for key in CONTROLS:
            looks = browser.evaluate(f"(b => [getComputedStyle(b).touchAction, getComputedStyle(b).userSelect || "
                                     f"getComputedStyle(b).webkitUserSelect, b.dispatchEvent(new MouseEvent("
                                     f"'contextmenu', {{bubbles: true, cancelable: true}}))])"
                                     f"(document.querySelector({json.dumps(selector(key))}))")
            failures.check(looks == ["none", "none", False],
                           f"the key {key}: touch-action, user-select and its long-press menu's going on: {looks}")
        watched(browser, failures, server.url, "controls")
    finally:
        close_quietly(failures, desktop, browser, server)
    return failures.found


def count(browser, key, since):
    return sum(1 for entry in browser.evaluate("window.toytownTest.keyLog()")[since:] if entry[0] == key)


def step_until(lockstep, expected, done, most=600):
    """Frames, each with the keys the page had, until done() or most frames."""
    for _ in range(most):
        if done():
            return
        lockstep.step(expected)


def check_repeats(failures, key, log):
    """The key pressed once, then repeated, the first repeat no sooner than X's delay and the others
    no sooner than its rate allows."""
    repeats = [entry[1] for entry in log]
    if not failures.check(len(log) >= 3 and repeats[0] is False and all(repeats[1:]),
                          f"the key {key} held: {log}, not a press and its repeats"):
        return
    times = [entry[2] for entry in log]
    first, gaps = times[1] - times[0], [b - a for a, b in zip(times[1:], times[2:])]
    print(f"the key {key} held: the first repeat after {first:.0f} ms, then every {min(gaps):.0f} to "
          f"{max(gaps):.0f} ms ({len(log) - 1} repeats)")
    failures.check(first >= FIRST_REPEAT_MS - 5, f"the key {key} repeated after {first:.0f} ms, before X would")
    failures.check(min(gaps) >= REPEAT_MS - 5, f"the key {key} repeated every {min(gaps):.0f} ms, faster than X")
