#!/usr/bin/env python3
"""Plays the web page in headless Chromium, as a player would.

The page is served from 127.0.0.1 by web/serve.py, with its compressed
copies, and loaded in a fresh profile; the canvas is scaled by the page to a
size that is no whole multiple of the frame, so that every click goes
through the mapping back to the game's 800 by 600 pixels. The test reads the
canvas's pixels back and checks:

- a first visit opens the first level with how to play over it;
- the menu is drawn, its texts in the shipped font (not the serif fallback)
  at the places the desktop game draws them;
- the idle page uses next to no CPU;
- a level is chosen and won perfectly with mouse clicks; the result screen
  shows the verdict, no part in red on a perfect split, its stars; the sounds play
  through Web Audio once a click has let them; F10 changes nothing;
- the progress file is in IndexedDB as soon as the result is shown, in the
  desktop's format, and the settings file once the sound is switched off;
- on the next level, u and Backspace take a cut back, m switches to the
  adjust mode, where the right button, the left one and the wheel make a
  cut, and r starts the level again; a hint is drawn, its search run in
  slices; an arrow held for seconds takes the keyboard's cursor to the
  window's edge and no further;
- after a reload the menu shows the stars won, and the sound is still off;
- Escape and Return in the menu do not end the game, whose files are
  already kept;
- at device ratios 1, 2 and 3 the canvas holds the device's pixels, and a
  pointer lands on the frame's pixel under it;
- the sounds the page synthesized are the desktop's files (--sounds);
- the console shows nothing at all (no line of the game's, no warning or
  error of the browser's), only 127.0.0.1 was contacted, and a first visit
  transfers at most a mebibyte.

Usage: play_in_browser.py SITE_FOLDER [--screenshots FOLDER]
Chromium is found on PATH, or named by QUANDREL_CHROMIUM.
"""

import argparse
import base64
import hashlib
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "web"))

from devtools import Chromium, DevToolsError, find_chromium  # noqa: E402
from serve import SiteServer  # noqa: E402

# The browser window, whose page is 1000 by 857 pixels: the page scales the
# canvas to the height that the title, the buttons and the folded help
# leave, 956 pixels wide, 1.195 times the frame.
WINDOW_WIDTH = 1000
WINDOW_HEIGHT = 1000
FRAME_WIDTH = 800
FRAME_HEIGHT = 600

# How long one step may take before the run counts as hung, in seconds; a
# hint's search has a second of its own, and the page's first load may be
# slow on a busy machine.
STEP_DEADLINE = 20
POLL_INTERVAL = 0.05
# The idle page's share of one core it may use, and how often it may wake to
# look at the events: once an animation frame, not a busy loop of timers
# (which browsers space by 4 ms).
IDLE_CPU_LIMIT = 0.05
IDLE_WAKES_PER_SECOND = 65
IDLE_SECONDS = 3
FIRST_VISIT_LIMIT = 1 << 20

# The game's colours.
WHITE = "ffffff"
BLACK = "000000"
RED = "ff0000"
GREY = "969696"
LIGHT_GREY = "c8c8c8"
GOLD = "f0be14"
HINT_GREY = "6e6e6e"
CURSOR_DARK = "141414"
# A key held for five seconds.
HELD_REPEATS = 150

# The first two cells of the menu's 4 by 4 grid (the default pack has 11
# levels), and the rightmost star of the first cell's band, which runs from
# (68, 160) to (229, 179).
FIRST_CELL = (75, 150)
SECOND_CELL = (240, 150)
FIRST_CELL_STAR = (220, 170)
# The first shipped level, 01-half: a hexagon halved by its stored solution
# (tests/levels/shipped_solutions.txt), a horizontal line through its side
# corners; its top edge runs along window y 140 from x 300 to 500.
HALF_CUT = ((3, 300), (796, 300))
HALF_TOP_EDGE = (400, 140)
# The home folder page.js mounts, and the files the game keeps there.
HOME = "/home/player"
PROGRESS_FILE = HOME + "/.quandrel"
SETTINGS_FILE = HOME + "/.config/quandrel/settings"
# The progress after winning the first level of the default pack perfectly,
# the other levels and packs untouched: one line per pack of the shipped
# levels, as the game loads them (loose files first, then the folders in
# byte order).
def progress_after_win(levels):
    def files(folder):
        return sorted(name for name in os.listdir(folder) if os.path.isfile(os.path.join(folder, name)))
    lines = ["0|[" + "|".join(["6"] + ["-1"] * (len(files(levels)) - 1)) + "]\n"]
    for pack in sorted(os.listdir(levels), key=lambda name: name.encode()):
        folder = os.path.join(levels, pack)
        if os.path.isdir(folder):
            lines.append(f"{len(pack.encode())}|{pack}[" + "|".join(["-1"] * len(files(folder))) + "]\n")
    return "".join(lines)


