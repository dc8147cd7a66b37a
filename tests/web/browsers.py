"""The three engines people browse with, each started by the test in a folder of its own and driven
through its own remote protocol, as far as the web tests need: open a page with a script run before
the page's own, evaluate JavaScript in it, type keys as the keyboard does, and tell what the page said
on its console and which addresses it asked for.

- Chromium (Debian's chromium), headless, WebGL on SwiftShader, over the DevTools protocol.
- Firefox (Debian's firefox-esr) on the test's X display (it has no WebGL headless without one), over
  WebDriver BiDi, which it speaks itself.
- WebKit, Safari's engine (WebKitGTK's MiniBrowser through Debian's WebKitWebDriver), on the test's X
  display, over classic WebDriver. It cannot run a script before the page's own, so the test's server
  puts the script at the top of the page it serves it (see pages.py).

Each keeps its profile, caches and temporary files in the folder it is given, and ends with close().
"""

import base64
import glob
import itertools
import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import urllib.request
import zlib

import websocket  # Debian's python3-websocket


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(condition, seconds, what):
    """condition's first true value within seconds; an error naming what did not come otherwise."""
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise TimeoutError(f"{what} did not come within {seconds} s")
        time.sleep(0.05)


def private_environment(folder, temporary):
    """The environment of a browser that writes only into folder, and its temporary files into
    temporary: a short path, since they hold sockets, whose paths must stay under 108 bytes."""
    env = dict(os.environ, TMPDIR=temporary)
    for name, sub in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_CACHE_HOME", "cache"),
                      ("XDG_DATA_HOME", "data"), ("XDG_RUNTIME_DIR", "runtime")):
        path = os.path.join(folder, sub)
        os.makedirs(path, mode=0o700, exist_ok=True)
        env[name] = path
    return env


class Browser:
    """What the tests ask of every engine."""

    name = ""

    def __init__(self, folder, *options):
        os.makedirs(folder, exist_ok=True)
        self.folder = folder
        self.temporary = tempfile.mkdtemp(prefix="toytown-web-", dir="/tmp")
        self.env = private_environment(folder, self.temporary)
        self.process = None
        self.console = []  # what the page said: console calls, errors, exceptions
        self.requests = []  # every address the page asked for
        try:
            self.launch(*options)
        except BaseException:
            self.close()
            raise

    def launch(self, *options):
        """Starts the browser and connects to it."""
        raise NotImplementedError

    def start(self, command):
        self.log = open(os.path.join(self.folder, f"{self.name}.log"), "wb")
        self.process = subprocess.Popen(command, env=self.env, stdout=self.log, stderr=subprocess.STDOUT,
                                        start_new_session=True)

    def close(self):
        if self.process and self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        # A browser's helpers may outlive it in its session; none must stay.
        if self.process:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.log.close()
        shutil.rmtree(self.temporary, ignore_errors=True)

    # The value of a JavaScript expression in the page, as JSON gives it back.
    def evaluate(self, expression):
        raise NotImplementedError

    def open(self, url, preload):
        raise NotImplementedError

    # One key typed: what KeyboardEvent.key says, the physical key (KeyboardEvent.code) and whether
    # Shift is held for it.
    def type_key(self, key, code, shift=False):
        raise NotImplementedError

    def step(self):
        """Releases the frame the page asked for; what it drew, as (width, height, RGB bytes)."""
        reply = self.evaluate("window.toytownTest.step()")
        width, height, data = reply.split(" ", 2)
        return int(width), int(height), zlib.decompress(base64.b64decode(data))

    def wait_for_frame_request(self, seconds=60):
        wait_for(lambda: self.evaluate("window.toytownTest ? window.toytownTest.waiting() : 0"), seconds,
                 f"{self.name}: the page's first animation frame")

    def keys_seen(self):
        return self.evaluate("window.toytownTest.keysSeen()")


