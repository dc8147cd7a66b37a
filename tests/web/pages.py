"""The web page as users get it, for the tests: the web zip unpacked into the test's folder, and a
static server for it on 127.0.0.1, as any static host would serve it.

The server notes every path asked for, and puts the watching script (watch_page.js) at the top of the
page it serves, so that it runs first in every engine, WebKit included, which has no other way to run
a script before the page's own. It sends a strict content security policy with the page: anything
fetched from elsewhere is refused, and the refusal is reported to the page, where the script notes
it. It can go down while keeping its port (each connection then closes unanswered, as an unreachable
server's would), so that the page's address, and with it its service worker, stays the same."""

import functools
import http.server
import os
import sys
import threading
import zipfile

# The script that holds the page's frames and notes what it says and fetches.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "watch_page.js"), encoding="utf-8") as f:
    WATCH_PAGE = f.read()

# The page's own files and nothing from elsewhere; inline scripts and styles, as the page has them,
# and its WebAssembly, which the program carries inside its script and reads as a data: address.
POLICY = ("default-src 'self'; script-src 'self' 'unsafe-inline' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
          "img-src 'self'; connect-src 'self' data:; manifest-src 'self'; worker-src 'self'; frame-src 'self'")


def unpack(zip_path, folder):
    """The zip unpacked into folder; the page's folder in it, the one that holds index.html."""
    with zipfile.ZipFile(zip_path) as z:
        z.extractall(folder)
        page = os.path.dirname(next(name for name in z.namelist() if name.endswith("index.html")))
    return os.path.join(folder, page)


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".webmanifest": "application/manifest+json", ".js": "text/javascript"}

    def __init__(self, *args, server_state, **kwargs):
        self.state = server_state
        super().__init__(*args, **kwargs)

    def handle_one_request(self):
        if self.state["down"]:
            self.close_connection = True  # unanswered, as if nothing listened
            return
        super().handle_one_request()

    def do_GET(self):
        self.state["asked"].append(self.path.split("?")[0])
        if self.path.split("?")[0] in ("/", "/index.html") and self.state["watch"]:
            with open(os.path.join(self.directory, "index.html"), encoding="utf-8") as f:
                page = f.read()
            body = page.replace("<head>", "<head>\n<script>" + WATCH_PAGE + "</script>", 1).encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()

    def end_headers(self):
        if self.state["policy"]:
            self.send_header("Content-Security-Policy", self.state["policy"])
        # Always asked again, as a host that has just put out a release would answer.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


class QuietServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        """A browser that closes a connection early (a test that has seen enough) is no error."""
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


class PageServer:
    """Serves folder on 127.0.0.1 until close(); url is the page's address. With watch, the page has
    the watching script at its top; with policy, the content security policy is sent."""

    def __init__(self, folder, watch=True, policy=POLICY):
        self.folder = folder
        self.state = {"asked": [], "watch": watch, "policy": policy, "down": False}
        handler = functools.partial(Handler, directory=folder, server_state=self.state)
        self.server = QuietServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    @property
    def asked(self):
        return list(self.state["asked"])

    def strangers(self):
        """What the server was asked for that is not one of the page's files."""
        own = {"/"} | {"/" + name for name in os.listdir(self.folder)}
        return sorted(set(self.asked) - own)

    def down(self, down=True):
        self.state["down"] = down

    def close(self):
        self.server.shutdown()
        self.server.server_close()
