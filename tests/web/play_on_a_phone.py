#!/usr/bin/env python3
"""Plays the web page in headless Chromium on an emulated phone, by touch.

The phone is Chromium's device emulation (a mobile viewport at three device
pixels to the CSS pixel, touch events on), and every input is a touch of
the DevTools protocol, never a mouse event. The test checks:

- held sideways (844 by 390), a first visit opens the first level with how
  to play, the canvas fills the window's height, and no text of the game is
  drawn smaller than 10 CSS pixels: the tiny texts grow to fit their boxes
  (the how-to's lines, the controls' labels, the menu's bands, the result's
  keys);
- a tap chooses a level, two taps cut, and the page's buttons undo, hint,
  restart, switch the mode and the sound, show how to play and reach the
  menu, on the board and on the result screen (undo, restart, menu), and do
  nothing harmful in the menu; a button tapped between a cut's two taps is
  not an end of the cut;
- a second finger is ignored, whichever finger lifts first; a finger
  dragged off the canvas takes the cut's band to the window's edge and no
  further; a button tapped during a hint's search leaves the game playing;
- turned upright (390 by 844) on the same page, the texts are drawn again as
  large as their boxes allow and the game plays on by touch; a pinch on the
  canvas zooms nothing and a swipe scrolls nothing;
- at 1280x800, 1366x768, 1024x600, 844x390 and 390x844 the page has no
  scrollbar, with its help folded or open (its last line in sight or in
  reach of its own scrolling), and its buttons show wherever the canvas is
  shown below its size or the window is a phone's: at least 44 CSS pixels
  square on a phone (24 elsewhere), 10 or more from the window's edges,
  clear of the canvas, the menu's own set of them;
- the console shows no error and only 127.0.0.1 was contacted.

Usage: play_on_a_phone.py SITE_FOLDER [--screenshots FOLDER]
Chromium is found on PATH, or named by QUANDREL_CHROMIUM.
"""

import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "web"))

from devtools import Chromium, DevToolsError, find_chromium  # noqa: E402
from play_in_browser import (BLACK, FIRST_CELL, GREY, HALF_CUT, HALF_TOP_EDGE, HINT_GREY, SETTINGS_FILE,  # noqa: E402
                             STEP_DEADLINE, WHITE, Failure, Page, step)
from serve import SiteServer  # noqa: E402

# The phone, held sideways first, and the windows the page must fit.
LANDSCAPE = (844, 390)
PORTRAIT = (390, 844)
PHONE_PIXEL_RATIO = 3
WINDOWS = [(1280, 800, False), (1366, 768, False), (1024, 600, False), (*LANDSCAPE, True), (*PORTRAIT, True)]
FRAME_WIDTH = 800

# The least a text of the game may show, in CSS pixels; the largest the tiny
# font grows to where that is more than its boxes hold (display.h).
SMALLEST_SHOWN_TEXT = 10
TINY_FONT_LARGEST = 16
SMALL_FONT_LARGEST = 21
# The page's buttons in the menu, by the key each sends: the board's, and
# the editor's two, a new level and a copy.
BOARD_BUTTONS = ["h", "u", "r", "m", "s", "Escape", "F1"]
MENU_BUTTONS = BOARD_BUTTONS + ["n", "e"]
# The least size of a button on a phone and elsewhere, and its least room to
# the window's edges, in CSS pixels.
PHONE_BUTTON = 44
BUTTON = 24
EDGE_ROOM = 10

# Where the game writes its tiny texts, in frame pixels, and their grounds:
# the how-to's first line (HOW_TO_PANEL and its margins), the first
# control's label centred in its 80 by 24 button (19 pixels high at 16
# points), the first menu cell's number in its band of 19, and the result's
# keys.
HOW_TO_FIRST_LINE = ("Cut the shapes into parts of equal area.", 128, 192)
HOW_TO_CREAM = "#fcf8e8"
FIRST_CONTROL_LABEL = ("h hint", 50, 568)
BUTTON_GREY = "#c8c8c8"
FIRST_CELL_NUMBER = ("1", 72, 161)
CELL_GREY = "#969696"
RESULT_KEYS = ("u undo   r restart   Esc menu", 795, 542)
# The board's label of the plus, small and right-aligned at the top right.
PLUS_LABEL = ("Default pack, level 4 of 11", 795, 8)
# 04-plus, the menu's fourth cell: a cross with two lines to draw, its top
# edge along y 120, which a cut along x 400 divides, leaving the parts'
# shared edge drawn there.
PLUS_CELL = (640, 120)
CUT_EDGE = (400, 300)
CUT_TOP, CUT_BOTTOM = (400, 100), (400, 500)
# The in-canvas control that asks for a hint.
HINT_CONTROL = (50, 578)
# The frames of the hint's ends, a colour nothing else on the board has.
HINT_MARK_ORANGE = "eb6e00"
# Somewhere on the board away from the shapes and the controls.
EMPTY_SPOT = (60, 300)

