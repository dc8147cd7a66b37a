"""The web page in headless Chromium, as the README shows it: scripts/pictures.sh.

usage: page_picture.py WEB_ZIP OUTPUT.png

The page's frames are held and released one at a time, so the picture shows the same frame on every
run: the town by day as the README's first picture shows it, the orbit stopped at 0.6 radians while
the sun goes on to 1.2."""

import os
import shutil
import sys
import tempfile

from browsers import Chromium
from pages import HOLD_FRAMES, PageServer, unpack



def main():
    web_zip, output = sys.argv[1], sys.argv[2]
    folder = tempfile.mkdtemp(prefix="toytown-page-picture-")
    server = PageServer(unpack(web_zip, folder))
    browser = Chromium(os.path.join(folder, "chromium"))
    try:
        browser.open(server.url, HOLD_FRAMES)
        browser.wait_for_frame_request()
        for frame in range(121):
            browser.step()
            if frame == 59:
                browser.type_key("p", "KeyP")
        with open(output, "wb") as f:
            f.write(browser.screenshot())
    finally:
        browser.close()
        server.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
