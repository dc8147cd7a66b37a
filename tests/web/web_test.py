"""toytown's web page as users meet it: the web zip unpacked, served from 127.0.0.1 or opened from its
file, in real browsers. Run by CTest (label "web") on an X display of the test's own.

  web_test.py page              the page in Chromium: served and from its file (page_test.py)
  web_test.py frames ENGINE     frame for frame against the desktop program, every key, a lost
                                context (frames_test.py)
  web_test.py controls          the keys for thumbs, tapped and held on a phone (controls_test.py)
  web_test.py screens ENGINE    every screen size (screens_test.py)
  web_test.py app               installable, offline, updated (app_test.py)

Whatever the test leaves in /tmp goes with it, also when CTest's timeout ends it (the display's
helper then sends SIGTERM); its own folder, under TMPDIR, stays when it fails, for a look.
"""

import argparse
import os
import shutil
import signal
import sys
import tempfile

import app_test
import controls_test
import frames_test
import page_test
import screens_test
from browsers import ENGINES, Browser

TESTS = {"page": page_test, "frames": frames_test, "controls": controls_test, "screens": screens_test,
         "app": app_test}


def ended(number, _frame):
    Browser.hurry = True
    raise SystemExit(f"ended by signal {number}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("test", choices=sorted(TESTS))
    parser.add_argument("engine", nargs="?", choices=sorted(ENGINES))
    parser.add_argument("--zip", required=True, help="the web zip")
    parser.add_argument("--program", required=True, help="the desktop toytown")
    parser.add_argument("--tap", required=True, help="the frame tap, libframe_tap.so")
    args = parser.parse_args()
    # Ended from outside, the browsers are closed and their folders in /tmp removed on the way out.
    signal.signal(signal.SIGTERM, ended)
    signal.signal(signal.SIGHUP, ended)
    folder = tempfile.mkdtemp(prefix=f"toytown-web-{args.test}-", dir=os.environ.get("TMPDIR"))
    try:
        found = TESTS[args.test].run(args, folder)
    except BaseException:
        print(f"the test's files are kept in {folder}")
        raise
    if found:
        print(f"{len(found)} checks failed; the test's files are kept in {folder}")
        return 1
    shutil.rmtree(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
