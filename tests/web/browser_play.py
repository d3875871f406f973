#!/usr/bin/python3
"""The browser build's page in headless Chromium with software WebGL, driven over the DevTools protocol
on 127.0.0.1 as a phone's fingers would: touches play from the main menu into level 0 (the level
selection's first level), put its controls overlay away and take out its first guard with three fingers
at once, and after a page reload the saved progress is still there.

    tests/web/browser_play.py SITE           (SITE: the folder tools/web --build-only made)

Runs Debian's python3 (python3-websocket) and chromium. Everything listens on the loopback address only.
"""
import argparse
import base64
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

import websocket

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WIDTH, HEIGHT = 1280, 720
REFERENCE = (1920.0, 1080.0)  # the interface's reference canvas, origin bottom left
# From level 0's start pose the left guard's chest is 34 page pixels left and 8 down of a look drag's
# start (as tests/front/window_play.py aims in its window of the same size).
LOOK_PAD = (900, 200)
TO_LEFT_GUARD = (-34, 8)


class Failure(Exception):
    pass


def button_centre(scene, path, kind="Button"):
    """The centre of a button (or another control of kind) of a shipped scene, in the page's pixels
    (origin top left)."""
    with open(os.path.join(ROOT, "assets", "scenes", scene + ".json")) as f:
        objects = json.load(f)["objects"]
    parts = path.split("/")

    def find(nodes, depth):
        for node in nodes:
            if node.get("name") != parts[depth]:
                continue
            if depth + 1 == len(parts):
                return node
            found = find(node.get("children", []), depth + 1)
            if found:
                return found
        return None

    node = find(objects, 0)
    if not node:
        raise Failure(f"{scene} has no {path}")
    rect = next(c["fields"]["rect"] for c in node["components"] if c["type"] == kind)
    x = (rect["x"] + rect["width"] / 2) * WIDTH / REFERENCE[0]
    y = (REFERENCE[1] - rect["y"] - rect["height"] / 2) * HEIGHT / REFERENCE[1]
    return x, y


class Page:
    """One page of a Chromium driven over its DevTools socket; console lines are kept as they come."""

    def __init__(self, browser_socket):
        self.ws = websocket.create_connection(browser_socket, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.console = []
        self.session = None
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.call("Runtime.enable")
        self.call("Page.enable")
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": False})
        self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def call(self, method, params=None, timeout=60):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if self.session:
            message["sessionId"] = self.session
        self.ws.send(json.dumps(message))
        deadline = time.time() + timeout
        while time.time() < deadline:
            reply = json.loads(self.ws.recv())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise Failure(f"{method}: {reply['error']}")
                return reply.get("result", {})
            self.event(reply)
        raise Failure(f"{method}: no answer")

    def event(self, message):
        if message.get("method") == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in message["params"]["args"])
            self.console.append(text)
        elif message.get("method") == "Runtime.exceptionThrown":
            self.console.append("exception: " + json.dumps(message["params"]["exceptionDetails"])[:400])

    def pump(self, seconds):
        """Takes the events that come in the next seconds."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            self.ws.settimeout(max(0.05, deadline - time.time()))
            try:
                self.event(json.loads(self.ws.recv()))
            except websocket.WebSocketTimeoutException:
                pass
        self.ws.settimeout(60)

    def wait_for_line(self, pattern, seconds, since=0):
        deadline = time.time() + seconds
        while time.time() < deadline:
            for line in self.console[since:]:
                if re.search(pattern, line):
                    return line
            self.pump(0.25)
        raise Failure(f"no console line like {pattern!r} within {seconds} s; the last lines:\n  " +
                      "\n  ".join(self.console[-25:]))

    def evaluate(self, expression, timeout=60):
        result = self.call("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                "returnByValue": True}, timeout)
        if "exceptionDetails" in result:
            raise Failure(f"{expression[:60]}...: {result['exceptionDetails']}")
        return result["result"].get("value")

    def fingers(self, kind, down):
        """One touch event: kind touchStart, touchMove or touchEnd, down {finger: (x, y)} the fingers on
        the screen after it (Chromium presses, moves and lifts each one that changed)."""
        points = [{"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1} for i, (x, y) in down.items()]
        self.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})
        self.pump(0.15)

    def touch(self, x, y, finger=0):
        point = [{"x": x, "y": y, "id": finger, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
        self.pump(0.15)
        self.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        self.pump(0.15)


def advertisement_up(page):
    """Whether a full-screen advertisement (which takes every touch while it is up) is showing."""
    lines = [i for i, line in enumerate(page.console) if "front: full-screen advertisement" in line]
    return bool(lines) and page.console[lines[-1]].endswith("up")


def first_fight(page, mark):
    """The level's first moments on a phone: a touch puts the controls overlay away, one closes the
    briefing, then three fingers at once: the joystick held, the look pad dragged onto the left guard,
    and Fire held until he falls."""
    page.wait_for_line(r"front: controls overlay up", 30, mark)
    deadline = time.time() + 30
    while advertisement_up(page) and time.time() < deadline:
        page.pump(0.5)
    mark = len(page.console)
    page.touch(WIDTH / 2, HEIGHT / 2)
    page.wait_for_line(r"front: controls overlay put away", 10, mark)
    page.pump(0.5)
    page.touch(*button_centre("RuinsGame", "Canvas/Objective/Close"))
    page.pump(1.0)
    joystick = button_centre("RuinsGame", "Canvas/HUD/Joystick", "Joystick")
    aimed = (LOOK_PAD[0] + TO_LEFT_GUARD[0], LOOK_PAD[1] + TO_LEFT_GUARD[1])
    fire = button_centre("RuinsGame", "Canvas/HUD/Fire")
    page.fingers("touchStart", {0: joystick})
    page.fingers("touchStart", {0: joystick, 1: LOOK_PAD})
    page.fingers("touchMove", {0: joystick, 1: aimed})
    page.fingers("touchStart", {0: joystick, 1: aimed, 2: fire})
    try:
        page.wait_for_line(r"^kilss  =1$", 60, mark)
    finally:
        page.fingers("touchEnd", {})
    print("web: a touch put the controls overlay away; with the joystick held, the look pad and Fire "
          "together took out the first guard")


def start_server(site):
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "web_server.py"), "--root", site,
                               "--port", "0", "--quiet"], stdout=subprocess.PIPE, text=True)
    line = server.stdout.readline()
    match = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
    if not match:
        server.kill()
        raise Failure(f"the page server did not start: {line!r}")
    return server, int(match.group(1))


def start_chromium(profile):
    flags = ["--headless=new", "--disable-gpu", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
             "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
             "--no-default-browser-check", "--disable-background-timer-throttling",
             "--disable-renderer-backgrounding", "--disable-backgrounding-occluded-windows",
             "--autoplay-policy=no-user-gesture-required", f"--window-size={WIDTH},{HEIGHT}",
             f"--user-data-dir={profile}", "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0"]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox
    browser = subprocess.Popen(["chromium", *flags, "about:blank"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True)
    deadline = time.time() + 60
    while time.time() < deadline:
        line = browser.stderr.readline()
        match = re.search(r"DevTools listening on (ws://\S+)", line)
        if match:
            return browser, match.group(1)
        if not line and browser.poll() is not None:
            break
    browser.kill()
    raise Failure("chromium did not open its DevTools socket")


def saved_progress(page, workdir):
    """The store's files as the page sees them, read into a SQLite of our own: {key: value}."""
    files = page.evaluate("""(() => {
        const folder = '/saves/Mission_Shooter';  // the product's name as a folder name
        const out = {};
        let names = [];
        try { names = FS.readdir(folder); } catch (e) { return out; }
        for (const name of names) {
            if (!name.startsWith('prefs.sqlite')) continue;
            const bytes = FS.readFile(folder + '/' + name);
            let text = '';
            for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
            out[name] = btoa(text);
        }
        return out;
    })()""")
    if "prefs.sqlite" not in files:
        return {}
    copy = tempfile.mkdtemp(dir=workdir)
    for name, data in files.items():
        with open(os.path.join(copy, name), "wb") as f:
            f.write(base64.b64decode(data))
    db = sqlite3.connect(os.path.join(copy, "prefs.sqlite"))
    try:
        return dict(db.execute("SELECT key, value FROM prefs"))
    finally:
        db.close()


