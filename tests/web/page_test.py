"""The page in Chromium, served from 127.0.0.1 and opened from its file: its title, its canvas, its
first frame the desktop's, a silent console, nothing asked for but its own files, the app's manifest
only when served; the message a browser without WebGL shows; the keys reaching the town inside
another site's frame once the town is clicked."""

import os
import urllib.parse

from browsers import Chromium, wait_for
from checks import Failures, Lockstep, close_quietly, page_said, watched
from desktop import DesktopToytown
from pages import WATCH_PAGE, PageServer, unpack

WINDOW_TITLE = "Press p to rotate camera, + - to zoom in and out"
# What the zip holds: the page, the program, the icons, what makes the served page an app, the licence.
ZIP_FILES = ["LICENSE.txt", "index.html", "manifest.webmanifest", "service-worker.js", "toytown-192.png",
             "toytown-256.png", "toytown-32.png", "toytown-512.png", "toytown-maskable-512.png", "toytown.js"]


def run(args, folder):
    failures = Failures()
    page = unpack(args.zip, folder)
    failures.check(sorted(os.listdir(page)) == ZIP_FILES, f"the zip holds {sorted(os.listdir(page))}")
    server = PageServer(page)
    file_url = "file://" + urllib.parse.quote(os.path.join(page, "index.html"))
    for url, origin in ((server.url, server.url), (file_url, "file://" + urllib.parse.quote(page) + "/")):
        served = url == server.url
        browser = Chromium(os.path.join(folder, "chromium-" + url.split(":")[0]))
        desktop = DesktopToytown(args.program, args.tap, folder)
        try:
            browser.open(url, WATCH_PAGE)
            browser.wait_for_frame_request()
            failures.check(browser.evaluate("document.title") == WINDOW_TITLE,
                           f"{url}: the page's title is {browser.evaluate('document.title')!r}")
            size = browser.evaluate("[document.getElementById('toytown').width, "
                                    "document.getElementById('toytown').height]")
            failures.check(size == [800, 600], f"{url}: the canvas's drawing buffer is {size}, not 800 x 600")
            Lockstep(browser, desktop, failures, url).step()
            manifest = browser.evaluate("(l => l && l.href)(document.querySelector('link[rel=manifest]'))")
            failures.check(manifest == (server.url + "manifest.webmanifest" if served else None),
                           f"{url}: the manifest linked is {manifest}")
            icons = browser.evaluate("[...document.querySelectorAll('link[rel=icon]')].map(l => l.href)")
            failures.check(len(icons) == 2 and all(i.startswith(origin) for i in icons), f"{url}: favicons {icons}")
            watched(browser, failures, origin, url)
        finally:
            close_quietly(failures, desktop, browser)
    failures.check(not server.strangers(), f"the server was asked for {server.strangers()}, not the page's files")

    # Without WebGL: a plain message where the town would be.
    browser = Chromium(os.path.join(folder, "chromium-no-webgl"), ["--disable-webgl", "--disable-3d-apis"])
    try:
        browser.open(server.url)
        shown = wait_for(lambda: browser.evaluate("!document.getElementById('no-webgl').hidden"), 30,
                         "the message for a browser without WebGL")
        failures.check(shown, "no message without WebGL")
        failures.check(page_said(browser.said()) == [], f"without WebGL, the page said {browser.said()}")
        print("without WebGL:", browser.evaluate("document.getElementById('no-webgl').innerText"))
    finally:
        browser.close()
    failures.check(iframe_test(page, folder), "keys did not reach the town in another site's frame")
    server.close()
    return failures.found


def iframe_test(page, folder):
    """The page in a frame of another site's page (another origin): keys typed while that page has
    them do not reach the town; once the town is clicked, they do."""
    town = PageServer(page, policy=None)
    host_folder = os.path.join(folder, "host")
    os.makedirs(host_folder)
    with open(os.path.join(host_folder, "index.html"), "w") as f:
        f.write(f'<!DOCTYPE html><title>A demo site</title><p id="text">A demo site showing toytown.</p>'
                f'<iframe id="town" src="{town.url}" width="1100" height="700"></iframe>')
    host = PageServer(host_folder, watch=False, policy=None)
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