class SocketBrowser(Browser):
    """A browser driven over a WebSocket with numbered commands (the DevTools protocol, WebDriver
    BiDi): each command's reply has its number, and events come between."""

    close_command = None  # the command that ends the browser, named by each protocol

    def call(self, method, **params):
        number = next(self.ids)
        self.socket.send(json.dumps({"id": number, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") != number:
                self.note(message)
            elif self.error(message):
                raise RuntimeError(f"{method}: {self.error(message)}")
            else:
                return message["result"]

    def close(self):
        try:
            self.call(self.close_command)
        except Exception:  # already gone: close() ends what is left
            pass
        super().close()

    def note(self, message):
        """An event the browser sent."""
        raise NotImplementedError

    def error(self, reply):
        """What went wrong with a command, or nothing."""
        raise NotImplementedError


class Chromium(SocketBrowser):
    name = "chromium"
    close_command = "Browser.close"

    # The Windows virtual key codes Chromium's keyboard events carry.
    virtual_keys = {"Equal": 187, "Minus": 189, "BracketRight": 221, "NumpadAdd": 107, "NumpadSubtract": 109,
                    "Escape": 27}

    def launch(self, extra_flags=()):
        self.ids = itertools.count(1)
        self.events = []
        self.contexts = {}  # execution context id: frame id, for each frame's page
        profile = os.path.join(self.folder, "profile")
        flags = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 # Nothing fetched but the page: no updates, no sync, no first-run pages.
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--no-first-run", "--no-default-browser-check", "--disable-features=Translate,MediaRouter",
                 f"--user-data-dir={profile}", "--remote-debugging-port=0", "--window-size=1280,800",
                 *extra_flags]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium's sandbox refuses root
        self.start(["chromium", *flags, "about:blank"])
        port_file = os.path.join(profile, "DevToolsActivePort")
        port = wait_for(lambda: os.path.exists(port_file) and open(port_file).read().split("\n")[0], 60,
                        "Chromium's DevTools port")
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        page = next(t for t in targets if t["type"] == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=120,
                                                  suppress_origin=True)
        for domain in ("Page", "Runtime", "Log", "Network"):
            self.call(f"{domain}.enable")

    @staticmethod
    def error(reply):
        return reply.get("error")

    def note(self, message):
        method, params = message.get("method"), message.get("params", {})
        self.events.append(method)
        if method == "Runtime.consoleAPICalled":
            self.console.append(f"console.{params['type']}: " +
                                " ".join(str(a.get("value", a.get("description"))) for a in params["args"]))
        elif method == "Runtime.exceptionThrown":
            self.console.append("exception: " + json.dumps(params["exceptionDetails"])[:500])
        elif method == "Log.entryAdded":
            self.console.append(f"{params['entry']['level']}: {params['entry']['text']}")
        elif method == "Network.requestWillBeSent":
            self.requests.append(params["request"]["url"])
        elif method == "Runtime.executionContextCreated" and params["context"]["auxData"].get("isDefault"):
            self.contexts[params["context"]["id"]] = params["context"]["auxData"]["frameId"]
        elif method == "Runtime.executionContextDestroyed":
            self.contexts.pop(params["executionContextId"], None)

    def open(self, url, preload=None):
        self.call("Emulation.setDeviceMetricsOverride", width=1280, height=800, deviceScaleFactor=1, mobile=False)
        if preload:
            self.call("Page.addScriptToEvaluateOnNewDocument", source=preload)
        self.events.clear()
        self.call("Page.navigate", url=url)
        while "Page.loadEventFired" not in self.events:
            self.note(json.loads(self.socket.recv()))

    def evaluate(self, expression, context=None):
        where = {"contextId": context} if context else {}
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True, **where)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def type_key(self, key, code, shift=False):
        text = key if len(key) == 1 else ""
        vk = self.virtual_keys.get(code) or (ord(key.upper()) if len(key) == 1 else 0)
        if code.startswith("Numpad") and code[6:].isdigit():
            vk = 96 + int(code[6:])
        common = dict(key=key, code=code, windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk,
                      modifiers=8 if shift else 0, location=3 if code.startswith("Numpad") else 0)
        self.call("Input.dispatchKeyEvent", type="keyDown" if text else "rawKeyDown", text=text, **common)
        self.call("Input.dispatchKeyEvent", type="keyUp", **common)
        return 1

    def frame_context(self):
        """The execution context of the page in a frame of the page opened (None until it has one)."""
        main = self.call("Page.getFrameTree")["frameTree"]["frame"]["id"]
        return next((c for c, frame in self.contexts.items() if frame != main), None)

    def centre_of(self, selector):
        box = self.evaluate(f"(r => [r.x, r.y, r.width, r.height])(document.querySelector({json.dumps(selector)})"
                            ".getBoundingClientRect())")
        return box[0] + box[2] / 2, box[1] + box[3] / 2

    def click_at(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def screenshot(self):
        """What the browser shows of the page, as PNG."""
        return base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])



def webdriver_keys(key, code, shift):
    """WebDriver's key actions for one key typed, and how many key presses the page sees: WebDriver
    names the keypad's keys and the keys that type no character by code points of its own."""
    keypad = {"NumpadAdd": "\ue025", "NumpadSubtract": "\ue027"}
    keypad.update({f"Numpad{d}": chr(0xE01A + d) for d in range(10)})
    value = keypad.get(code) or {"Escape": "\ue00c", "Enter": "\ue007"}.get(key, key)
    actions = [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]
    if shift:
        actions = [{"type": "keyDown", "value": "\ue008"}, *actions, {"type": "keyUp", "value": "\ue008"}]
    return [{"type": "key", "id": "keyboard", "actions": actions}], 2 if shift else 1