def play(site, workdir):
    server, port = start_server(site)
    browser, socket_url = start_chromium(os.path.join(workdir, "profile"))
    try:
        page = Page(socket_url)
        url = f"http://127.0.0.1:{port}/index.html"
        page.call("Page.navigate", {"url": url})
        page.wait_for_line(r'scene "MainMenu" loaded', 120)
        if page.evaluate("crossOriginIsolated") is not True:
            raise Failure("the page is not isolated across origins: its threads cannot start")

        # The menus fade in, slowly on a busy machine: a finger that came too early tries again.
        mark = len(page.console)
        for attempt in range(3):
            page.pump(3.0)
            page.touch(*button_centre("MainMenu", "Canvas/MainMenu/Levels"))
            page.pump(3.0)
            page.touch(*button_centre("MainMenu", "Canvas/LevelSelection/LevelParent/Level1"))
            try:
                page.wait_for_line(r'scene "Loading 1" loaded', 10, mark)
                break
            except Failure:
                if attempt == 2:
                    raise
        page.wait_for_line(r'scene "RuinsGame" loaded', 120, mark)
        first_fight(page, mark)
        page.pump(3.0)  # the fight's writes are committed and saved to the browser's storage
        before = saved_progress(page, workdir)
        if before.get("Tutorial") != "NotDone" or before.get("SelectedLevel") != 0:
            raise Failure(f"level 0 did not start as saved progress shows: {before}")
        print("web: touches played from the main menu into level 0 "
              f"(SelectedLevel {before['SelectedLevel']}, Tutorial {before['Tutorial']})")

        mark = len(page.console)
        page.call("Page.reload", {"ignoreCache": False})
        page.wait_for_line(r'scene "MainMenu" loaded', 120, mark)
        after = saved_progress(page, workdir)
        lost = {k: v for k, v in before.items() if after.get(k) != v}
        if lost:
            raise Failure(f"a page reload lost saved progress: {lost} (after the reload: {after})")
        print(f"web: a page reload kept the saved progress ({len(after)} keys)")
        errors = [line for line in page.console if line.startswith("exception:") or "plays silent" in line]
        if errors:
            raise Failure("the page threw or could not play a clip: " + "\n".join(errors[:5]))
    finally:
        browser.kill()
        server.kill()
        browser.wait()
        server.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("site")
    args = parser.parse_args()
    workdir = tempfile.mkdtemp(prefix="browser-play-")
    try:
        play(os.path.abspath(args.site), workdir)
    except Failure as failure:
        print(f"web: {failure}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
