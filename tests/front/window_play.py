#!/usr/bin/env python3
"""Plays the game in its window as a person does, through real X input events only (the XTest
extension, by xdotool): mouse clicks and drags, keys held and tapped. The game's state is read only to
check, never to steer: the log lines it writes and the saved progress once it has closed.

    window_play.py GAME won       from launch: main menu, Play, the cut scene, "Loading 1", level 0 won
                                  (with a pause and a resume on the way), the win panel's Next back to
                                  level selection
    window_play.py GAME replayed  level 0 lost by shooting the civilian, replayed, a guard taken out

Run it in an X display (xvfb-run -a -s "-screen 0 1280x720x24"); the window is 1280 x 720, so a window
pixel is 1.5 pixels of the game's 1920 x 1080 canvas. Every wait is on a log line with a time limit, so
a slow machine only makes it slower.
"""
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

# Window pixels of the controls and look drags used below (canvas / 1.5, y from the top).
PLAY_BUTTON = (640, 285)
SKIP_FLIGHT = (977, 53)
FIRE_BUTTON = (1140, 540)
LOOK_PAD = (900, 200)          # an empty spot on the right half
# From the level's start pose (facing the gate): the left guard's chest 15.3 degrees left and 3.6 down,
# and from there the right guard 31.95 degrees right (0.45 degrees a window pixel at the default look
# sensitivity). Shots at the one do not land near the other, so the second stands until he is shot.
TO_LEFT_GUARD = (-34, 8)
TO_RIGHT_GUARD = (71, 0)
LEVEL_2_BUTTON = (333, 187)    # on level selection, clear of its label


class Failure(Exception):
    pass


