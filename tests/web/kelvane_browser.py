"""Drives the editor's web page in Debian's headless Chromium through the
DevTools protocol: serves the built site on 127.0.0.1, plays scripts of the
project's script language (click, type, key, shot, ...) into the page as real
DOM input on its canvas, and reads the maps folder through window.kelvane.

Used by the browser end-to-end test and by the browser's measurements."""

import base64
import functools
import http.server
import json
import os
import re
import shutil
import socketserver
import struct
import subprocess
import tempfile
import threading
import time

import websocket  # python3-websocket

# Without these Chromium tries to reach the network (updates, sync, field
# trials); on a machine without one that only slows it down.
CHROMIUM_FLAGS = [
    "--headless", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--no-first-run", "--disable-quic", "--no-default-browser-check",
    "--disable-default-apps", "--disable-extensions", "--mute-audio", "--hide-scrollbars",
]

WINDOW = (1100, 800)  # CSS pixels; the canvas lands at a whole-number scale


class BrowserError(Exception):
    pass


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"})

    def log_message(self, *args):
        pass


class Site:
    """The built page served on 127.0.0.1 at a port the system picks."""

    def __init__(self, folder):
        handler = functools.partial(_QuietHandler, directory=folder)
        socketserver.TCPServer.allow_reuse_address = True
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Chromium:
    """One headless Chromium with a fresh profile, reached over its DevTools socket."""

    def __init__(self, executable="chromium", log=None):
        self.profile = tempfile.mkdtemp(prefix="kelvane-chromium-")
        args = [executable] + CHROMIUM_FLAGS + [
            "--user-data-dir=" + self.profile, "--remote-debugging-port=0",
            "--window-size=%d,%d" % WINDOW, "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium refuses its sandbox to root
        self.log = open(log or os.devnull, "wb")
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 60
        while not (os.path.exists(port_file) and len(open(port_file).read().split()) >= 2):
            if self.process.poll() is not None:
                raise BrowserError("chromium ended at start with status %d" % self.process.returncode)
            if time.monotonic() > deadline:
                raise BrowserError("chromium did not open its DevTools port")
            time.sleep(0.05)
        port, path = open(port_file).read().split()[:2]
        self.socket = websocket.create_connection("ws://127.0.0.1:%s%s" % (port, path), timeout=120,
                                                  suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.dialog_answer = True
        self.dialogs = []

    def close(self):
        try:
            self.socket.close()
        except Exception:
            pass
        self.process.terminate()
        try:
            self.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def _send(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.socket.send(json.dumps(message))
        return self.next_id

    def _take(self, message):
        # A dialog (confirm, beforeunload) is answered at once, as a user would.
        if message.get("method") == "Page.javascriptDialogOpening":
            self.dialogs.append(message["params"])
            self._send("Page.handleJavaScriptDialog", {"accept": self.dialog_answer}, message.get("sessionId"))
        self.events.append(message)

    def call(self, method, session=None, **params):
        wanted = self._send(method, params, session)
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == wanted:
                if "error" in message:
                    raise BrowserError("%s: %s" % (method, message["error"].get("message")))
                return message.get("result", {})
            if "method" in message:
                self._take(message)

    def pump(self, seconds):
        """Takes events for a while (answers dialogs meanwhile)."""
        end = time.monotonic() + seconds
        self.socket.settimeout(max(seconds, 0.001))
        try:
            while time.monotonic() < end:
                self.socket.settimeout(max(end - time.monotonic(), 0.001))
                try:
                    message = json.loads(self.socket.recv())
                except websocket.WebSocketTimeoutException:
                    break
                if "method" in message:
                    self._take(message)
        finally:
            self.socket.settimeout(120)

    def new_page(self, download_dir=None, context=None):
        return Page(self, download_dir, context)

    def new_context(self):
        """A browser context (a profile's storage) for tabs that share it."""
        return self.call("Target.createBrowserContext")["browserContextId"]

    def dispose_context(self, context):
        self.call("Target.disposeBrowserContext", browserContextId=context)


class Page:
    """A tab in its own browser context (storage of its own, empty at first),
    or one more tab of a context that others share. Each has a window of its
    own: every tab is visible, and headless Chromium refuses a tab without one
    ("no browser is open") once the windows of another context have closed."""

    def __init__(self, browser, download_dir=None, context=None):
        self.browser = browser
        self.own_context = context is None
        self.context = browser.new_context() if context is None else context
        target = browser.call("Target.createTarget", url="about:blank", browserContextId=self.context,
                              newWindow=True)
        self.target = target["targetId"]
        self.session = browser.call("Target.attachToTarget", targetId=self.target, flatten=True)["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Emulation.setDeviceMetricsOverride", width=WINDOW[0], height=WINDOW[1], deviceScaleFactor=1,
                  mobile=False)
        if download_dir:
            browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=download_dir,
                         browserContextId=self.context, eventsEnabled=True)
        self.pointer = (320, 100)  # where the mouse driver starts, in driver units
        self.inputs = 0

    def call(self, method, **params):
        return self.browser.call(method, self.session, **params)

    def close(self):
        self.browser.call("Target.closeTarget", targetId=self.target)
        if self.own_context:
            self.browser.dispose_context(self.context)

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=await_promise)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise BrowserError("in the page: %s" % text)
        return result["result"].get("value")

    def wait_for(self, expression, what, timeout=60):
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(expression)
            except BrowserError as e:  # a page on its way (navigating, loading)
                value, last = None, e
            else:
                last = None
            if value:
                return value
            if time.monotonic() > deadline:
                raise BrowserError("timed out waiting for %s%s" % (what, " (%s)" % last if last else ""))
            self.browser.pump(0.01)

    def open(self, url):
        self.call("Page.navigate", url=url)
        self.inputs = 0
        self.pointer = (320, 100)
        self.wait_for("window.kelvane !== undefined && kelvane.firstFrameMs > 0", "the first frame")
        self.wait_idle()

    def reload(self):
        self.call("Page.reload", ignoreCache=True)
        self.browser.pump(0.2)  # the beforeunload question, answered
        self.inputs = 0
        self.pointer = (320, 100)
        self.wait_for("document.readyState === 'complete' && window.kelvane !== undefined && "
                      "kelvane.firstFrameMs > 0", "the first frame after reloading")
        self.wait_idle()

    def wait_idle(self, timeout=60):
        """Until the program has taken every input sent and sleeps with nothing queued."""
        self.wait_for("kelvane.ended !== null || (kelvane.inputEvents >= %d && kelvane.waiting)" % self.inputs,
                      "the program to become idle", timeout)

    # ---- input, as real DOM events on the canvas ----

    def canvas_rect(self):
        return self.evaluate("(function(){var r=document.getElementById('screen').getBoundingClientRect();"
                             "return [r.left, r.top, r.width, r.height];})()")

    def page_point(self, driver_x, driver_y):
        """The page point whose pixel the window geometry maps to this driver position."""
        if driver_x % 2:
            raise BrowserError("driver x %d is odd: a pointer on the page gives even positions only" % driver_x)
        left, top, width, height = self.canvas_rect()
        sx, sy = width / 320.0, height / 200.0
        return (left + (driver_x // 2) * sx + sx / 2.0, top + driver_y * sy + sy / 2.0)

    def _mouse(self, kind, x, y, button="none", buttons=0, modifiers=0):
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button, buttons=buttons, clickCount=1,
                  modifiers=modifiers)

    def move(self, driver_x, driver_y, buttons=0, modifiers=0):
        x, y = self.page_point(driver_x, driver_y)
        self._mouse("mouseMoved", x, y, "left" if buttons else "none", buttons, modifiers)
        self.pointer = (driver_x, driver_y)
        self.inputs += 1

    def drag(self, x1, y1, x2, y2, modifiers=0):
        """As kelvane-headless drags: the press at the start, a move to each
        further pixel of the line, the release at the end, each once the
        program is idle."""
        path = line_pixels(x1, y1, x2, y2)
        x, y = self.page_point(2 * x1, y1)
        self._mouse("mousePressed", x, y, "left", 1, modifiers)
        self.inputs += 1
        for px, py in path[1:]:
            self.wait_idle()
            self.move(2 * px, py, 1, modifiers)
        self.wait_idle()
        x, y = self.page_point(2 * x2, y2)
        self._mouse("mouseReleased", x, y, "left", 0, modifiers)
        self.pointer = (2 * x2, y2)
        self.inputs += 1

    def wheel(self, notches, modifiers=0):
        x, y = self.page_point(*self.pointer)
        self.call("Input.dispatchMouseEvent", type="mouseWheel", x=x, y=y, deltaX=0, deltaY=100 * notches,
                  modifiers=modifiers)
        self.inputs += 1

    def press(self, button, driver_x=None, driver_y=None, modifiers=0):
        if driver_x is None:
            driver_x, driver_y = self.pointer
        x, y = self.page_point(driver_x, driver_y)
        mask = {"left": 1, "right": 2, "middle": 4}[button]
        self._mouse("mousePressed", x, y, button, mask, modifiers)
        self._mouse("mouseReleased", x, y, button, 0, modifiers)
        self.pointer = (driver_x, driver_y)
        self.inputs += 2  # the press and the release

    NAMED_KEYS = {13: ("Enter", 13, "\r"), 27: ("Escape", 27, ""), 8: ("Backspace", 8, "")}
    EXTENDED_KEYS = {72: ("ArrowUp", 38), 75: ("ArrowLeft", 37), 77: ("ArrowRight", 39), 80: ("ArrowDown", 40),
                     71: ("Home", 36), 79: ("End", 35), 83: ("Delete", 46), 59: ("F1", 112)}

    def key_bytes(self, data):
        """Types the key buffer bytes as the keys that give them."""
        i = 0
        while i < len(data):
            b = data[i]
            if b == 0 and i + 1 < len(data) and data[i + 1] in self.EXTENDED_KEYS:
                name, code = self.EXTENDED_KEYS[data[i + 1]]
                self.call("Input.dispatchKeyEvent", type="rawKeyDown", key=name, code=name, windowsVirtualKeyCode=code)
                self.call("Input.dispatchKeyEvent", type="keyUp", key=name, code=name, windowsVirtualKeyCode=code)
                self.inputs += 2
                i += 2
                continue
            if b in self.NAMED_KEYS:
                name, code, text = self.NAMED_KEYS[b]
                down = dict(type="keyDown" if text else "rawKeyDown", key=name, code=name, windowsVirtualKeyCode=code)
                if text:
                    down["text"] = text
                self.call("Input.dispatchKeyEvent", **down)
                self.call("Input.dispatchKeyEvent", type="keyUp", key=name, code=name, windowsVirtualKeyCode=code)
            elif 1 <= b <= 26:
                letter = chr(96 + b)
                self.call("Input.dispatchKeyEvent", type="rawKeyDown", key=letter, code="Key" + letter.upper(),
                          windowsVirtualKeyCode=ord(letter.upper()), modifiers=2)
                self.call("Input.dispatchKeyEvent", type="keyUp", key=letter, code="Key" + letter.upper(),
                          windowsVirtualKeyCode=ord(letter.upper()), modifiers=2)
            elif 32 <= b < 127:
                ch = chr(b)
                self.call("Input.dispatchKeyEvent", type="keyDown", key=ch, text=ch, unmodifiedText=ch)
                self.call("Input.dispatchKeyEvent", type="keyUp", key=ch)
            else:
                raise BrowserError("key code %d has no key on a keyboard" % b)
            self.inputs += 1
            i += 1

    def screenshot_png(self):
        url = self.evaluate("kelvane.screenshot()")
        prefix = "data:image/png;base64,"
        if not url.startswith(prefix):
            raise BrowserError("screenshot() gave no PNG data URL")
        return base64.b64decode(url[len(prefix):])

    def files(self):
        """The maps folder: name -> bytes."""
        listing = self.evaluate(
            "(function(){var o={};kelvane.listFiles().forEach(function(n){var b=kelvane.readFile(n),s='';"
            "for(var i=0;i<b.length;i++)s+=String.fromCharCode(b[i]);o[n]=btoa(s);});return o;})()")
        return {name: base64.b64decode(data) for name, data in listing.items()}

    # ---- scripts ----

    def play(self, script, shot_dir):
        """Plays a script as kelvane-headless would: each command once the program is idle."""
        for number, line in enumerate(script.splitlines(), 1):
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            self.wait_idle()
            if self.evaluate("kelvane.ended") is not None:
                return number
            modifiers = 0
            while words[0] in ("shift", "ctrl", "alt"):  # held during the command (DevTools: 8 shift, 2 ctrl, 1 alt)
                modifiers |= {"shift": 8, "ctrl": 2, "alt": 1}[words[0]]
                words = words[1:]
            op = words[0]
            try:
                if op in ("click", "rclick", "mclick"):
                    button = {"click": "left", "rclick": "right", "mclick": "middle"}[op]
                    self.press(button, int(words[1]) * 2, int(words[2]), modifiers)
                elif op == "mouse":
                    self.move(int(words[1]), int(words[2]))
                elif op == "press":
                    self.press(words[1], modifiers=modifiers)
                elif op == "wheel":
                    self.wheel({"up": -1, "down": 1}[words[1]], modifiers)
                elif op == "drag":
                    self.drag(*(int(w) for w in words[1:5]), modifiers=modifiers)
                elif op == "type":
                    body = line.lstrip()[4:]
                    self.key_bytes((body[1:] if body else body).encode("ascii"))
                elif op == "key":
                    names = {"enter": [13], "esc": [27], "backspace": [8], "left": [0, 75], "right": [0, 77],
                             "up": [0, 72], "down": [0, 80], "home": [0, 71], "end": [0, 79], "delete": [0, 83],
                             "f1": [0, 59]}
                    if re.fullmatch(r"ctrl\+[a-zA-Z]", words[1]):
                        self.key_bytes(bytes([ord(words[1][5].lower()) - 96]))
                    else:
                        self.key_bytes(bytes(names[words[1]] if words[1] in names else [int(words[1])]))
                elif op == "shot":
                    name = line.split(None, 1)[1].strip()
                    with open(os.path.join(shot_dir, name), "wb") as f:
                        f.write(self.screenshot_png())
                else:
                    raise BrowserError("the browser driver does not know '%s'" % op)
            except (IndexError, ValueError, KeyError):
                raise BrowserError("line %d: cannot read '%s'" % (number, line))
        self.wait_idle()
        return 0


def button_centre(data_dir, file, i):
    """The centre of button i (1-based) of a .but file: a 7-byte header, then
    4 x N little-endian words column by column (left, top, right, bottom)."""
    raw = open(os.path.join(data_dir, file), "rb").read()
    n = (len(raw) - 7) // 8
    w = struct.unpack("<%dh" % (4 * n), raw[7:7 + 8 * n])
    if not 1 <= i <= n:
        raise ValueError("no button %d in %s" % (i, file))
    return (w[i - 1] + w[2 * n + i - 1]) // 2, (w[n + i - 1] + w[3 * n + i - 1]) // 2


def expand_buttons(script, data_dir):
    """Replaces "@FILE:N" in a script by the centre of button N of that .but file."""
    def centre(m):
        return "%d %d" % button_centre(data_dir, m.group(1), int(m.group(2)))
    return re.sub(r"@([a-z0-9]+\.but):(\d+)", centre, script)


def line_pixels(x1, y1, x2, y2):
    """The screen pixels of the straight line, as kelvane-headless's drag visits them."""
    points = []
    dx, dy = abs(x2 - x1), -abs(y2 - y1)
    sx, sy = (1 if x1 < x2 else -1), (1 if y1 < y2 else -1)
    err = dx + dy
    while True:
        points.append((x1, y1))
        if (x1, y1) == (x2, y2):
            return points
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x1 += sx
        if e2 <= dx:
            err += dx
            y1 += sy