PROGRESS_AFTER_WIN = progress_after_win(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                                     "data", "levels"))

# Installed in the page before its own scripts, on every load: Web Audio's
# sources counted as they start, and the canvas's pixels and the browser's
# storage read for the test.
PAGE_HELPERS = r"""
(() => {
  const test = window.quandrelTest = { contexts: [], started: 0, timers: 0 };
  // The game's frames and any timers: counted, to see how often an idle
  // page wakes.
  const setTimer = window.setTimeout;
  window.setTimeout = function (...timer) {
    test.timers++;
    return setTimer.apply(this, timer);
  };
  const nextFrame = window.requestAnimationFrame;
  window.requestAnimationFrame = function (...frame) {
    test.timers++;
    return nextFrame.apply(this, frame);
  };
  const Base = window.AudioContext;
  window.AudioContext = window.webkitAudioContext = class extends Base {
    constructor(...options) {
      super(...options);
      test.contexts.push(this);
    }
    createBufferSource() {
      const source = super.createBufferSource();
      const start = source.start.bind(source);
      source.start = (...when) => { test.started++; return start(...when); };
      return source;
    }
  };
  const hex = (d, i) => [d[i], d[i + 1], d[i + 2]].map(v => v.toString(16).padStart(2, '0')).join('');
  // The frame once the game runs, read from a copy made for reading, so
  // that the screen's canvas is never read back (which Chromium would warn
  // of on the console).
  test.frame = () => {
    if (!window.Module || !Module.calledRun)
      throw new Error('the game has not started');
    const canvas = document.getElementById('screen');
    const copy = new OffscreenCanvas(canvas.width, canvas.height).getContext('2d', { willReadFrequently: true });
    copy.drawImage(canvas, 0, 0);
    return copy.getImageData(0, 0, canvas.width, canvas.height);
  };
  // The canvas is drawn at the device's pixels, a frame pixel spanning
  // factor of them each way (Display::set_canvas_factor): a frame pixel is
  // read where its middle falls.
  const factor = frame => frame.width / 800;
  const at = (frame, v) => Math.floor((v + 0.5) * factor(frame));
  test.pixels = points => {
    const frame = test.frame();
    return points.map(([x, y]) => hex(frame.data, 4 * (at(frame, y) * frame.width + at(frame, x))));
  };
  // The pixels of the colour, or within a few steps of it where a line's
  // edge is shaded, among the canvas's pixels of a rectangle of the
  // frame's, its corners included.
  test.count = (colour, x0, y0, x1, y1) => {
    const frame = test.frame();
    const f = factor(frame);
    const wanted = [0, 2, 4].map(i => parseInt(colour.substr(i, 2), 16));
    const near = i => wanted.every((v, k) => Math.abs(frame.data[i + k] - v) <= 40);
    let count = 0;
    for (let y = Math.floor(y0 * f); y < Math.floor((y1 + 1) * f) && y < frame.height; y++)
      for (let x = Math.floor(x0 * f); x < Math.floor((x1 + 1) * f) && x < frame.width; x++)
        count += near(4 * (y * frame.width + x));
    return count;
  };
  // Whether the canvas shows the text as the game writes it: in the CSS
  // family, its box's top at y and its left edge, middle or right edge at x
  // (anchor l, c or r), in a box as SDL_ttf makes it, drawn apart and laid
  // over its ground as the game lays it; at the canvas's factor, from the
  // font at the scaled size, placed where the frame's point falls. Dark
  // pixels (no channel reaching 100) are compared, so that what else lies
  // on the ground is left out.
  test.text = (text, x, y, size, anchor, family, ground = '#fff') => {
    const frame = test.frame();
    const f = factor(frame);
    if (f !== 1)
      size = Math.max(1, Math.round(size * f));
    x = Math.floor(x * f + 0.5);
    y = Math.floor(y * f + 0.5);
    const scaled = v => Math.ceil(Math.sign(v) * Math.round(Math.abs(v) * size * 64 / 2048) / 64);
    const ascent = scaled(1901), height = ascent - scaled(-483) + 1;
    const font = size + 'px "' + family + '", serif';
    const measure = new OffscreenCanvas(1, 1).getContext('2d');
    measure.font = font;
    const width = measure.measureText(text).width | 0;
    const left = anchor === 'l' ? x : anchor === 'c' ? x - Math.trunc(width / 2) : x - width;
    const glyphs = new OffscreenCanvas(width, height).getContext('2d');
    glyphs.fillStyle = '#000';
    glyphs.font = font;
    glyphs.fillText(text, 0, ascent);
    const scratch = new OffscreenCanvas(width, height).getContext('2d');
    scratch.fillStyle = ground;
    scratch.fillRect(0, 0, width, height);
    scratch.drawImage(glyphs.canvas, 0, 0);
    const wanted = scratch.getImageData(0, 0, width, height).data;
    const dark = (d, i) => d[i] < 100 && d[i + 1] < 100 && d[i + 2] < 100;
    let inked = 0;
    for (let row = 0; row < height; row++) {
      for (let column = 0; column < width; column++) {
        const i = 4 * (row * width + column);
        const j = 4 * ((y + row) * frame.width + left + column);
        if (dark(wanted, i) !== dark(frame.data, j))
          return false;
        inked += dark(wanted, i);
      }
    }
    return inked > 0;
  };
  // A file of the home folder as the browser's storage holds it, or null.
  test.stored = path => new Promise((resolve, reject) => {
    const open = indexedDB.open(path.split('/').slice(0, 3).join('/'));
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        db.close();
        resolve(null);
        return;
      }
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(path);
      get.onerror = () => reject(get.error);
      get.onsuccess = () => {
        db.close();
        resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
      };
    };
  });
})();
"""