# Installed in the page before its own scripts: every text the game draws,
# with its size and the canvas's scale then (emscripten's SDL_ttf writes
# each with fillText in a font of its size in pixels, web/ttf_boxes.js.in).
PHONE_HELPERS = r"""
(() => {
  const drawn = window.quandrelTexts = [];
  const fill = CanvasRenderingContext2D.prototype.fillText;
  CanvasRenderingContext2D.prototype.fillText = function (text, ...rest) {
    const canvas = document.getElementById('screen');
    drawn.push([text, parseFloat(this.font), canvas.getBoundingClientRect().width / canvas.width]);
    return fill.call(this, text, ...rest);
  };
})();
"""


class Phone(Page):
    """The page on an emulated phone: touches only."""

    def __init__(self, browser, url, screenshots):
        super().__init__(browser, url, screenshots)
        browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": PHONE_HELPERS})

    def emulate(self, width, height, mobile=True):
        self.browser.send("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": PHONE_PIXEL_RATIO if mobile else 1,
            "mobile": mobile, "screenOrientation": {"type": "landscapePrimary" if width > height else "portraitPrimary",
                                                    "angle": 90 if width > height else 0}})
        self.browser.send("Emulation.setTouchEmulationEnabled", {"enabled": mobile, "maxTouchPoints": 5})

    def touch(self, kind, points=()):
        """Touches at CSS pixels: points of (x, y, finger)."""
        self.browser.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [
            {"x": x, "y": y, "id": finger, "radiusX": 4, "radiusY": 4} for x, y, finger in points]})

    def tap_at(self, x, y):
        self.touch("touchStart", [(x, y, 0)])
        self.touch("touchEnd")

    def tap(self, x, y):
        """A tap on the frame's pixel (x, y)."""
        self.tap_at(*self.page_point(x, y))

    def button(self, key):
        """The page's button of the key: [left, top, width, height]."""
        return self.js(f"(() => {{ const r = document.querySelector('#controls [data-key=\"{key}\"]')"
                       ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")

    def tap_button(self, key):
        left, top, width, height = self.button(key)
        self.tap_at(left + width / 2, top + height / 2)

    def canvas(self):
        """Where the canvas is on the page: [left, top, width, height]."""
        return self.js("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                       " return [r.left, r.top, r.width, r.height]; })()")

    def texts(self):
        """The texts drawn since the last call: (text, size, scale shown)."""
        return self.js("quandrelTexts.splice(0)")


def check_texts(drawn, grown_to_fit):
    """Every text drawn shows SMALLEST_SHOWN_TEXT CSS pixels high, or, where
    grown_to_fit, is at least as large as its font may grow."""
    if not drawn:
        raise Failure("no text was drawn")
    too_small = sorted({(round(size * scale, 2), text) for text, size, scale in drawn
                        if size * scale < SMALLEST_SHOWN_TEXT - 1e-9
                        and not (grown_to_fit and size >= TINY_FONT_LARGEST)})
    if too_small:
        raise Failure(f"texts shown below {SMALLEST_SHOWN_TEXT} CSS pixels: {too_small[:5]}")
    smallest = min(size * scale for _, size, scale in drawn)
    print(f"  the smallest text shows {smallest:.2f} CSS pixels high")


def win_the_first_level(phone):
    """Two taps across the hexagon: the result screen."""
    (x0, y0), (x1, y1) = HALF_CUT
    phone.tap(x0, y0)
    phone.tap(x1, y1)
    phone.wait_for("the verdict", phone.text_check("You win!***** PERFECT!!", 5, 505, 40))


