"""The page in one engine, frame for frame against the desktop program on Mesa: the browser's frames
held and released one at a time, the same keys between the same frames, by day and by night, every
key; the page's WebGL context lost and given back on the way."""

import os

from browsers import ENGINES, wait_for
from checks import Failures, Lockstep, close_quietly, watched
from desktop import DesktopToytown
from pages import WATCH_PAGE, PageServer, unpack

# The keys given after a frame, as (KeyboardEvent.key, KeyboardEvent.code, Shift held): every key of
# the program, from the row and the keypad, '+' on a German keyboard too, keys that must do nothing,
# the eye zoomed onto its target and through to below the ground, resets by day and by night, and a
# key while the context is lost.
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
    231: [("6", "Digit6", False)],  # while the context is lost
    260: [("2", "Digit2", False)] * 3,
    300: [("5", "Digit5", False), ("-", "Minus", False)],
    340: [("r", "KeyR", False)],  # at night: white until the sun rises again
    360: [("p", "KeyP", False), ("+", "Equal", True), ("+", "Equal", True)],
    380: [("6", "Digit6", False), ("8", "Digit8", False)],
}
FRAMES = 420  # the sun rises in the first step and sets after about 314
LOST = range(229, 234)  # the frames drawn while the browser has taken the WebGL context away


def lost_shown(browser):
    return browser.evaluate("!document.getElementById('lost').hidden")


def run(args, folder):
    failures = Failures()
    page = unpack(args.zip, folder)
    server = PageServer(page)
    browser = ENGINES[args.engine](os.path.join(folder, args.engine))
    desktop = DesktopToytown(args.program, args.tap, folder)
    try:
        browser.open(server.url, WATCH_PAGE)
        browser.wait_for_frame_request()
        lockstep = Lockstep(browser, desktop, failures, args.engine)
        typed, expected = 0, []
        for n in range(FRAMES):
            if n == LOST.start:
                browser.evaluate("window.toytownTest.loseContext()")
                wait_for(lambda: lost_shown(browser), 30, f"{args.engine}: the page saying its context is lost")
            if n == LOST.stop:
                browser.evaluate("window.toytownTest.restoreContext()")
                wait_for(lambda: not lost_shown(browser), 30, f"{args.engine}: the context given back")
            web, _ = lockstep.step(expected)
            failures.check((web is None) == (n in LOST), f"frame {n}: drawn {web is not None} with the context "
                                                         f"{'lost' if n in LOST else 'there'}")
            if n in LOST:
                failures.check(lost_shown(browser), f"frame {n}: the page does not say its context is lost")
            expected = [k[0] for k in KEYS.get(n, [])]
            for key, code, shift in KEYS.get(n, []):
                typed += browser.type_key(key, code, shift)
            wait_for(lambda: browser.keys_seen() == typed, 30, f"{args.engine}: the keys after frame {n}")
        lockstep.finish(moving=50)
        watched(browser, failures, server.url, args.engine)
        failures.check(not server.strangers(), f"the server was asked for {server.strangers()}, not the page's files")
    finally:
        close_quietly(failures, desktop, browser, server)
    return failures.found
