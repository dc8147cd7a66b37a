"""What the web tests check, and how: a list of failures that a test goes on after, the page's frames
compared with the desktop program's in lockstep, and what the page may say and fetch."""

import numpy

# A pixel matches within this many levels in each channel; a frame must match on more than this share
# of its pixels. Rasterisers differ only at some polygon edges; a frame one step off, the smallest
# slip there is, matches on at most about 99.7%.
LEVELS = 8
SHARE = 0.999


class Failures:
    def __init__(self):
        self.found = []

    def check(self, condition, what):
        if not condition:
            self.found.append(what)
            print("FAIL:", what)
        return bool(condition)


def image(frame):
    width, height, data = frame
    return numpy.frombuffer(data, numpy.uint8).reshape(height, width, 3).astype(numpy.int16)


def share_within(a, b):
    if a is None or b is None or a.shape != b.shape:
        return 0.0
    return float((numpy.abs(a - b).max(axis=2) <= LEVELS).mean())


def page_said(lines):
    """What the page said, less what the test's own reading of the canvas makes Chromium say."""
    return [line for line in lines if "GPU stall due to ReadPixels" not in line]


def not_own(addresses, origin):
    """The addresses asked for that are not the page's own files (or data the page carries)."""
    return [a for a in addresses if not (a.startswith(origin) or a.startswith("data:"))]


def watched(browser, failures, origin, what):
    """The page said nothing and asked for nothing but its own files, as both the engine and the page's
    own watch saw it."""
    said = page_said(browser.said())
    failures.check(said == [], f"{what}: the page said {said}")
    foreign = not_own(browser.fetched(), origin)
    failures.check(foreign == [], f"{what}: the page asked for {foreign}")


def close_quietly(failures, desktop, *others):
    """Closes the desktop program, then the OTHERS (a browser, a server); the program must have ended
    well, saying nothing."""
    try:
        status, said = desktop.close()
    finally:
        for other in others:
            other.close()
    failures.check(status == 0 and not said, f"the desktop program ended with {status}, saying {said!r}")


def modifiers_left_out(keys):
    """The keys that reach the program: the page sees Shift pressed too, which types nothing."""
    return [k for k in keys if k not in ("Shift", "Control", "Alt", "Meta")]


class Lockstep:
    """The page's frames beside the desktop program's, released one at a time. Each step runs one
    animation frame of the page and one frame of the desktop program, which is first given the keys
    the page should have had since the step before; each frame must match the desktop's. Where the
    desktop's picture moved, the comparison must also tell apart a page one step late or one step
    early: it proves on every run that it can."""

    def __init__(self, browser, desktop, failures, what):
        self.browser, self.desktop, self.failures, self.what = browser, desktop, failures, what
        self.number = -1
        self.web = self.desk = None
        self.shares, self.slips = [], []

    def step(self, expected=()):
        """One frame. expected is the list of keys the page must have had before it, or a function
        that makes that list from the keys the page had. Returns the page's frame as an image (None
        while it has no WebGL context) and the keys the page had."""
        self.number += 1
        frames, keys, frame = self.browser.step()
        n, what = self.number, self.what
        self.failures.check(frames == 1, f"{what}: frame {n}: {frames} animation frames ran, not one")
        keys = modifiers_left_out(keys)
        expected = expected(keys) if callable(expected) else list(expected)
        self.failures.check(keys == expected, f"{what}: frame {n}: the page had the keys {keys}, not {expected}")
        if n > 0:
            self.desktop.answer(expected)
        web, desk = (image(frame) if frame else None), image(self.desktop.frame())
        line = f"{what}: frame {n}"
        if web is not None:
            share = share_within(web, desk)
            self.shares.append(share)
            line += f": {share:.4%} of the pixels within {LEVELS} levels of the desktop's"
            self.failures.check(share > SHARE, f"{what}: frame {n} differs from the desktop's: {share:.4%}")
        else:
            line += ": no context, nothing drawn"
        # Where the desktop's picture moved, the page one step late (this frame against the desktop's
        # one before) and one step early (the page's frame before against this one of the desktop's)
        # must both fail.
        if self.desk is not None and share_within(desk, self.desk) < SHARE and web is not None \
                and self.web is not None:
            late, early = share_within(web, self.desk), share_within(self.web, desk)
            self.slips.append(max(late, early))
            line += f" (one step late {late:.2%}, early {early:.2%})"
            self.failures.check(late < SHARE and early < SHARE,
                                f"{what}: frame {n}: a page one step late or early would pass")
        if keys:
            line += "; had " + " ".join(keys)
        print(line)
        self.web, self.desk = web, desk
        return web, keys

    def finish(self, moving=0):
        """The frames compared, at least moving of them where the picture moved on."""
        if self.shares:
            print(f"{self.what}: {len(self.shares)} frames compared, the worst {min(self.shares):.4%} of its pixels "
                  f"within {LEVELS} levels" + (f"; one step off, the best would have scored {max(self.slips):.2%} "
                                               f"on {len(self.slips)} frames where the picture moved"
                                               if self.slips else ""))
        self.failures.check(len(self.slips) >= moving,
                            f"{self.what}: only {len(self.slips)} frames where the picture moved, not {moving}")