def ignores_a_second_finger(phone, first, second):
    """A tap of one finger at the cut's top while another lands at its foot
    and lifts, each of the fingers numbered as given (the lower lifts first):
    the first is the cut's first end, the second nothing."""
    top = phone.page_point(*CUT_TOP)
    foot = phone.page_point(*CUT_BOTTOM)
    phone.touch("touchStart", [(*top, first)])
    phone.touch("touchStart", [(*top, first), (*foot, second)])
    # The second finger slides along; a release of it there would be a drag.
    phone.touch("touchMove", [(*top, first), (foot[0], foot[1] + 5, second)])
    phone.touch("touchEnd")
    time.sleep(0.2)
    phone.wait_for("no cut from the second finger", phone.shows({CUT_EDGE: WHITE}))
    phone.tap(*CUT_BOTTOM)
    phone.wait_for("the cut from the first finger's end", phone.shows({CUT_EDGE: BLACK}))
    phone.tap_button("u")
    phone.wait_for("the cut taken back", phone.shows({CUT_EDGE: WHITE}))


def play_sideways(phone):
    step("a first visit, the phone held sideways")
    phone.emulate(*LANDSCAPE)
    phone.load()
    phone.wait_for("how to play", phone.shows({(111, 300): "3c3c3c", (680, 410): "fcf8e8"}))
    height = phone.canvas()[3]
    if abs(height - LANDSCAPE[1]) > 0.5:
        raise Failure(f"the canvas is {height} CSS pixels high in a window of {LANDSCAPE[1]}")
    phone.wait_for("the how-to's lines grown", phone.text_check(*HOW_TO_FIRST_LINE, TINY_FONT_LARGEST,
                                                                    ground=HOW_TO_CREAM))
    phone.screenshot("phone-how-to.png")
    phone.tap(*EMPTY_SPOT)
    phone.wait_for("the first level", phone.shows({HALF_TOP_EDGE: BLACK, (400, 300): WHITE}))
    phone.wait_for("the controls' labels grown", phone.text_check(*FIRST_CONTROL_LABEL, TINY_FONT_LARGEST, "c",
                                                                         ground=BUTTON_GREY))
    phone.screenshot("phone-board.png")

    step("the menu, and a level chosen by a tap")
    phone.tap_button("Escape")
    phone.wait_for("the menu", phone.shows({FIRST_CELL: GREY}))
    phone.wait_for("the bands' numbers grown", phone.text_check(*FIRST_CELL_NUMBER, TINY_FONT_LARGEST,
                                                                       ground=CELL_GREY))
    phone.screenshot("phone-menu.png")
    # Escape in the menu leaves the game going.
    phone.tap_button("Escape")
    time.sleep(0.2)
    phone.wait_for("the menu still", phone.shows({FIRST_CELL: GREY}))
    phone.tap(*PLUS_CELL)
    phone.wait_for("the plus", phone.shows({(400, 120): BLACK, CUT_EDGE: WHITE}))

    step("two taps cut, the buttons undo, switch the sound and the mode")
    phone.tap(*CUT_TOP)
    # Between the two ends, a button: it is no end of the cut.
    phone.tap_button("s")
    phone.wait_for("the sound off", lambda: phone.stored(SETTINGS_FILE) == "sound=off\n"
                   or repr(phone.stored(SETTINGS_FILE)))
    phone.tap(*CUT_BOTTOM)
    phone.wait_for("the cut", phone.shows({CUT_EDGE: BLACK}))
    phone.tap_button("u")
    phone.wait_for("the cut taken back", phone.shows({CUT_EDGE: WHITE}))
    phone.wait_for("the notice", phone.text_check("Took back the last cut", 400, 512, 20, "c"))
    phone.tap_button("s")
    phone.wait_for("the sound on", lambda: phone.stored(SETTINGS_FILE) == "sound=on\n"
                   or repr(phone.stored(SETTINGS_FILE)))
    phone.tap_button("m")
    phone.wait_for("the adjust mode", phone.text_check("mode: adjust", 795, 572, 20, "r"))
    phone.tap_button("m")
    phone.wait_for("the direct mode", phone.text_check("mode: direct", 795, 572, 20, "r"))
    phone.tap_button("F1")
    phone.wait_for("how to play", phone.shows({(111, 300): "3c3c3c"}))
    phone.tap(*EMPTY_SPOT)
    phone.wait_for("how to play put away", phone.shows({(111, 300): WHITE}))

    step("a second finger")
    ignores_a_second_finger(phone, 0, 1)
    ignores_a_second_finger(phone, 5, 2)
    # Two fingers put down at once: the first of them plays.
    top = phone.page_point(*CUT_TOP)
    foot = phone.page_point(*CUT_BOTTOM)
    phone.touch("touchStart", [(*top, 0), (*foot, 1)])
    phone.touch("touchEnd")
    phone.tap(*CUT_BOTTOM)
    phone.wait_for("the cut from the first finger's end", phone.shows({CUT_EDGE: BLACK}))
    phone.tap_button("r")
    phone.wait_for("the level started again", phone.shows({CUT_EDGE: WHITE}))

    step("a finger dragged off the canvas")
    # Over the buttons beside it, which it never presses: the band follows
    # as far as the window's edge, and the drag's cut ends there.
    start = phone.page_point(*CUT_TOP)
    left, _, canvas_width, _ = phone.canvas()
    phone.touch("touchStart", [(*start, 0)])
    phone.touch("touchMove", [(left + canvas_width + 100, start[1], 0)])
    phone.wait_for("the band to the edge", phone.shows({(799, CUT_TOP[1]): BLACK, (600, CUT_TOP[1]): BLACK}))
    phone.touch("touchEnd")
    phone.wait_for("the drag's cut", phone.text_check("The line crossed nothing", 400, 512, 20, "c"))

    step("a button during a hint's search")
    phone.tap_button("h")
    phone.tap_button("r")
    phone.wait_for("the level started again", phone.text_check("Started the level again", 400, 512, 20, "c"))
    # The search for the level before the restart was dropped with it.
    time.sleep(1.5)
    if phone.js(f"quandrelTest.count('{HINT_MARK_ORANGE}', 0, 0, 799, 599)") > 0:
        raise Failure("a hint is drawn, asked for before the restart")
    phone.tap(*HINT_CONTROL)
    phone.wait_for("the hint", lambda: phone.js(f"quandrelTest.count('{HINT_GREY}', 0, 0, 799, 499)") > 50
                   or "no hint drawn", deadline=STEP_DEADLINE + 10)
    # Asked again, then the mode switched while it is searched: the level
    # is the same, and the hint comes.
    phone.tap_button("h")
    phone.tap_button("m")
    phone.wait_for("the adjust mode", phone.text_check("mode: adjust", 795, 572, 20, "r"))
    phone.wait_for("the hint again", lambda: phone.js(f"quandrelTest.count('{HINT_GREY}', 0, 0, 799, 499)") > 50
                   or "no hint drawn", deadline=STEP_DEADLINE + 10)
    phone.tap_button("m")
    phone.wait_for("the direct mode", phone.text_check("mode: direct", 795, 572, 20, "r"))
    phone.screenshot("phone-hint.png")

    step("the buttons on the result screen")
    phone.tap_button("Escape")
    phone.wait_for("the menu", phone.shows({FIRST_CELL: GREY}))
    phone.tap(*FIRST_CELL)
    phone.wait_for("the hexagon", phone.shows({HALF_TOP_EDGE: BLACK}))
    win_the_first_level(phone)
    phone.wait_for("the result's keys grown", phone.text_check(*RESULT_KEYS, TINY_FONT_LARGEST, "r"))
    phone.screenshot("phone-result.png")
    phone.tap_button("u")
    phone.wait_for("the cut taken back", phone.text_check("Took back the last cut", 400, 512, 20, "c"))
    phone.wait_for("the hexagon whole", phone.shows({HALF_TOP_EDGE: BLACK, (400, 300): WHITE}))
    win_the_first_level(phone)
    phone.tap_button("r")
    phone.wait_for("the level again", phone.text_check("Started the level again", 400, 512, 20, "c"))
    win_the_first_level(phone)
    phone.tap_button("Escape")
    phone.wait_for("the menu", phone.shows({FIRST_CELL: GREY}))
    check_texts(phone.texts(), grown_to_fit=False)


