"""The web page as users get it, for the tests: the web zip unpacked into the test's folder, and a
static server for it on 127.0.0.1, as any static host would serve it. The server notes every path
asked for; for an engine that cannot run a script before the page's own (WebKit), it can put one at
the top of the page's head."""

import functools
import http.server
import os
import threading
import zipfile

# The script that holds the page's animation frames for the test to release one at a time.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "hold_frames.js"), encoding="utf-8") as f:
    HOLD_FRAMES = f.read()


def unpack(zip_path, folder):
    """The zip unpacked into folder; the page's folder in it, the one that holds index.html."""
    with zipfile.ZipFile(zip_path) as z:
        z.extractall(folder)
        page = os.path.dirname(next(name for name in z.namelist() if name.endswith("index.html")))
    return os.path.join(folder, page)


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, server_state, **kwargs):
        self.state = server_state
        super().__init__(*args, **kwargs)

    def do_GET(self):
        self.state["asked"].append(self.path)
        if self.state["preload"] and self.path in ("/", "/index.html"):
            with open(os.path.join(self.directory, "index.html"), encoding="utf-8") as f:
                page = f.read()
            page = page.replace("<head>", "<head>\n<script>" + self.state["preload"] + "</script>", 1)
            body = page.encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()

    def log_message(self, *args):
        pass


class PageServer:
    """Serves folder on 127.0.0.1 until close(); url is the page's address."""

    def __init__(self, folder, preload=None):
        self.state = {"asked": [], "preload": preload}
        handler = functools.partial(Handler, directory=folder, server_state=self.state)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    @property
    def asked(self):
        return list(self.state["asked"])

    def close(self):
        self.server.shutdown()
        self.server.server_close()
