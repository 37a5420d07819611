"""Drives the editor's web page in Debian's headless Firefox ESR through its
WebDriver BiDi remote agent (python3-websocket), as kelvane_browser.py drives
Chromium over DevTools: the same scripts of the script language, played as
real pointer and key input on the canvas, and the maps folder read through
window.kelvane.

Firefox runs with a fresh profile of its own and opens its agent on a port the
system picks (--remote-debugging-port 0), named in WebDriverBiDiServer.json in
the profile; the socket is reached without an Origin header, which the agent
refuses from pages."""

import json
import os
import shutil
import subprocess
import tempfile
import time

import websocket  # python3-websocket

import kelvane_browser as kb

# A profile that reaches for nothing on the network and asks nothing at start.
# The agent's own recommended preferences quieten the rest; the page's
# beforeunload question stays on (they turn it off), since it is under test.
USER_PREFS = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "app.normandy.enabled": False,
    "messaging-system.rsexperimentloader.enabled": False,
    "browser.safebrowsing.update.enabled": False,
    "network.connectivity-service.enabled": False,
    "network.captive-portal-service.enabled": False,
    "dom.disable_beforeunload": False,
}

# WebDriver's key values for the keys the editor reads.
KEY = {"enter": "\ue007", "escape": "\ue00c", "backspace": "\ue003", "left": "\ue012", "up": "\ue013",
       "right": "\ue014", "down": "\ue015", "home": "\ue011", "end": "\ue010", "delete": "\ue017", "f1": "\ue031",
       "shift": "\ue008", "control": "\ue009", "alt": "\ue00a"}
EXTENDED = {72: "up", 75: "left", 77: "right", 80: "down", 71: "home", 79: "end", 83: "delete", 59: "f1"}
NAMED = {13: "enter", 27: "escape", 8: "backspace"}
# kelvane_browser's modifier bits (DevTools': 8 Shift, 2 Ctrl, 1 Alt) to keys
MODIFIER_KEYS = ((8, "shift"), (2, "control"), (1, "alt"))