def play_upright(phone):
    step("the phone turned upright")
    phone.texts()
    phone.emulate(*PORTRAIT)
    # The menu drawn again in the fonts of the smaller canvas.
    phone.wait_for("the menu's small texts grown", phone.text_check(*FIRST_CELL_NUMBER, TINY_FONT_LARGEST,
                                                                       ground=CELL_GREY))
    phone.tap(*PLUS_CELL)
    phone.wait_for("the plus", phone.shows({(400, 120): BLACK, CUT_EDGE: WHITE}))
    phone.wait_for("the level's label grown", phone.text_check(*PLUS_LABEL, SMALL_FONT_LARGEST, "r"))
    phone.tap(*CUT_TOP)
    phone.tap(*CUT_BOTTOM)
    phone.wait_for("the cut", phone.shows({CUT_EDGE: BLACK}))
    phone.screenshot("phone-upright.png")
    phone.tap_button("u")
    phone.wait_for("the cut taken back", phone.shows({CUT_EDGE: WHITE}))
    phone.tap_button("h")
    phone.wait_for("the hint", lambda: phone.js(f"quandrelTest.count('{HINT_GREY}', 0, 0, 799, 499)") > 50
                   or "no hint drawn", deadline=STEP_DEADLINE + 10)
    phone.tap_button("r")
    phone.wait_for("the level started again", phone.text_check("Started the level again", 400, 512, 21, "c"))
    phone.tap_button("s")
    phone.wait_for("the sound off", lambda: phone.stored(SETTINGS_FILE) == "sound=off\n"
                   or repr(phone.stored(SETTINGS_FILE)))

    step("a pinch and a swipe on the canvas")
    middle = phone.page_point(400, 300)
    left, right = (middle[0] - 40, middle[1]), (middle[0] + 40, middle[1])
    phone.touch("touchStart", [(*left, 0)])
    phone.touch("touchStart", [(*left, 0), (*right, 1)])
    for spread in range(1, 6):
        phone.touch("touchMove", [(left[0] - 20 * spread, left[1], 0), (right[0] + 20 * spread, right[1], 1)])
    phone.touch("touchEnd")
    for shift in range(0, 300, 30):
        phone.touch("touchMove" if shift else "touchStart", [(middle[0], middle[1] - shift, 0)])
    phone.touch("touchEnd")
    time.sleep(0.3)
    view = phone.js("[visualViewport.scale, scrollX, scrollY]")
    if view != [1, 0, 0]:
        raise Failure(f"the gestures zoomed or scrolled the page: scale, scroll {view}")
    # The pinch's first finger and the swipe were taps of their own; the
    # board plays on.
    phone.tap_button("Escape")
    phone.tap_button("Escape")
    phone.wait_for("the menu", phone.shows({FIRST_CELL: GREY}))
    check_texts(phone.texts(), grown_to_fit=True)