KEYS = {
    "h": ("h", "KeyH", 72), "s": ("s", "KeyS", 83), " ": (" ", "Space", 32), "u": ("u", "KeyU", 85),
    "r": ("r", "KeyR", 82), "m": ("m", "KeyM", 77), "Backspace": ("Backspace", "Backspace", 8),
    "Escape": ("Escape", "Escape", 27), "F10": ("F10", "F10", 121), "F11": ("F11", "F11", 122),
    "Return": ("Enter", "Enter", 13), "Right": ("ArrowRight", "ArrowRight", 39),
    "Down": ("ArrowDown", "ArrowDown", 40),
}


class Failure(Exception):
    pass


class Page:
    """The game's page in the browser: looks at its canvas, clicks and types."""

    def __init__(self, browser, url, screenshots):
        self.browser = browser
        self.url = url
        self.screenshots = screenshots
        self.console_errors = []
        self.requests = []
        self.transferred = 0
        self.failed_loads = []
        for domain in ("Page", "Runtime", "Log", "Network", "Performance"):
            browser.send(domain + ".enable")
        browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": PAGE_HELPERS})

    def note_events(self):
        for event in self.browser.take_events():
            method, params = event.get("method"), event.get("params", {})
            # A normal load and play writes nothing on the console: any
            # line, the game's standard error (its warnings) or the
            # browser's own warnings and errors, fails the test.
            if method == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description"))) for a in params["args"])
                self.console_errors.append(f"{params['type']}: {text}")
            elif method == "Runtime.exceptionThrown":
                details = params["exceptionDetails"]
                self.console_errors.append(details.get("exception", {}).get("description", details.get("text")))
            elif method == "Log.entryAdded" and params["entry"]["level"] in ("warning", "error"):
                self.console_errors.append(f"{params['entry']['level']}: {params['entry']['text']}")
            elif method == "Network.requestWillBeSent":
                self.requests.append(params["request"]["url"])
            elif method == "Network.loadingFinished":
                self.transferred += params["encodedDataLength"]
            elif method == "Network.loadingFailed":
                self.failed_loads.append(params.get("errorText"))

    def load(self):
        self.browser.send("Page.navigate", {"url": self.url})

    def reload(self):
        self.browser.send("Page.reload")

    def js(self, expression, timeout=30):
        return self.browser.evaluate(expression, timeout)

    def pixels(self, *points):
        return self.js(f"quandrelTest.pixels({[list(p) for p in points]})")

    def wait_for(self, what, check, deadline=STEP_DEADLINE):
        """Polls check() until it returns true; fails with what it said last."""
        until = time.monotonic() + deadline
        last = None
        while True:
            try:
                last = check()
            except DevToolsError as error:
                last = str(error)
            if last is True:
                self.note_events()
                return
            if time.monotonic() > until:
                self.note_events()
                raise Failure(f"{what}: not shown in {deadline}s; last look: {last}")
            time.sleep(POLL_INTERVAL)

    def shows(self, expected):
        """A check: the pixels have those colours ({(x, y): colour})."""
        def check():
            points = list(expected)
            seen = self.pixels(*points)
            wrong = [f"{p} is {c}, wanted {expected[p]}" for p, c in zip(points, seen) if c != expected[p]]
            return True if not wrong else "; ".join(wrong)
        return check

    def page_point(self, x, y):
        """Where the middle of the frame's pixel (x, y) lies on the page."""
        rect = self.js("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                       " return [r.left, r.top, r.width, r.height]; })()")
        return (rect[0] + (x + 0.5) * rect[2] / FRAME_WIDTH, rect[1] + (y + 0.5) * rect[3] / FRAME_HEIGHT)

    def mouse(self, kind, x, y, button="none", buttons=0):
        px, py = self.page_point(x, y)
        self.browser.send("Input.dispatchMouseEvent", {"type": kind, "x": px, "y": py, "button": button,
                                                       "buttons": buttons, "clickCount": 1 if button != "none" else 0})

    def move_to(self, x, y):
        self.mouse("mouseMoved", x, y)

    def click(self, x, y, button="left"):
        self.move_to(x, y)
        held = {"left": 1, "right": 2, "middle": 4}[button]
        self.mouse("mousePressed", x, y, button, held)
        self.mouse("mouseReleased", x, y, button, 0)

    def wheel(self, x, y):
        px, py = self.page_point(x, y)
        self.browser.send("Input.dispatchMouseEvent", {"type": "mouseWheel", "x": px, "y": py, "deltaX": 0,
                                                       "deltaY": 100})

    def press(self, name, repeats=0):
        """The key pressed and let go; held, its repeats come between."""
        key, code, number = KEYS[name]
        down = {"type": "keyDown", "key": key, "code": code, "windowsVirtualKeyCode": number,
                "nativeVirtualKeyCode": number}
        if len(key) == 1:
            down["text"] = key
        self.browser.send("Input.dispatchKeyEvent", down)
        for _ in range(repeats):
            self.browser.send("Input.dispatchKeyEvent", {**down, "autoRepeat": True})
        self.browser.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code,
                                                     "windowsVirtualKeyCode": number, "nativeVirtualKeyCode": number})

    def screenshot(self, name):
        if not self.screenshots:
            return
        os.makedirs(self.screenshots, exist_ok=True)
        shot = self.browser.send("Page.captureScreenshot", {"format": "png"})
        path = os.path.join(self.screenshots, name)
        with open(path, "wb") as file:
            file.write(base64.b64decode(shot["data"]))
        print(f"  screenshot {path}")

    def emulate_view(self, width, height, ratio):
        """The page in a viewport of that many CSS pixels, each ratio of the
        device's."""
        self.browser.send("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                                                                  "deviceScaleFactor": ratio, "mobile": False})

    def canvas_shot(self, name):
        """A picture of the canvas alone, in the device's pixels."""
        if not self.screenshots:
            return
        rect = self.js("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                       " return [r.left, r.top, r.width, r.height]; })()")
        os.makedirs(self.screenshots, exist_ok=True)
        shot = self.browser.send("Page.captureScreenshot", {"format": "png", "clip": {
            "x": rect[0], "y": rect[1], "width": rect[2], "height": rect[3], "scale": 1}})
        path = os.path.join(self.screenshots, name)
        with open(path, "wb") as file:
            file.write(base64.b64decode(shot["data"]))
        print(f"  screenshot {path}")

    def canvas_size(self):
        """The canvas's own pixels, wide and high."""
        return self.js("[document.getElementById('screen').width, document.getElementById('screen').height]")

    def device_canvas(self):
        """A check: the canvas holds as many pixels as the device shows it
        in, 800 by 600 times its CSS width times the device's ratio."""
        def check():
            shown, ratio = self.js("[document.getElementById('screen').getBoundingClientRect().width,"
                                   " window.devicePixelRatio]")
            width = round(FRAME_WIDTH * round(shown * ratio) / FRAME_WIDTH)
            wanted = [width, round(FRAME_HEIGHT * width / FRAME_WIDTH)]
            size = self.canvas_size()
            return True if size == wanted else f"the canvas is {size}, shown as {wanted} device pixels"
        return check

    def text_check(self, text, x, y, size, anchor="l", family="font.ttf", ground="#fff"):
        return lambda: self.js(f"quandrelTest.text({text!r}, {x}, {y}, {size}, {anchor!r}, {family!r}, {ground!r})") \
            or f"no {text!r} at {x},{y} in {size}px {family}"

    def stored(self, path):
        return self.js(f"quandrelTest.stored({path!r})")

    def task_seconds(self):
        metrics = self.browser.send("Performance.getMetrics")["metrics"]
        return next(m["value"] for m in metrics if m["name"] == "TaskDuration")