class Firefox(SocketBrowser):
    name = "firefox"
    close_command = "browser.close"

    def launch(self):
        self.ids = itertools.count(1)
        profile = os.path.join(self.folder, "profile")
        os.makedirs(profile, exist_ok=True)
        # WebGL on the X display's llvmpipe, and nothing fetched but the page.
        prefs = {"webgl.force-enabled": True, "browser.shell.checkDefaultBrowser": False,
                 "datareporting.policy.dataSubmissionEnabled": False, "toolkit.telemetry.enabled": False,
                 "app.update.disabledForTesting": True, "network.captive-portal-service.enabled": False,
                 "network.connectivity-service.enabled": False, "browser.safebrowsing.update.enabled": False,
                 "extensions.update.enabled": False, "browser.startup.page": 0,
                 "browser.newtabpage.enabled": False, "remote.prefs.recommended": True}
        with open(os.path.join(profile, "user.js"), "w") as f:
            for name, value in prefs.items():
                f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        port = free_port()
        self.start(["firefox-esr", "--headless", "--no-remote", "--profile", profile,
                    f"--remote-debugging-port={port}", "about:blank"])
        self.socket = wait_for(lambda: self.connect(port), 60, "Firefox's WebDriver BiDi port")
        self.call("session.new", capabilities={})
        self.context = self.call("browsingContext.getTree")["contexts"][0]["context"]
        self.call("session.subscribe", events=["log.entryAdded", "network.beforeRequestSent"])

    @staticmethod
    def connect(port):
        try:
            return websocket.create_connection(f"ws://127.0.0.1:{port}/session", timeout=120, suppress_origin=True)
        except (ConnectionError, OSError, websocket.WebSocketException):
            return None

    @staticmethod
    def error(reply):
        return f"{reply.get('error')}: {reply.get('message')}" if reply.get("type") == "error" else None

    def note(self, message):
        if message.get("method") == "log.entryAdded":
            entry = message["params"]
            self.console.append(f"{entry.get('level')}: {entry.get('text')}")
        elif message.get("method") == "network.beforeRequestSent":
            self.requests.append(message["params"]["request"]["url"])

    def open(self, url, preload=None):
        if preload:
            self.call("script.addPreloadScript", functionDeclaration=f"() => {{ {preload} }}")
        self.call("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def evaluate(self, expression):
        result = self.call("script.evaluate", expression=expression, target={"context": self.context},
                           awaitPromise=True, resultOwnership="none")
        if result.get("type") == "exception":
            raise RuntimeError(f"{expression}: {result['exceptionDetails'].get('text')}")
        return self.value(result["result"])

    @staticmethod
    def value(remote):
        if remote["type"] in ("undefined", "null"):
            return None
        return remote.get("value")

    def type_key(self, key, code, shift=False):
        actions, presses = webdriver_keys(key, code, shift)
        self.call("input.performActions", context=self.context, actions=actions)
        return presses



class WebKit(Browser):
    name = "webkit"

    def launch(self):
        port = free_port()
        self.start(["WebKitWebDriver", f"--port={port}", "--host=127.0.0.1"])
        self.address = f"http://127.0.0.1:{port}"
        wait_for(lambda: self.alive(), 60, "WebKitWebDriver")
        # WebKitGTK's own small browser, in the library's folder for the machine's architecture.
        binary = glob.glob("/usr/lib/*/webkit2gtk-4.1/MiniBrowser")[0]
        capabilities = {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {
            "binary": binary, "args": ["--automation"]}}}}
        self.session = self.request("POST", "/session", capabilities)["sessionId"]

    def alive(self):
        try:
            self.request("GET", "/status")
            return True
        except OSError:
            return False

    def request(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.address + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=120) as reply:
            return json.load(reply).get("value")

    def open(self, url, preload=None):
        # The server that serves the page puts the preload at its top (pages.py).
        self.request("POST", f"/session/{self.session}/url", {"url": url})

    def evaluate(self, expression):
        return self.request("POST", f"/session/{self.session}/execute/sync",
                            {"script": f"return ({expression});", "args": []})

    def type_key(self, key, code, shift=False):
        actions, presses = webdriver_keys(key, code, shift)
        self.request("POST", f"/session/{self.session}/actions", {"actions": actions})
        return presses

    def close(self):
        try:
            self.request("DELETE", f"/session/{self.session}")
        except Exception:  # already gone: close() ends what is left
            pass
        super().close()


ENGINES = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}