def fits_every_window(phone):
    step("the page in every window")
    for width, height, mobile in WINDOWS:
        name = f"{width}x{height}"
        phone.emulate(width, height, mobile)
        phone.reload()
        phone.wait_for(f"the menu at {name}", phone.shows({FIRST_CELL: GREY}))
        page = phone.js("""(() => {
          const box = e => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
          const canvas = document.getElementById('screen');
          return { window: [innerWidth, innerHeight],
                   scrolled: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight],
                   canvas: box(canvas), touchAction: getComputedStyle(canvas).touchAction,
                   help: box(document.querySelector('#help summary')),
                   buttons: [...document.querySelectorAll('#controls button')].filter(b => b.offsetParent)
                              .map(b => [b.dataset.key, ...box(b)]) };
        })()""")
        (inner_width, inner_height), (scroll_width, scroll_height) = page["window"], page["scrolled"]
        left, top, canvas_width, canvas_height = page["canvas"]
        scale = canvas_width / FRAME_WIDTH
        print(f"  {name}: the canvas {canvas_width:.0f}x{canvas_height:.0f} at {scale:.3f},"
              f" {len(page['buttons'])} buttons")
        problems = []
        if scroll_width > inner_width or scroll_height > inner_height:
            problems.append(f"the page is {scroll_width}x{scroll_height}")
        if left < 0 or top < 0 or left + canvas_width > inner_width + 0.5 or top + canvas_height > inner_height + 0.5:
            problems.append(f"the canvas at {page['canvas']} leaves the window")
        if page["touchAction"] != "none":
            problems.append(f"the canvas's touch-action is {page['touchAction']}")
        if (width, height) == LANDSCAPE and abs(canvas_height - height) > 0.5:
            problems.append(f"the canvas is {canvas_height} high")
        if (width, height) == PORTRAIT and canvas_width < width - 2 * EDGE_ROOM:
            problems.append(f"the canvas is {canvas_width} wide")
        summary = page["help"]
        if summary[1] < 0 or summary[1] + summary[3] > inner_height:
            problems.append(f"the help's summary at {summary} is out of sight")
        shown = [button[0] for button in page["buttons"]]
        if (scale < 1 or mobile) and shown != MENU_BUTTONS:
            problems.append(f"the buttons {shown} shown in the menu for a canvas at {scale:.3f}")
        least = PHONE_BUTTON if mobile else BUTTON
        for key, x, y, w, h in page["buttons"]:
            if w < least or h < least:
                problems.append(f"the button {key} is {w}x{h}")
            if x < EDGE_ROOM or y < EDGE_ROOM or x + w > inner_width - EDGE_ROOM or y + h > inner_height - EDGE_ROOM:
                problems.append(f"the button {key} at {x},{y} is near the window's edge")
            if x < left + canvas_width and left < x + w and y < top + canvas_height and top < y + h:
                problems.append(f"the button {key} lies over the canvas")
        # The help opened: its last line in sight, or in reach of the
        # help's own scrolling; the page still without a scrollbar.
        if (width, height) == LANDSCAPE:
            phone.tap_at(summary[0] + 20, summary[1] + summary[3] / 2)
        else:
            phone.js("document.getElementById('help').open = true")
        opened = phone.js("""(() => {
          const help = document.getElementById('help');
          const last = help.lastElementChild.getBoundingClientRect();
          return { open: help.open, scrolled: [document.scrollingElement.scrollWidth,
                                               document.scrollingElement.scrollHeight],
                   inSight: last.bottom <= innerHeight,
                   scrolls: getComputedStyle(help).overflowY === 'auto' && help.scrollHeight > help.clientHeight };
        })()""")
        if not opened["open"]:
            problems.append("the help does not open")
        if opened["scrolled"][0] > inner_width or opened["scrolled"][1] > inner_height:
            problems.append(f"the page with the help open is {opened['scrolled']}")
        if not opened["inSight"] and not opened["scrolls"]:
            problems.append("the help's last line is out of reach")
        if problems:
            raise Failure(f"at {name}: " + "; ".join(problems))
        phone.screenshot(f"window-{name}.png")