def step(text):
    print(text, flush=True)


def play(page):
    step("the first start")
    page.load()
    # A first visit opens the first level with how to play over it; a key
    # puts it away and Escape opens the menu.
    page.wait_for("how to play", page.shows({(111, 300): "3c3c3c", (680, 410): "fcf8e8"}))
    page.screenshot("how-to.png")
    page.press(" ")
    page.wait_for("the first level", page.shows({HALF_TOP_EDGE: BLACK, (400, 300): WHITE}))
    page.press("Escape")

    step("the menu")
    page.wait_for("the first menu", page.shows({FIRST_CELL: GREY, SECOND_CELL: GREY, FIRST_CELL_STAR: GREY,
                                                (5, 300): WHITE}))
    first_visit = page.transferred
    if page.js("document.getElementById('loading').hidden") is not True:
        raise Failure("the page still says it is loading")
    if page.js("document.fonts.check('40px \"font.ttf\"')") is not True:
        raise Failure("the page's font face is not loaded")
    # The title and the completion in the shipped face, where the desktop
    # writes them; in the serif fallback they would not match.
    page.wait_for("the menu's title", page.text_check("Default level pack", 66, 0, 40))
    page.wait_for("the completion", page.text_check("0%", 795, 530, 40, "r"))
    if page.js("quandrelTest.text('Default level pack', 66, 0, 40, 'l', 'serif')"):
        raise Failure("the text check cannot tell the shipped face from serif")
    scale = page.js("document.getElementById('screen').getBoundingClientRect().width") / FRAME_WIDTH
    if abs(scale - round(scale)) < 0.05:
        raise Failure(f"the canvas is shown at {scale:.2f}, too near a whole scale to test the mapping")
    page.wait_for("the canvas at the device's pixels", page.device_canvas())
    page.screenshot("menu.png")

    step("the idle page")
    before, timers, start = page.task_seconds(), page.js("quandrelTest.timers"), time.monotonic()
    time.sleep(IDLE_SECONDS)
    elapsed = time.monotonic() - start
    share = (page.task_seconds() - before) / elapsed
    wakes = (page.js("quandrelTest.timers") - timers) / elapsed
    print(f"  the idle page's main thread was busy {share:.1%} of the time, woken {wakes:.0f} times a second")
    if share > IDLE_CPU_LIMIT:
        raise Failure(f"the idle page keeps the browser busy {share:.1%} of the time")
    if wakes > IDLE_WAKES_PER_SECOND:
        raise Failure(f"the idle page wakes {wakes:.0f} times a second")

    step("choosing the first level")
    if page.js("quandrelTest.started") != 0:
        raise Failure("a sound started before any click")
    page.move_to(150, 150)
    page.wait_for("the first cell hovered", page.shows({FIRST_CELL: LIGHT_GREY, SECOND_CELL: GREY}))
    page.click(150, 150)
    page.wait_for("the hexagon on the board", page.shows({FIRST_CELL: WHITE, HALF_TOP_EDGE: BLACK, (400, 300): WHITE}))
    page.wait_for("the menu's sound", lambda: page.js("quandrelTest.started") >= 1 or "no sound started")
    state = page.js("quandrelTest.contexts.map(c => c.state).join()")
    if state != "running":
        raise Failure(f"the audio is {state} after the first click")

    step("F10 in the browser")
    before = page.canvas_size()
    page.press("F10")
    time.sleep(0.2)
    page.wait_for("the board after F10", page.shows({HALF_TOP_EDGE: BLACK, (400, 300): WHITE}))
    if page.canvas_size() != before:
        raise Failure(f"F10 changed the canvas from {before} to {page.canvas_size()}")
    page.screenshot("board.png")

    step("F11 in the browser")
    page.press("F11")
    page.wait_for("the page in fullscreen",
                  lambda: page.js("document.fullscreenElement && document.fullscreenElement.id") == "stage"
                  or "not in fullscreen")
    # The canvas takes its new size over a frame or two: the pointer is
    # mapped at that size only once the page has laid the canvas out at the
    # fullscreen's size and the game has drawn at it, and the band's end
    # stays under the pointer only if the click lands there. The
    # fullscreen's events may still be on their way then: two more frames
    # let them in first.
    page.wait_for("the canvas laid out at the fullscreen's size", lambda: page.js(
        "Math.abs(document.getElementById('screen').getBoundingClientRect().width"
        " - Math.min(innerWidth, innerHeight * 4 / 3)) < 1") or "not yet")
    page.wait_for("the canvas at the fullscreen's size", page.device_canvas())
    page.wait_for("the board at the fullscreen's size", page.shows({HALF_TOP_EDGE: BLACK, (400, 300): WHITE}))
    page.js("new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))")
    # Still the frame's pixels under the mouse, at the fullscreen's scale.
    page.click(3, 300)
    page.move_to(150, 300)
    page.wait_for("the rubber band in fullscreen", page.shows({(100, 300): BLACK, (100, 299): WHITE}))
    page.mouse("mousePressed", 150, 300, "middle", 4)
    page.mouse("mouseReleased", 150, 300, "middle", 0)
    page.wait_for("the cut dropped", page.shows({(100, 300): WHITE}))
    page.press("F11")
    page.wait_for("the page out of fullscreen",
                  lambda: page.js("document.fullscreenElement === null") or "still in fullscreen")

    step("winning it")
    sounds = page.js("quandrelTest.started")
    (x0, y0), (x1, y1) = HALF_CUT
    page.click(x0, y0)
    page.move_to(150, 300)
    page.wait_for("the rubber band", page.shows({(100, 300): BLACK, (100, 299): WHITE}))
    page.click(x1, y1)
    page.wait_for("the verdict", page.text_check("You win!***** PERFECT!!", 5, 505, 40))
    page.wait_for("the reason", page.text_check("largest 50%, smallest 50%, target 50%", 5, 556, 20))
    page.wait_for("the next step", page.text_check("click for the next level", 795, 516, 20, "r"))
    # A perfect split: no part in red as the smallest; five gold stars.
    page.wait_for("no part in red", lambda: page.js(f"quandrelTest.count('{RED}', 0, 0, 799, 499)") == 0
                  or "red pixels")
    page.wait_for("the win's stars", lambda: page.js(f"quandrelTest.count('{GOLD}', 690, 570, 799, 590)") > 100
                  or "too few gold pixels")
    page.wait_for("the verdict's sound", lambda: page.js("quandrelTest.started") > sounds or "no sound")
    page.screenshot("result.png")
    # Written at once, before the result screen is left.
    page.wait_for("the progress in the browser's storage",
                  lambda: page.stored(PROGRESS_FILE) == PROGRESS_AFTER_WIN or repr(page.stored(PROGRESS_FILE)))

    step("the next level, then one of two lines from the menu")
    page.press(" ")
    # 02-pair: a square from window (170, 210) to (350, 390) beside a diamond.
    page.wait_for("the second level", page.shows({(300, 210): BLACK, (260, 300): WHITE}))
    page.press("Escape")
    page.wait_for("the menu", page.shows({FIRST_CELL: GREY, SECOND_CELL: GREY}))
    # 04-plus, the fourth cell: a cross from window (220, 120) to (580, 480)
    # with two lines to draw; a cut along x 400 leaves the parts' shared
    # edge there.
    page.click(640, 120)
    cut_edge = (400, 300)
    page.wait_for("the plus", page.shows({(400, 120): BLACK, cut_edge: WHITE}))
    for undo in ("u", "Backspace"):
        page.click(400, 100)
        page.click(400, 500)
        page.wait_for("a cut", page.shows({cut_edge: BLACK}))
        page.press(undo)
        page.wait_for(f"the cut taken back with {undo}", page.shows({cut_edge: WHITE}))
        page.wait_for("the notice", page.text_check("Took back the last cut", 400, 512, 20, "c"))
    # Adjust mode: the right button places the start, the left the end, the
    # wheel cuts; r starts the level again.
    page.press("m")
    page.wait_for("the adjust mode", page.text_check("mode: adjust", 795, 572, 20, "r"))
    page.click(400, 100, "right")
    page.click(400, 500)
    page.wheel(400, 500)
    page.wait_for("a cut made with the wheel", page.shows({cut_edge: BLACK}))
    page.press("r")
    page.wait_for("the level started again", page.shows({cut_edge: WHITE}))
    page.wait_for("the notice", page.text_check("Started the level again", 400, 512, 20, "c"))
    page.press("m")
    page.wait_for("the direct mode", page.text_check("mode: direct", 795, 572, 20, "r"))

    step("a hint")
    page.press("h")
    page.wait_for("the hint", lambda: page.js(f"quandrelTest.count('{HINT_GREY}', 0, 0, 799, 499)") > 50
                  or "no hint drawn", deadline=STEP_DEADLINE + 10)
    page.wait_for("the hint's notice", page.text_check("Hint: this cut leads to a perfect split", 400, 512, 20, "c"))
    page.screenshot("hint.png")

    step("an arrow held past the window's edge")
    # A key held for seconds, its repeats as a keyboard sends them, thirty
    # a second: the cursor goes faster, and stops at the window's edge, its
    # middle on the last column, then in the corner.
    page.move_to(700, 300)
    page.press("Right", HELD_REPEATS)
    page.wait_for("the cursor at the right edge", page.shows({(799, 300): WHITE, (795, 300): CURSOR_DARK,
                                                               (798, 295): CURSOR_DARK}))
    page.press("Down", HELD_REPEATS)
    page.wait_for("the cursor in the corner", page.shows({(799, 599): WHITE, (795, 599): CURSOR_DARK,
                                                           (798, 595): CURSOR_DARK}))
    # Still playing: the pointer leads again.
    page.move_to(700, 300)
    page.wait_for("the cursor gone", page.shows({(795, 599): WHITE}))

    step("the sound switched off")
    page.press("s")
    page.wait_for("the settings in the browser's storage",
                  lambda: page.stored(SETTINGS_FILE) == "sound=off\n" or repr(page.stored(SETTINGS_FILE)))

    step("the page reloaded")
    page.reload()
    page.wait_for("the reloaded menu with its star", page.shows({FIRST_CELL: GREY, FIRST_CELL_STAR: GOLD}))
    page.screenshot("reloaded-menu.png")
    page.move_to(150, 150)
    page.wait_for("the first cell hovered", page.shows({FIRST_CELL: LIGHT_GREY}))
    page.click(150, 150)
    page.wait_for("the hexagon again", page.shows({HALF_TOP_EDGE: BLACK}))
    time.sleep(0.3)
    if page.js("quandrelTest.started") != 0:
        raise Failure("the sound played, though it was switched off before the reload")

    step("Escape and Return in the menu")
    page.press("Escape")
    page.wait_for("the menu", page.shows({FIRST_CELL: GREY}))
    # A page has nothing to go back to: the menu stays, and the game goes
    # on taking events; closing the tab ends it, everything already kept.
    page.press("Escape")
    page.press("Return")
    time.sleep(0.3)
    page.wait_for("the menu still", page.shows({FIRST_CELL: GREY}))
    if page.js("!document.getElementById('ended').hidden"):
        raise Failure("the page says the game ended")
    page.move_to(150, 150)
    page.wait_for("the first cell hovered", page.shows({FIRST_CELL: LIGHT_GREY}))
    if page.stored(PROGRESS_FILE) != PROGRESS_AFTER_WIN:
        raise Failure(f"the progress file changed: {page.stored(PROGRESS_FILE)!r}")
    return first_visit


