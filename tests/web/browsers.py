"""The three engines people browse with, each started by the test in a folder of its own and driven
through its own remote protocol, as far as the web tests need: open a page with a script run before
the page's own, evaluate JavaScript in it, type keys as the keyboard does, and tell what the page said
on its console and which addresses it asked for.

- Chromium (Debian's chromium), headless, WebGL on SwiftShader, over the DevTools protocol; it can
  also stand for a phone: its screen, touch, and fingers on the page.
- Firefox (Debian's firefox-esr) on the test's X display (it has no WebGL headless without one), over
  WebDriver BiDi, which it speaks itself.
- WebKit, Safari's engine (WebKitGTK's MiniBrowser through Debian's WebKitWebDriver), on the test's X
  display, over classic WebDriver. It cannot run a script before the page's own, so the test's server
  puts the script at the top of the page it serves (see pages.py).

Each browser picks a free port itself and keeps it (the test reads which), keeps its profile, caches
and temporary files in the folder it is given, and ends with close(). Every wait has a time limit and
names what it waited for.
"""

import base64
import glob
import itertools
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time
import urllib.error
import urllib.request
import zlib

import websocket  # Debian's python3-websocket

# How long a browser may take to answer one command; a frame of the town is read back in well under.
COMMAND_SECONDS = 120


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


def listening_port(pid):
    """The TCP port the process pid listens on, read from /proc: a server started on port 0 picks a free
    one itself and binds it at once, so no other test can take it in between."""
    inodes = set()
    for fd in glob.glob(f"/proc/{pid}/fd/*"):
        try:
            target = os.readlink(fd)
        except OSError:
            continue
        if target.startswith("socket:["):
            inodes.add(target[8:-1])
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        with open(table) as f:
            for line in f.readlines()[1:]:
                fields = line.split()
                if fields[3] == "0A" and fields[9] in inodes:  # 0A: listening
                    return int(fields[1].rsplit(":", 1)[1], 16)
    return None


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
    hurry = False  # set when the test is being ended: close() then ends the browsers at once

    def __init__(self, folder, *options):
        os.makedirs(folder, exist_ok=True)
        self.folder = folder
        self.temporary = tempfile.mkdtemp(prefix="toytown-web-", dir="/tmp")
        self.env = private_environment(folder, self.temporary)
        self.process = None
        self.console = []  # what the engine saw the page say: console calls, errors, exceptions
        self.requests = []  # every address the engine saw the page ask for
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

    def port(self, what):
        """The port the browser (or its driver) listens on, once it does."""
        return wait_for(lambda: self.process.poll() is None and listening_port(self.process.pid), 60, what)

    def close(self):
        if self.process and self.process.poll() is None and not Browser.hurry:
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

    # The value of a JavaScript expression in the page, as JSON gives it back (a promise's value
    # once it settles).
    def evaluate(self, expression):
        raise NotImplementedError

    def open(self, url, preload=None):
        raise NotImplementedError

    # One key typed: what KeyboardEvent.key says, the physical key (KeyboardEvent.code) and whether
    # Shift is held for it. Returns how many key events the page sees.
    def type_key(self, key, code, shift=False):
        raise NotImplementedError

    def step(self):
        """Releases the frame the page asked for. Returns how many frames that ran (one, unless the
        page is at fault), the keys that reached the window before it, and what it drew, as
        (width, height, RGB bytes), or None while the page has no WebGL context."""
        reply = self.evaluate("window.toytownTest.step()")
        frame = None
        if reply["frame"] != "lost":
            width, height, data = reply["frame"].split(" ", 2)
            frame = int(width), int(height), zlib.decompress(base64.b64decode(data))
        return reply["frames"], reply["keys"], frame

    def wait_for_frame_request(self, seconds=60):
        wait_for(lambda: self.evaluate("window.toytownTest ? window.toytownTest.waiting() : 0"), seconds,
                 f"{self.name}: the page's first animation frame")

    def keys_seen(self):
        return self.evaluate("window.toytownTest.keysSeen()")

    def said(self):
        """Everything the page said, as the engine saw it and as the page's own watch noted it."""
        return self.console + self.evaluate("window.toytownTest.said()")

    def fetched(self):
        """Every address the page asked for, as the engine saw it and as the page's own watch noted it."""
        return self.requests + self.evaluate("window.toytownTest.fetched()")