def main():
    parser = argparse.ArgumentParser(description="Plays the web page on an emulated phone in headless Chromium.")
    parser.add_argument("site")
    parser.add_argument("--screenshots", help="where to save the pictures of the page")
    arguments = parser.parse_args()
    if not os.path.isfile(os.path.join(arguments.site, "index.html")):
        sys.exit(f"play_on_a_phone: no index.html in {arguments.site}: build it with make web")
    binary = find_chromium()
    if not binary:
        sys.exit("play_on_a_phone: no chromium on PATH (scripts/install-deps web), nor QUANDREL_CHROMIUM set")

    server = SiteServer(arguments.site, 0, quiet=True)
    server.start()
    origin = f"http://127.0.0.1:{server.port}/"
    browser = Chromium(binary, *LANDSCAPE)
    phone = Phone(browser, origin, arguments.screenshots)
    failure = None
    try:
        play_sideways(phone)
        play_upright(phone)
        fits_every_window(phone)
    except (Failure, DevToolsError) as error:
        failure = str(error)
    phone.note_events()
    browser.close()
    server.shutdown()

    problems = [failure] if failure else []
    problems += [f"console: {text}" for text in phone.console_errors]
    problems += [f"a load failed: {text}" for text in phone.failed_loads]
    problems += [f"contacted {url}" for url in phone.requests
                 if not url.startswith(origin) and not url.startswith("data:")]
    if problems:
        for problem in problems:
            print(f"FAIL: {problem}", file=sys.stderr)
        if failure:
            print("---- Chromium's output, last lines", file=sys.stderr)
            print("\n".join([line for line in browser.output().splitlines() if "dbus" not in line][-30:]),
                  file=sys.stderr)
        sys.exit(1)
    print("played the page on a phone by touch")


if __name__ == "__main__":
    main()