def sounds_made(page, folder):
    """The sounds the page synthesized are the desktop's files, byte for
    byte: those that make_sounds wrote into the folder."""
    step("the sounds the page made")
    names = sorted(name for name in os.listdir(folder) if name.endswith(".wav"))
    if not names:
        raise Failure(f"no sounds in {folder} to compare with")
    for name in names:
        with open(os.path.join(folder, name), "rb") as file:
            wanted = hashlib.sha256(file.read()).hexdigest()
        made = page.js(f"crypto.subtle.digest('SHA-256', Module.FS.readFile('/quandrel/sounds/{name}'))"
                       ".then(d => Array.from(new Uint8Array(d), b => b.toString(16).padStart(2, '0')).join(''))")
        if made != wanted:
            raise Failure(f"the page's {name} is not the desktop's")


def device_ratios(page):
    """At device ratios 1, 2 and 3 the canvas holds the device's pixels and
    a pointer lands on the frame's pixel under it: a rubber band drawn to it
    ends there, on the menu, the board, a hint and the result screen, each
    pictured."""
    width, height = page.js("[window.innerWidth, window.innerHeight]")
    for ratio in (1, 2, 3):
        step(f"the canvas at a device ratio of {ratio}")
        page.emulate_view(width, height, ratio)
        page.wait_for("the canvas at the device's pixels", page.device_canvas())
        page.move_to(760, 580)
        page.wait_for("the menu", page.shows({FIRST_CELL: GREY, (5, 300): WHITE}))
        page.wait_for("the menu's title", page.text_check("Default level pack", 66, 0, 40))
        page.canvas_shot(f"ratio-{ratio}-menu.png")
        page.click(*FIRST_CELL)
        page.wait_for("the hexagon", page.shows({HALF_TOP_EDGE: BLACK, (400, 300): WHITE}))
        (x0, y0), (x1, y1) = HALF_CUT
        page.click(x0, y0)
        for x, y in ((650, 300), (651, 300), (777, 300)):
            page.move_to(x, y)
            page.wait_for(f"the band to {x}, {y}", page.shows({(x - 1, y): BLACK, (x, y): BLACK, (x + 1, y): WHITE,
                                                               (x, y - 1): WHITE, (x, y + 1): WHITE}))
        page.move_to(650, 420)
        time.sleep(0.2)
        page.canvas_shot(f"ratio-{ratio}-board.png")
        page.press("Escape")
        page.wait_for("the cut dropped", page.shows({(650, 300): WHITE}))
        page.press("h")
        page.wait_for("the hint", lambda: page.js(f"quandrelTest.count('{HINT_GREY}', 0, 0, 799, 499)") > 50
                      or "no hint drawn")
        page.canvas_shot(f"ratio-{ratio}-hint.png")
        page.click(x0, y0)
        page.click(x1, y1)
        page.wait_for("the verdict", page.text_check("You win!***** PERFECT!!", 5, 505, 40))
        time.sleep(0.5)
        page.canvas_shot(f"ratio-{ratio}-result.png")
        page.press("Escape")