class Firefox:
    """One headless Firefox with a fresh profile and one BiDi session."""

    def __init__(self, executable="firefox-esr", log=None):
        self.profile = tempfile.mkdtemp(prefix="kelvane-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for name, value in USER_PREFS.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        env = dict(os.environ, MOZ_CRASHREPORTER_DISABLE="1", MOZ_HEADLESS="1")
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        self.log = open(log or os.devnull, "wb")
        self.process = subprocess.Popen(
            [executable, "--headless", "--remote-debugging-port", "0", "--profile", self.profile, "--no-remote",
             "about:blank"], stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log, env=env)
        server_file = os.path.join(self.profile, "WebDriverBiDiServer.json")
        deadline = time.monotonic() + 90
        port = None
        while port is None:
            if self.process.poll() is not None:
                raise kb.BrowserError("firefox ended at start with status %d" % self.process.returncode)
            if time.monotonic() > deadline:
                raise kb.BrowserError("firefox did not open its WebDriver BiDi port")
            try:
                port = json.load(open(server_file))["ws_port"]
            except (OSError, ValueError, KeyError):
                time.sleep(0.05)
        self.socket = websocket.create_connection("ws://127.0.0.1:%d/session" % port, timeout=120,
                                                  suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.dialogs = []          # the prompts the pages opened (beforeunload, confirm, ...)
        self.dialog_answer = True
        # prompts are left open for _take to answer, as dialog_answer says
        self.call("session.new", capabilities={"alwaysMatch": {"unhandledPromptBehavior": {"default": "ignore"}}})
        self.call("session.subscribe", events=["browsingContext.userPromptOpened", "log.entryAdded"])

    def close(self):
        try:
            self.call("session.end")
        except Exception:
            pass
        try:
            self.socket.close()
        except Exception:
            pass
        self.process.terminate()
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def _take(self, message):
        # A prompt (beforeunload, confirm) is answered at once, as a user would.
        if message.get("method") == "browsingContext.userPromptOpened":
            params = message["params"]
            self.dialogs.append(params)
            self._send("browsingContext.handleUserPrompt", {"context": params["context"],
                                                            "accept": self.dialog_answer})
        self.events.append(message)

    def _send(self, method, params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        return self.next_id

    def call(self, method, **params):
        wanted = self._send(method, params)
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == wanted:
                if message.get("type") == "error":
                    raise kb.BrowserError("%s: %s: %s" % (method, message.get("error"), message.get("message")))
                return message.get("result", {})
            if message.get("type") == "event":
                self._take(message)

    def pump(self, seconds):
        """Takes events for a while (answers prompts meanwhile)."""
        end = time.monotonic() + seconds
        try:
            while time.monotonic() < end:
                self.socket.settimeout(max(end - time.monotonic(), 0.001))
                try:
                    message = json.loads(self.socket.recv())
                except websocket.WebSocketTimeoutException:
                    break
                if message.get("type") == "event":
                    self._take(message)
        finally:
            self.socket.settimeout(120)

    def console_errors(self):
        return [e["params"].get("text") for e in self.events
                if e.get("method") == "log.entryAdded" and e["params"].get("level") == "error"]

    def new_page(self):
        return Page(self)


class Page(kb.Page):
    """A tab in a user context of its own (storage of its own, empty at
    first), at the window size of kelvane_browser. The script player, the
    button places and wait_idle are kelvane_browser's; the input goes through
    input.performActions."""

    def __init__(self, browser):
        self.browser = browser
        self.user_context = browser.call("browser.createUserContext")["userContext"]
        self.context = browser.call("browsingContext.create", type="tab",
                                    userContext=self.user_context)["context"]
        browser.call("browsingContext.setViewport", context=self.context,
                     viewport={"width": kb.WINDOW[0], "height": kb.WINDOW[1]}, devicePixelRatio=1)
        self.pointer = (320, 100)
        self.at = None  # where the mouse is, in page pixels
        self.inputs = 0

    def close(self):
        self.browser.call("browsingContext.close", context=self.context, promptUnload=False)
        self.browser.call("browser.removeUserContext", userContext=self.user_context)

    def evaluate(self, expression, await_promise=False):
        """The value of a JavaScript expression, through JSON (undefined: None)."""
        if await_promise:
            source = "Promise.resolve((%s)).then(function(v) { return JSON.stringify(v); })" % expression
        else:
            source = "JSON.stringify((%s))" % expression
        result = self.browser.call("script.evaluate", expression=source, target={"context": self.context},
                                   awaitPromise=await_promise)
        if result.get("type") == "exception":
            details = result.get("exceptionDetails", {})
            raise kb.BrowserError("in the page: %s" % details.get("text"))
        value = result["result"]
        return json.loads(value["value"]) if value.get("type") == "string" else None

    def open(self, url):
        self.browser.call("browsingContext.navigate", context=self.context, url=url, wait="complete")
        self._started()

    def reload(self):
        self.browser.call("browsingContext.reload", context=self.context, wait="complete")
        self._started()

    def _started(self):
        # the mouse stays where it was (self.at): the tab's input state outlives its page
        self.inputs = 0
        self.pointer = (320, 100)
        self.wait_for("document.readyState === 'complete' && window.kelvane !== undefined && "
                      "kelvane.firstFrameMs > 0", "the first frame")
        self.wait_idle()

    # ---- input ----

    def _actions(self, *sources):
        self.browser.call("input.performActions", context=self.context, actions=list(sources))

    def _modifiers(self, modifiers, down):
        keys = [KEY[name] for bit, name in MODIFIER_KEYS if modifiers & bit]
        if keys:
            self._actions({"type": "key", "id": "keyboard", "actions": [
                {"type": "keyDown" if down else "keyUp", "value": k} for k in keys]})

    def _move_to(self, x, y):
        """The pointer move to page point (x, y); counts the event it gives."""
        at = (int(x), int(y))
        move = {"type": "pointerMove", "x": at[0], "y": at[1], "origin": "viewport"}
        if at != self.at:
            self.inputs += 1  # a move to where the pointer is gives no event
        self.at = at
        return move

    def _pointer(self, *actions):
        self._actions({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                       "actions": list(actions)})

    def move(self, driver_x, driver_y, buttons=0, modifiers=0):
        self._modifiers(modifiers, True)
        self._pointer(self._move_to(*self.page_point(driver_x, driver_y)))
        self._modifiers(modifiers, False)
        self.pointer = (driver_x, driver_y)

    def press(self, button, driver_x=None, driver_y=None, modifiers=0):
        if driver_x is None:
            driver_x, driver_y = self.pointer
        number = {"left": 0, "middle": 1, "right": 2}[button]
        self._modifiers(modifiers, True)
        self._pointer(self._move_to(*self.page_point(driver_x, driver_y)),
                      {"type": "pointerDown", "button": number}, {"type": "pointerUp", "button": number})
        self._modifiers(modifiers, False)
        self.pointer = (driver_x, driver_y)
        self.inputs += 2

    def drag(self, x1, y1, x2, y2, modifiers=0):
        path = kb.line_pixels(x1, y1, x2, y2)
        self._modifiers(modifiers, True)
        self._pointer(self._move_to(*self.page_point(2 * x1, y1)), {"type": "pointerDown", "button": 0})
        self.inputs += 1
        for px, py in path[1:]:
            self.wait_idle()
            self._pointer(self._move_to(*self.page_point(2 * px, py)))
        self.wait_idle()
        self._pointer({"type": "pointerUp", "button": 0})
        self._modifiers(modifiers, False)
        self.pointer = (2 * x2, y2)
        self.inputs += 1

    def wheel(self, notches, modifiers=0):
        x, y = self.page_point(*self.pointer)
        self._modifiers(modifiers, True)
        self._actions({"type": "wheel", "id": "wheel", "actions": [
            {"type": "scroll", "x": int(x), "y": int(y), "deltaX": 0, "deltaY": 100 * notches, "origin": "viewport"}]})
        self._modifiers(modifiers, False)
        self.inputs += 1

    def _keys(self, *values):
        actions = []
        for v in values:
            actions.append({"type": "keyDown", "value": v})
        for v in reversed(values):
            actions.append({"type": "keyUp", "value": v})
        self._actions({"type": "key", "id": "keyboard", "actions": actions})

    def key_bytes(self, data):
        """Types the key buffer bytes as the keys that give them."""
        i = 0
        while i < len(data):
            b = data[i]
            if b == 0 and i + 1 < len(data) and data[i + 1] in EXTENDED:
                self._keys(KEY[EXTENDED[data[i + 1]]])
                i += 2
            elif b in NAMED:
                self._keys(KEY[NAMED[b]])
                i += 1
            elif 1 <= b <= 26:
                self._keys(KEY["control"], chr(96 + b))
                i += 1
            elif 32 <= b < 127:
                self._keys(chr(b))
                i += 1
            else:
                raise kb.BrowserError("key code %d has no key on a keyboard" % b)
            self.inputs += 1
