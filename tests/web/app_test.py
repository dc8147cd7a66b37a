"""The served page as an app, in Chromium (new headless, its profile on disk, as installing needs):
installable, with the manifest's name and icons; its service worker keeping the page's own files and
only this release's; the page opening and drawing with the server gone; a changed page, and a new
release, served again being what runs; and all it fetches under 100 KB gzipped."""

import gzip
import os

from browsers import Chromium, wait_for
from checks import Failures, Lockstep, close_quietly, watched
from desktop import DesktopToytown
from pages import PageServer, unpack

SIZE_LIMIT = 100 * 1024  # bytes, gzipped: everything the page and its worker fetch
# The files the worker keeps: every file the page fetches, and nothing else of the zip's.
KEPT = ["index.html", "manifest.webmanifest", "toytown-192.png", "toytown-256.png", "toytown-32.png",
        "toytown-512.png", "toytown-maskable-512.png", "toytown.js"]
ACTIVE = "navigator.serviceWorker.ready.then(r => r.active.scriptURL)"
KEPT_NOW = """caches.keys().then(names => Promise.all(names.map(name => caches.open(name)
  .then(cache => cache.keys()).then(requests => [name, requests.map(r => r.url).sort()]))))"""


def first_frame_drawn(browser, args, folder, failures, what):
    """The page, opened again, draws the desktop program's first frame."""
    desktop = DesktopToytown(args.program, args.tap, folder)
    try:
        browser.wait_for_frame_request()
        Lockstep(browser, desktop, failures, what).step()
    finally:
        close_quietly(failures, desktop)


def run(args, folder):
    failures = Failures()
    page = unpack(args.zip, folder)
    server = PageServer(page)
    browser = Chromium(os.path.join(folder, "chromium"))
    try:
        browser.open(server.url)
        worker = wait_for(lambda: browser.evaluate(ACTIVE), 30, "the page's service worker, active")
        failures.check(worker == server.url + "service-worker.js", f"the worker is {worker}")
        errors = browser.call("Page.getInstallabilityErrors")["installabilityErrors"]
        failures.check(errors == [], f"not installable: {errors}")
        print(f"installable: Chromium finds {len(errors)} errors; the worker is {worker}")
        manifest = browser.call("Page.getAppManifest")
        failures.check(manifest.get("errors") == [], f"the manifest's errors: {manifest.get('errors')}")
        parsed = browser.evaluate("fetch('manifest.webmanifest').then(r => r.json())")
        icons = {(i["src"], i["sizes"], i.get("purpose", "any")) for i in parsed["icons"]}
        failures.check(parsed["name"] == "Toytown" and parsed.get("short_name") and
                       parsed["display"] in ("standalone", "fullscreen") and parsed.get("theme_color") and
                       {("toytown-192.png", "192x192", "any"), ("toytown-512.png", "512x512", "any")} <= icons and
                       any(purpose == "maskable" for _, _, purpose in icons), f"the manifest: {parsed}")

        # Kept: the page's own files, under this release's name alone.
        browser.reload()
        failures.check(browser.evaluate("!!navigator.serviceWorker.controller"), "the reloaded page has no worker")
        release = "toytown-" + os.path.basename(page).split("-")[1]  # the zip's folder: toytown-VERSION-web
        kept = wait_for(lambda: (lambda k: len(k) == 1 and len(k[0][1]) == len(KEPT) and k)(browser.evaluate(KEPT_NOW)),
                        30, "the worker keeping the page's files")
        failures.check(kept == [[release, sorted(server.url + name for name in KEPT)]], f"the worker keeps {kept}")
        fetched = sorted({path.lstrip("/") or "index.html" for path in server.asked})
        browser.evaluate("fetch('LICENSE.txt').then(r => r.text())")
        failures.check(browser.evaluate(KEPT_NOW) == kept, "the worker kept a file the page does not fetch")

        # Without the server, the page opens from what the worker kept, and draws the town.
        server.down()
        browser.reload()
        first_frame_drawn(browser, args, folder, failures, "with the server gone")
        failures.check(browser.evaluate("document.title").startswith("Press p"), "no page without the server")

        # Served again, a changed page is the one that runs: the network comes first.
        with open(os.path.join(page, "index.html"), encoding="utf-8") as f:
            text = f.read()
        with open(os.path.join(page, "index.html"), "w", encoding="utf-8") as f:
            f.write(text.replace("<h1>toytown</h1>", "<h1>toytown, changed</h1>"))
        server.down(False)
        browser.reload()
        failures.check(browser.evaluate("document.querySelector('h1').textContent") == "toytown, changed",
                       "the changed page served is not the one that runs")
        first_frame_drawn(browser, args, folder, failures, "the changed page")

        # A new release's worker takes over, and the copies of the one before go.
        with open(os.path.join(page, "service-worker.js"), encoding="utf-8") as f:
            text = f.read()
        with open(os.path.join(page, "service-worker.js"), "w", encoding="utf-8") as f:
            f.write(text.replace(f"'{release}'", "'toytown-next'"))
        browser.evaluate("navigator.serviceWorker.getRegistration().then(r => r.update())")
        names = wait_for(lambda: (lambda n: n == ["toytown-next"] and n)(browser.evaluate("caches.keys()")), 30,
                         "the next release's worker, alone")
        failures.check(names == ["toytown-next"], f"kept after a new release: {names}")
        watched(browser, failures, server.url, "the app")
    finally:
        browser.close()
        server.close()
    failures.check(not server.strangers(), f"the server was asked for {server.strangers()}, not the page's files")

    # All the page and its worker fetched, as a host would send it gzipped.
    sizes = {name: len(gzip.compress(open(os.path.join(page, name), "rb").read(), 9)) for name in fetched}
    print("fetched, gzipped: " + ", ".join(f"{name} {size:,}" for name, size in sizes.items()) +
          f"; {sum(sizes.values()):,} bytes in all")
    failures.check(sum(sizes.values()) < SIZE_LIMIT, f"the page fetches {sum(sizes.values()):,} bytes gzipped")
    return failures.found