class SocketBrowser(Browser):
    """A browser driven over a WebSocket with numbered commands (the DevTools protocol, WebDriver
    BiDi): each command's reply has its number, and events come between."""

    close_command = None  # the command that ends the browser, named by each protocol

    def receive(self, end, what):
        """The browser's next message, before the monotonic time end."""
        left = end - time.monotonic()
        if left <= 0:
            raise TimeoutError(f"{self.name}: {what} did not come within {COMMAND_SECONDS} s")
        self.socket.settimeout(left)
        try:
            return json.loads(self.socket.recv())
        except websocket.WebSocketTimeoutException:
            raise TimeoutError(f"{self.name}: {what} did not come within {COMMAND_SECONDS} s") from None

    def call(self, method, **params):
        number = next(self.ids)
        self.socket.send(json.dumps({"id": number, "method": method, "params": params}))
        end = time.monotonic() + COMMAND_SECONDS
        while True:
            message = self.receive(end, f"the reply to {method}")
            if message.get("id") != number:
                self.note(message)
            elif self.error(message):
                raise RuntimeError(f"{method}: {self.error(message)}")
            else:
                return message["result"]

    def close(self):
        try:
            if not Browser.hurry:
                self.socket.settimeout(10)
                self.call(self.close_command)
        except Exception:  # already gone, or not answering: close() ends what is left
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
        self.screen = {"width": 1280, "height": 800, "deviceScaleFactor": 1, "mobile": False}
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
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=COMMAND_SECONDS) as reply:
            targets = json.load(reply)
        page = next(t for t in targets if t["type"] == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=COMMAND_SECONDS,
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

    def emulate(self, width, height, mobile=False, touch=False, scale=1):
        """The screen the page is shown on from the next page opened: a phone's, with touch, or a
        desktop's window, in CSS pixels."""
        self.screen = {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile}
        self.call("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5 if touch else 1)

    def open(self, url, preload=None):
        self.call("Emulation.setDeviceMetricsOverride", **self.screen)
        if preload:
            self.call("Page.addScriptToEvaluateOnNewDocument", source=preload)
        self.navigate("Page.navigate", url=url)

    def reload(self):
        self.navigate("Page.reload")

    def navigate(self, method, **params):
        self.events.clear()
        self.call(method, **params)
        end = time.monotonic() + COMMAND_SECONDS
        while "Page.loadEventFired" not in self.events:
            self.note(self.receive(end, "the page's load event"))

    def evaluate(self, expression, context=None):
        where = {"contextId": context} if context else {}
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True,
                           userGesture=True, **where)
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

    def box(self, selector):
        """Where an element of the page is, as x, y, width and height in CSS pixels."""
        return self.evaluate(f"(r => [r.x, r.y, r.width, r.height])(document.querySelector({json.dumps(selector)})"
                             ".getBoundingClientRect())")

    def centre_of(self, selector):
        x, y, width, height = self.box(selector)
        return x + width / 2, y + height / 2

    def click_at(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def touch(self, kind, fingers):
        """Fingers on the touch screen: kind is touchStart, touchMove or touchEnd, fingers a list of
        (finger id, x, y) for those on the screen afterwards (for touchEnd, those that stay)."""
        points = [{"id": finger, "x": x, "y": y, "radiusX": 10, "radiusY": 10} for finger, x, y in fingers]
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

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
        self.start(["firefox-esr", "--headless", "--no-remote", "--profile", profile,
                    "--remote-debugging-port=0", "about:blank"])
        port = self.port("Firefox's WebDriver BiDi port")
        self.socket = wait_for(lambda: self.connect(port), 60, "a connection to Firefox's WebDriver BiDi port")
        self.call("session.new", capabilities={})
        self.context = self.call("browsingContext.getTree")["contexts"][0]["context"]
        self.call("session.subscribe", events=["log.entryAdded", "network.beforeRequestSent"])

    @staticmethod
    def connect(port):
        try:
            return websocket.create_connection(f"ws://127.0.0.1:{port}/session", timeout=COMMAND_SECONDS,
                                               suppress_origin=True)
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
                           awaitPromise=True, resultOwnership="none", userActivation=True)
        if result.get("type") == "exception":
            raise RuntimeError(f"{expression}: {result['exceptionDetails'].get('text')}")
        return self.value(result["result"])

    @classmethod
    def value(cls, remote):
        """A value of WebDriver BiDi's serialisation as Python's."""
        kind, value = remote["type"], remote.get("value")
        if kind in ("undefined", "null"):
            return None
        if kind == "array":
            return [cls.value(item) for item in value]
        if kind == "object":
            return {key if isinstance(key, str) else cls.value(key): cls.value(item) for key, item in value}
        return value

    def type_key(self, key, code, shift=False):
        actions, presses = webdriver_keys(key, code, shift)
        self.call("input.performActions", context=self.context, actions=actions)
        return presses

    def resize(self, width, height):
        """The page's viewport at this size, in CSS pixels."""
        self.call("browsingContext.setViewport", context=self.context, viewport={"width": width, "height": height})


class WebKit(Browser):
    name = "webkit"

    def launch(self):
        self.start(["WebKitWebDriver", "--port=0", "--host=127.0.0.1"])
        self.address = f"http://127.0.0.1:{self.port('WebKitWebDriver')}"
        # WebKitGTK's own small browser, in the library's folder for the machine's architecture.
        binary = glob.glob("/usr/lib/*/webkit2gtk-4.1/MiniBrowser")[0]
        capabilities = {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {
            "binary": binary, "args": ["--automation"]}}}}
        self.session = self.request("POST", "/session", capabilities)["sessionId"]

    def request(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.address + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=COMMAND_SECONDS) as reply:
                return json.load(reply).get("value")
        except TimeoutError:
            raise TimeoutError(f"webkit: the reply to {method} {path} did not come within {COMMAND_SECONDS} s") from None
        except urllib.error.HTTPError as error:
            raise RuntimeError(f"webkit: {method} {path}: {error.read().decode(errors='replace')[:500]}") from None

    def open(self, url, preload=None):
        # The server that serves the page puts the preload at its top (pages.py).
        self.request("POST", f"/session/{self.session}/url", {"url": url})

    def evaluate(self, expression):
        # WebDriver waits for a promise to settle, as the other engines do.
        return self.request("POST", f"/session/{self.session}/execute/sync",
                            {"script": f"return ({expression});", "args": []})

    def type_key(self, key, code, shift=False):
        actions, presses = webdriver_keys(key, code, shift)
        self.request("POST", f"/session/{self.session}/actions", {"actions": actions})
        return presses

    def resize(self, width, height):
        """The browser's window at this size, in CSS pixels."""
        self.request("POST", f"/session/{self.session}/window/rect", {"width": width, "height": height})

    def close(self):
        try:
            if not Browser.hurry:
                self.request("DELETE", f"/session/{self.session}")
        except Exception:  # already gone: close() ends what is left
            pass
        super().close()


ENGINES = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}