def main():
    parser = argparse.ArgumentParser(description="Plays the web page in headless Chromium.")
    parser.add_argument("site")
    parser.add_argument("--screenshots", help="where to save the pictures of the page")
    parser.add_argument("--sounds", help="the desktop's sound files, which the page's must match")
    arguments = parser.parse_args()
    if not os.path.isfile(os.path.join(arguments.site, "index.html")):
        sys.exit(f"play_in_browser: no index.html in {arguments.site}: build it with make web")
    binary = find_chromium()
    if not binary:
        sys.exit("play_in_browser: no chromium on PATH (scripts/install-deps web), nor QUANDREL_CHROMIUM set")

    server = SiteServer(arguments.site, 0, quiet=True)
    server.start()
    origin = f"http://127.0.0.1:{server.port}/"
    browser = Chromium(binary, WINDOW_WIDTH, WINDOW_HEIGHT)
    page = Page(browser, origin, arguments.screenshots)
    failure = None
    try:
        first_visit = play(page)
        if arguments.sounds:
            sounds_made(page, arguments.sounds)
        device_ratios(page)
    except (Failure, DevToolsError) as error:
        failure = str(error)
    page.note_events()
    browser.close()
    server.shutdown()

    problems = [failure] if failure else []
    problems += [f"console: {text}" for text in page.console_errors]
    problems += [f"a load failed: {text}" for text in page.failed_loads]
    problems += [f"contacted {url}" for url in page.requests
                 if not url.startswith(origin) and not url.startswith("data:")]
    if not failure:
        print(f"a first visit transferred {first_visit} bytes")
        if first_visit > FIRST_VISIT_LIMIT:
            problems.append(f"a first visit transferred {first_visit} bytes, more than {FIRST_VISIT_LIMIT}")
    if problems:
        for problem in problems:
            print(f"FAIL: {problem}", file=sys.stderr)
        if failure:
            print("---- Chromium's output, last lines", file=sys.stderr)
            print("\n".join([line for line in browser.output().splitlines() if "dbus" not in line][-30:]), file=sys.stderr)
        sys.exit(1)
    print("played the page in Chromium and kept its score")


if __name__ == "__main__":
    main()