class Game:
    def __init__(self, executable, args, workdir):
        self.log_path = os.path.join(workdir, "game.log")
        self.prefs = os.path.join(workdir, "progress.db")
        env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="x11",
                   XDG_DATA_HOME=os.path.join(workdir, "data"))
        self.log_file = open(self.log_path, "wb")
        self.process = subprocess.Popen([executable, "--prefs", self.prefs] + args, stdout=self.log_file,
                                        stderr=subprocess.STDOUT, env=env)
        self.read_to = 0
        self.window = run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Mission Shooter"],
                          timeout=60).split()[0]
        run(["xdotool", "windowfocus", "--sync", self.window])

    def text(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def wait(self, pattern, seconds, while_waiting=None):
        """Waits for a log line matching pattern written after the last one waited for; runs
        while_waiting (a player's repeated tap) between looks."""
        deadline = time.monotonic() + seconds
        expression = re.compile(pattern, re.M)
        while True:
            text = self.text()
            match = expression.search(text, self.read_to)
            if match:
                self.read_to = match.end()
                return match
            if self.process.poll() is not None:
                raise Failure(f"the game ended (exit {self.process.returncode}) before the line {pattern!r}")
            if time.monotonic() > deadline:
                raise Failure(f"no line {pattern!r} within {seconds} s; the log ends:\n" + text[-3000:])
            if while_waiting:
                while_waiting()
            time.sleep(0.25)

    def wait_for_no_advertisement(self, seconds=30):
        """A full-screen advertisement takes every touch and key while it is up: wait for it to close."""
        text = self.text()
        if text.rfind("front: full-screen advertisement up") > text.rfind("front: full-screen advertisement closed"):
            self.read_to = max(self.read_to, text.rfind("front: full-screen advertisement up"))
            self.wait(r"^front: full-screen advertisement closed$", seconds)

    def click(self, at, hold=0.05):
        xdo("mousemove", "--window", self.window, str(at[0]), str(at[1]))
        xdo("mousedown", "1")
        time.sleep(hold)
        xdo("mouseup", "1")

    def drag(self, at, by):
        """A finger's drag on the look pad: down, one move, up."""
        xdo("mousemove", "--window", self.window, str(at[0]), str(at[1]))
        xdo("mousedown", "1")
        time.sleep(0.1)
        xdo("mousemove", "--window", self.window, str(at[0] + by[0]), str(at[1] + by[1]))
        time.sleep(0.1)
        xdo("mouseup", "1")
        time.sleep(0.1)

    def key(self, name):
        xdo("key", name)

    def screenshot(self):
        """F12's picture of the window, as (width, height, rgba rows)."""
        self.key("F12")
        path = self.wait(r"^front: screenshot saved to (.*\.png)$", 20).group(1)
        return read_png(path)

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
        self.log_file.close()


def run(command, timeout=30):
    return subprocess.run(command, check=True, capture_output=True, text=True, timeout=timeout).stdout


def xdo(*args):
    run(["xdotool"] + list(args))


def read_png(path):
    """An 8-bit RGB or RGBA PNG as written by the game's screenshots."""
    data = open(path, "rb").read()
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            channels = {2: 3, 6: 4}[colour]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1: line[i] = (line[i] + left) & 255
            elif kind == 2: line[i] = (line[i] + up) & 255
            elif kind == 3: line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def pixel(picture, x, y):
    width, height, channels, rows = picture
    return tuple(rows[y][x * channels:x * channels + 3])


def saved(executable, prefs, keys):
    """The saved progress, read back through the automation driver once the game has closed."""
    script = "".join(json.dumps({"cmd": "prefs_get", "key": k}) + "\n" for k in keys)
    answers = subprocess.run([executable, "--drive", "-", "--prefs", prefs], input=script, capture_output=True,
                             text=True, timeout=60).stdout.splitlines()
    return {k: json.loads(a)["result"].get("value") for k, a in zip(keys, answers)}


def start_level(game):
    """The level has started: its controls overlay (a new player's first level) and its briefing put away."""
    game.wait(r'^scene "RuinsGame" loaded$', 120)
    time.sleep(0.5)
    game.wait_for_no_advertisement()  # the loading screen's may still be up
    game.key("x")       # any key puts the overlay away
    time.sleep(0.3)
    game.key("Return")  # the briefing's Start


def take_out_left_guard(game):
    game.drag(LOOK_PAD, TO_LEFT_GUARD)
    # Fire held down with the mouse until the guard falls.
    xdo("mousemove", "--window", game.window, str(FIRE_BUTTON[0]), str(FIRE_BUTTON[1]))
    xdo("mousedown", "1")
    try:
        game.wait(r"^kilss  =1$", 60)
    finally:
        xdo("mouseup", "1")


def won(executable, workdir):
    game = Game(executable, [], workdir)
    try:
        game.wait(r'^scene "MainMenu" loaded$', 120)
        game.wait(r'^scene "CutScene" loaded$', 30, lambda: game.click(PLAY_BUTTON))
        # Skip the flight, jump, open the parachute (Space each time), then hold Space to fall faster.
        game.wait(r"^OnPointerDown called\.$", 60, lambda: (game.click(SKIP_FLIGHT), time.sleep(0.3), game.key("space")))
        xdo("keydown", "space")
        try:
            # Landed before the first level: the intro's Continue (Enter) leads on.
            game.wait(r'^scene "Loading 1" loaded$', 90, lambda: game.key("Return"))
        finally:
            xdo("keyup", "space")
        start_level(game)
        take_out_left_guard(game)
        # A pause, its advertisement, and Resume (Enter).
        game.key("p")
        game.wait(r"^analytics level_pause$", 10)
        game.wait(r"^front: full-screen advertisement up$", 20)
        game.wait(r"^front: full-screen advertisement closed$", 30)
        time.sleep(0.3)
        game.key("Return")
        # The other guard: turn, and walk back holding Fire (F) while he comes on.
        game.drag(LOOK_PAD, TO_RIGHT_GUARD)
        xdo("keydown", "f")
        try:
            xdo("keydown", "s")
            time.sleep(1.0)
            xdo("keyup", "s")
            game.wait(r"^LevelCompelte$", 90)
        finally:
            xdo("keyup", "f")
        # The win panel's Next comes after its advertisement; it leads back to level selection.
        game.wait(r'^scene "MainMenu" loaded$', 60, lambda: game.key("Return"))
        time.sleep(2)  # level selection fades in
        picture = game.screenshot()
        r, g, b = pixel(picture, *LEVEL_2_BUTTON)
        if min(r, g, b) < 200:
            raise Failure(f"level selection does not show level 2 open (white): {(r, g, b)} at {LEVEL_2_BUTTON}")
    finally:
        game.close()
    progress = saved(executable, game.prefs, ["TotalLevels", "TotalCash", "SelectedLevel"])
    expected = {"TotalLevels": 2, "TotalCash": 100, "SelectedLevel": 1}
    if progress != expected:
        raise Failure(f"saved progress {progress}, expected {expected}")


def replayed(executable, workdir):
    game = Game(executable, ["--scene", "RuinsGame"], workdir)
    try:
        start_level(game)
        # The farmer stands straight ahead: Fire (F) hits him, and the level is lost.
        xdo("keydown", "f")
        try:
            game.wait(r"^levelFailed$", 30)
        finally:
            xdo("keyup", "f")
        # The failed panel's Replay (Enter) comes after its advertisement and starts the level again.
        game.wait(r'^scene "RuinsGame" loaded$', 60, lambda: game.key("Return"))
        time.sleep(0.5)
        game.wait_for_no_advertisement()
        game.key("Return")  # the briefing again (the overlay came only the first time)
        take_out_left_guard(game)
    finally:
        game.close()
    progress = saved(executable, game.prefs, ["TotalLevels", "TotalCash"])
    if progress["TotalCash"] not in (0, None):
        raise Failure(f"a lost level paid cash: {progress}")


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("won", "replayed"):
        print(__doc__, file=sys.stderr)
        return 2
    if not shutil.which("xdotool") or not os.environ.get("DISPLAY"):
        print("window_play: needs xdotool and an X display (run it under xvfb-run)", file=sys.stderr)
        return 2
    workdir = tempfile.mkdtemp(prefix="window_play_")
    try:
        {"won": won, "replayed": replayed}[sys.argv[2]](sys.argv[1], workdir)
    except Failure as f:
        print(f"window_play {sys.argv[2]}: {f}", file=sys.stderr)
        print(f"(the game's log and pictures are kept in {workdir})", file=sys.stderr)
        return 1
    shutil.rmtree(workdir, ignore_errors=True)
    print(f"window_play {sys.argv[2]}: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
