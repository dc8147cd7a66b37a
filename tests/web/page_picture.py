"""The web page in headless Chromium, as the README shows it: scripts/pictures.sh.

usage: page_picture.py WEB_ZIP DESKTOP.png PHONE.png

The page's frames are held and released one at a time, so each picture shows the same frame on every
run: the town by day as the README's first picture shows it, the orbit stopped at 0.6 radians while
the sun goes on to 1.2. DESKTOP.png is the page in a window 1280 pixels wide, PHONE.png on a phone
held upright (390 x 844 CSS pixels, at twice as many device pixels)."""

import os
import shutil
import sys
import tempfile

from browsers import Chromium
from pages import PageServer, unpack


def picture(browser, url, output):
    browser.open(url)
    browser.wait_for_frame_request()
    for frame in range(121):
        browser.step()
        if frame == 59:
            browser.type_key("p", "KeyP")
    with open(output, "wb") as f:
        f.write(browser.screenshot())


def main():
    web_zip, desktop, phone = sys.argv[1:4]
    folder = tempfile.mkdtemp(prefix="toytown-page-picture-")
    server = PageServer(unpack(web_zip, folder))
    browser = Chromium(os.path.join(folder, "chromium"))
    try:
        picture(browser, server.url, desktop)
        browser.emulate(390, 844, mobile=True, touch=True, scale=2)
        picture(browser, server.url, phone)
    finally:
        browser.close()
        server.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
