#!/usr/bin/env python3
"""Makes a level in the web page's editor, keeps it, shares it as a link and
plays the link in another browser, in headless Chromium.

Each part starts from a fresh profile (a new --user-data-dir), as a first
visit does. The test reads the canvas's pixels and the files the game keeps
in the browser's storage, and checks:

- with the mouse, in a window that shows the page's buttons: the menu's
  buttons are the board's and New level and Edit a copy; n opens the editor,
  whose buttons are its keys; four clicks and c make a rectangle, drawn in
  blue as it is drawn and in black once closed; s saves it once a perfect
  solution is found, the status says so, and the level is a file of "My
  levels" in the level format, in IndexedDB too; e shares it, the link in
  the clipboard naming the page and the code the panel shows; the menu
  shows "My levels"; after a reload the level is still there and is won
  perfectly from the menu; the work in progress comes back after a reload;
  Ctrl+V pastes the link into the code panel, whose buttons are its own,
  and Enter reads its level into the editor;
- in another fresh profile the link plays the level at once (its outline,
  no how to play) and wins it with the cut that halves it; a bad code the
  address changes to is named on the board, which plays on, and the good
  one played again from the menu;
- by touch on an emulated phone, in a fresh profile opened on a bad link:
  the menu with a notice that names what is wrong; the editor's buttons at
  least 44 CSS pixels square on a phone held either way (24 in a desktop's
  window), clear of the window's edges and the canvas, their labels inside
  them, the page without a scrollbar; a shape drawn by
  taps, the work in progress kept over a reload, closed, its counts changed
  with the shifted keys' buttons, saved, shared, and read back from the
  clipboard through the code panel's Paste button;
- the console shows no error and only 127.0.0.1 was contacted.

Usage: make_a_level.py SITE_FOLDER [--screenshots FOLDER]
Chromium is found on PATH, or named by QUANDREL_CHROMIUM.
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "web"))

from devtools import Chromium, DevToolsError, find_chromium  # noqa: E402
from play_in_browser import (BLACK, FIRST_CELL, GREY, HALF_TOP_EDGE, HOME, WHITE, Failure, step)  # noqa: E402
from play_on_a_phone import BUTTON, EDGE_ROOM, LANDSCAPE, MENU_BUTTONS, PHONE_BUTTON, WINDOWS, Phone  # noqa: E402
from serve import SiteServer  # noqa: E402

# A window whose page shows the buttons (1100 CSS pixels wide or less) and
# the canvas at no whole scale.
WINDOW_WIDTH = 1000
WINDOW_HEIGHT = 1000

# Where the editor keeps the author's work, in the home folder.
DATA_FOLDER = HOME + "/.local/share/quandrel"
LEVELS_FOLDER = DATA_FOLDER + "/levels"
FIRST_LEVEL_FILE = LEVELS_FOLDER + "/level-001"
WORK_IN_PROGRESS = DATA_FOLDER + "/editing"

# The page's buttons on the editor's screens, by the key each sends (or the
# action it takes): the editor's keys; the code panel's, which takes every
# key into the code.
EDITOR_BUTTONS = ["z", "y", "g", "c", "Delete", "x", "n", "i", "e", "t", "s", "a", "l", "L", "p", "P", "Escape"]
CODE_BUTTONS = ["paste", "Return", "Backspace", "Escape"]

# The editor's colours (editor_screen.h): a polygon being drawn, what is
# ready, the panel's paper.
DRAWING_BLUE = "005ac8"
READY_GREEN = "007828"
PANEL_PAPER = "#fcf8e8"
# The editor's texts: the key line, tiny at the top left; the status,
# centred under it; the notice, centred under the board; the counters; the
# code in the panel, centred on its first line.
KEY_LINE = ("click or Enter: a point, drag: move it, Tab: next point, l L p P: the counts", 10, 50, 14)
STATUS_AREA = (200, 62, 600, 92)
NOTICE_AT = (400, 506)
LINES_COUNT_AT = (84, 14)
PANEL_CODE_AT = (400, 202)
# The menu's title.
TITLE_AT = (66, 0)
# The board's notice.
BOARD_NOTICE_AT = (400, 512)

# The level made with the mouse: a rectangle of the board, in window
# pixels, 500 by 100, which one line must halve; no shipped level has its
# outline. Its board coordinates are these less 100 (BOARD_OFFSET), whole
# numbers on the grid of 10 that the editor starts with. A vertical cut
# through its middle, from above it to below it, wins it perfectly. Its
# edges and its inside are looked at off the grid's dots.
RECTANGLE = [(150, 250), (650, 250), (650, 350), (150, 350)]
RECTANGLE_FILE_NUMBERS = [1, 1, 2, 4, 50, 150, 550, 150, 550, 250, 50, 250]
RECTANGLE_EDGES = [(405, 250), (650, 305), (405, 350), (150, 305)]
RECTANGLE_INSIDE = (405, 305)
HALVING_CUT = ((400, 200), (400, 400))
# The level made by touch: a square, tapped three points before a reload
# and the fourth after.
SQUARE = [(250, 150), (550, 150), (550, 450), (250, 450)]
SQUARE_EDGES = [(405, 150), (550, 305), (405, 450), (250, 305)]
SQUARE_INSIDE = (405, 305)

# A code that ends before its level does, and what the game says of it.
BAD_CODE = "Q1-AAAAAAAA"
BAD_CODE_NOTICE = "Bad link: the code is cut short: characters are missing from its end"

# The editor's keys, as the keyboard sends them.
KEYS = {
    "n": ("n", "KeyN", 78), "c": ("c", "KeyC", 67), "s": ("s", "KeyS", 83), "e": ("e", "KeyE", 69),
    "i": ("i", "KeyI", 73), "x": ("x", "KeyX", 88), " ": (" ", "Space", 32), "Escape": ("Escape", "Escape", 27),
    "Return": ("Enter", "Enter", 13), "PageUp": ("PageUp", "PageUp", 33),
}
CONTROL = 2

# How long a save may take: the proof of a level has up to 10 s of its own.
PROOF_DEADLINE = 30


class Maker(Phone):
    """The page in a fresh profile, whose clipboard it may read and write,
    played by mouse, keyboard or touch."""

    def __init__(self, browser, url, screenshots):
        super().__init__(browser, url, screenshots)
        origin = url.split("#")[0].rstrip("/")
        browser.send("Browser.grantPermissions", {"permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"],
                                                  "origin": origin}, session=False)
        # A headless page has the focus only once something gave it: the
        # clipboard serves a focused page alone.
        browser.send("Emulation.setFocusEmulationEnabled", {"enabled": True})

    def key(self, name, modifiers=0, commands=()):
        key, code, number = KEYS[name]
        down = {"type": "keyDown" if not modifiers else "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": number, "nativeVirtualKeyCode": number, "modifiers": modifiers}
        if len(key) == 1 and not modifiers:
            down["text"] = key
        if commands:
            down["commands"] = list(commands)
        self.browser.send("Input.dispatchKeyEvent", down)
        self.browser.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code,
                                                     "windowsVirtualKeyCode": number, "nativeVirtualKeyCode": number,
                                                     "modifiers": modifiers})

    def paste_keys(self):
        """Ctrl+V, the browser's paste as a player's keyboard makes it."""
        self.browser.send("Input.dispatchKeyEvent", {"type": "rawKeyDown", "key": "v", "code": "KeyV",
                                                     "windowsVirtualKeyCode": 86, "modifiers": CONTROL,
                                                     "commands": ["paste"]})
        self.browser.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": "v", "code": "KeyV",
                                                     "windowsVirtualKeyCode": 86, "modifiers": CONTROL})

    def navigate(self, url):
        self.browser.send("Page.navigate", {"url": url})

    def screen(self):
        return self.js("document.querySelector('main').dataset.screen")

    def shows_screen(self, name):
        return lambda: self.screen() == name or f"the page's screen is {self.screen()!r}"

    def buttons(self):
        """The buttons shown: what each sends, its label, where it is, and
        whether its label fits in it."""
        return self.js("""[...document.querySelectorAll('#controls button')].filter(b => b.offsetParent).map(b => {
          const r = b.getBoundingClientRect();
          return { name: b.dataset.key || b.dataset.action, label: b.textContent,
                   box: [r.left, r.top, r.width, r.height],
                   fits: b.scrollWidth <= b.clientWidth && b.scrollHeight <= b.clientHeight };
        })""")

    def offers(self, names):
        """A check: the buttons shown are those, in that order."""
        def check():
            shown = [button["name"] for button in self.buttons()]
            return True if shown == names else f"the buttons shown are {shown}"
        return check

    def visible_button(self, name):
        found = [button for button in self.buttons() if button["name"] == name]
        if not found:
            raise Failure(f"no button {name} shown")
        return found[0]["box"]

    def press_button(self, name):
        """A tap on the button shown that sends the key (or takes the
        action)."""
        left, top, width, height = self.visible_button(name)
        self.tap_at(left + width / 2, top + height / 2)

    def files(self, folder):
        """The files in the folder of the game's file system, or why not."""
        return self.js(f"(() => {{ try {{ return Module.FS.readdir({folder!r}).filter(n => n[0] !== '.'); }}"
                       f" catch (error) {{ return String(error); }} }})()")

    def read_file(self, path):
        return self.js(f"Module.FS.readFile({path!r}, {{ encoding: 'utf8' }})")

    def has_file(self, path):
        folder, name = path.rsplit("/", 1)
        return lambda: name in self.files(folder) or f"{folder} holds {self.files(folder)}"

    def kept(self, path):
        """A check: the browser's storage holds the file as the game wrote
        it last."""
        def check():
            written, stored = self.read_file(path), self.stored(path)
            return True if stored == written else f"{path} is {written!r}, in IndexedDB {stored!r}"
        return check

    def stored_check(self, path):
        return lambda: self.stored(path) is not None or f"{path} is not in IndexedDB"

    def clipboard(self):
        return self.js("navigator.clipboard.readText()")

    def count(self, colour, x0, y0, x1, y1):
        return self.js(f"quandrelTest.count('{colour}', {x0}, {y0}, {x1}, {y1})")


def check_layout(maker, least):
    """The buttons shown at least that many CSS pixels square, EDGE_ROOM or
    more from the window's edges, clear of the canvas, their labels inside
    them; the page without a scrollbar."""
    page = maker.js("({ window: [innerWidth, innerHeight], scrolled: [document.scrollingElement.scrollWidth,"
                    " document.scrollingElement.scrollHeight] })")
    (inner_width, inner_height), (scroll_width, scroll_height) = page["window"], page["scrolled"]
    left, top, canvas_width, canvas_height = maker.canvas()
    problems = []
    if scroll_width > inner_width or scroll_height > inner_height:
        problems.append(f"the page is {scroll_width}x{scroll_height} in a window of {inner_width}x{inner_height}")
    for button in maker.buttons():
        name, (x, y, w, h) = button["name"], button["box"]
        if w < least or h < least:
            problems.append(f"the button {name} is {w}x{h}")
        if x < EDGE_ROOM or y < EDGE_ROOM or x + w > inner_width - EDGE_ROOM or y + h > inner_height - EDGE_ROOM:
            problems.append(f"the button {name} at {x},{y} is near the window's edge")
        if x < left + canvas_width and left < x + w and y < top + canvas_height and top < y + h:
            problems.append(f"the button {name} lies over the canvas")
        if not button["fits"]:
            problems.append(f"the label {button['label']!r} overflows its button")
    if problems:
        raise Failure("; ".join(problems))


def numbers(text):
    return [float(n) if "." in n else int(n) for n in re.findall(r"-?\d+(?:\.\d+)?", text)]


def win_rectangle(maker, click):
    """The halving cut across the rectangle on the board: a perfect win."""
    maker.wait_for("the rectangle on the board", maker.shows({**{p: BLACK for p in RECTANGLE_EDGES},
                                                               RECTANGLE_INSIDE: WHITE}))
    for end in HALVING_CUT:
        click(*end)
    maker.wait_for("the verdict", maker.text_check("You win!***** PERFECT!!", 5, 505, 40))


def make_with_the_mouse(maker, origin):
    """The level made from nothing, kept, shared, played; returns its link."""
    step("a first visit, then the menu's buttons")
    maker.load()
    maker.wait_for("how to play", maker.shows({(111, 300): "3c3c3c"}))
    maker.key(" ")
    maker.wait_for("the first level", maker.shows({HALF_TOP_EDGE: BLACK}))
    maker.key("Escape")
    maker.wait_for("the menu", maker.shows({FIRST_CELL: GREY}))
    maker.wait_for("the menu's buttons", maker.offers(MENU_BUTTONS))

    step("the editor opened with n")
    maker.key("n")
    maker.wait_for("the editor", maker.shows_screen("editor"))
    maker.wait_for("the editor's key line", maker.text_check(*KEY_LINE))
    maker.wait_for("the editor's buttons", maker.offers(EDITOR_BUTTONS))
    check_layout(maker, PHONE_BUTTON)

    step("a rectangle drawn with the mouse, then closed")
    for x, y in RECTANGLE:
        maker.click(x, y)
        maker.wait_for(f"the point at {x},{y}", maker.shows({(x, y): DRAWING_BLUE}))
    maker.move_to(700, 450)
    maker.key("c")
    maker.wait_for("the rectangle closed", maker.shows({**{p: BLACK for p in RECTANGLE + RECTANGLE_EDGES},
                                                        RECTANGLE_INSIDE: WHITE}))

    step("saved once a perfect solution is found")
    maker.key("s")
    maker.wait_for("the level among My levels", maker.has_file(FIRST_LEVEL_FILE), deadline=PROOF_DEADLINE)
    maker.wait_for("the saved status", lambda: maker.count(READY_GREEN, *STATUS_AREA) > 100 or "no green status")
    maker.wait_for("the notice of the save", lambda: maker.js(
        "quandrelTexts.some(t => t[0].startsWith('Saved to My levels, difficulty '))") or "no notice of the save")
    text = maker.read_file(FIRST_LEVEL_FILE)
    if numbers(text) != RECTANGLE_FILE_NUMBERS:
        raise Failure(f"the level file holds {text!r}")
    maker.wait_for("the level in IndexedDB", lambda: maker.stored(FIRST_LEVEL_FILE) == text
                   or repr(maker.stored(FIRST_LEVEL_FILE)))
    maker.canvas_shot("editor-saved.png")
    maker.screenshot("editor-saved-page.png")

    step("shared as a link")
    maker.key("e")
    maker.wait_for("the link in the clipboard", lambda: maker.clipboard().startswith(origin + "#Q1-")
                   or repr(maker.clipboard()))
    link = maker.clipboard()
    code = link[len(origin) + 1:]
    maker.wait_for("the panel's code", maker.text_check(code, *PANEL_CODE_AT, 20, "c", ground=PANEL_PAPER))
    maker.wait_for("the panel's line", lambda: maker.js(
        f"quandrelTexts.some(t => t[0] === {'Link copied: ' + link!r})") or "no line of the link copied")
    maker.canvas_shot("editor-shared.png")
    print(f"  the link: {link}")

    step("My levels in the menu")
    maker.key("Escape")
    maker.key("Escape")
    maker.wait_for("the menu", maker.shows_screen("menu"))
    maker.wait_for("the menu's title", maker.text_check("My levels", *TITLE_AT, 40))
    maker.canvas_shot("menu-my-levels.png")

    step("the page reloaded")
    maker.reload()
    maker.wait_for("the menu again", maker.shows_screen("menu"))
    if maker.files(LEVELS_FOLDER) != ["level-001"]:
        raise Failure(f"after the reload the levels are {maker.files(LEVELS_FOLDER)}")
    if maker.read_file(FIRST_LEVEL_FILE) != text:
        raise Failure(f"after the reload the level file holds {maker.read_file(FIRST_LEVEL_FILE)!r}")
    # The menu opens on the pack shown last, or one PageUp away from the
    # first pack: My levels comes after the shipped packs.
    if maker.text_check("My levels", *TITLE_AT, 40)() is not True:
        maker.key("PageUp")
    maker.wait_for("My levels", maker.text_check("My levels", *TITLE_AT, 40))

    step("the level played from My levels")
    maker.click(*FIRST_CELL)
    win_rectangle(maker, maker.click)
    maker.canvas_shot("my-level-won.png")
    maker.key("Escape")
    maker.wait_for("the menu", maker.shows_screen("menu"))

    step("the work in progress over a reload")
    maker.key("n")
    maker.wait_for("the editor", maker.shows_screen("editor"))
    for x, y in RECTANGLE[:2]:
        maker.click(x, y)
        maker.wait_for(f"the point at {x},{y}", maker.shows({(x, y): DRAWING_BLUE}))
    maker.wait_for("the work in IndexedDB", maker.kept(WORK_IN_PROGRESS))
    maker.reload()
    maker.wait_for("the menu again", maker.shows_screen("menu"))
    maker.key("n")
    maker.wait_for("the editor", maker.shows_screen("editor"))
    maker.wait_for("the work offered back", maker.text_check("Your level in progress, as you left it: n starts anew",
                                                             *NOTICE_AT, 20, "c"))
    maker.wait_for("its points", maker.shows({p: DRAWING_BLUE for p in RECTANGLE[:2]}))

    step("the link pasted into the code panel")
    maker.key("i")
    maker.wait_for("the code panel", maker.shows_screen("code"))
    maker.wait_for("the code panel's buttons", maker.offers(CODE_BUTTONS))
    maker.paste_keys()
    maker.wait_for("the code typed", maker.text_check(code + "_", *PANEL_CODE_AT, 20, "c", ground=PANEL_PAPER))
    maker.key("Return")
    maker.wait_for("the editor", maker.shows_screen("editor"))
    maker.wait_for("the code's level", maker.shows({p: BLACK for p in RECTANGLE + RECTANGLE_EDGES}))
    maker.wait_for("the code's notice", maker.text_check(
        "The code's level, its solution known: t plays it, a shows the solution", *NOTICE_AT, 20, "c"))
    maker.canvas_shot("editor-pasted.png")
    return link


def play_the_link(maker, link):
    """The link in a fresh profile: its level at once, won; a bad code the
    address changes to, then the good one again."""
    step("the link in a fresh profile")
    maker.navigate(link)
    maker.wait_for("the shared level", maker.shows_screen("board"))
    maker.wait_for("the rectangle, with no how to play", maker.shows({**{p: BLACK for p in RECTANGLE_EDGES},
                                                                      RECTANGLE_INSIDE: WHITE, HALF_TOP_EDGE: WHITE,
                                                                      (111, 300): WHITE}))
    maker.canvas_shot("link-board.png")
    maker.screenshot("link-page.png")

    step("a bad code in the address")
    maker.js(f"location.hash = {BAD_CODE!r}")
    maker.wait_for("the bad code named", maker.text_check(BAD_CODE_NOTICE, *BOARD_NOTICE_AT, 20, "c"))
    maker.wait_for("the level still played", maker.shows({p: BLACK for p in RECTANGLE_EDGES}))
    win_rectangle(maker, maker.click)
    maker.canvas_shot("link-won.png")
    maker.key(" ")
    maker.wait_for("the menu after the shared level", maker.shows_screen("menu"))

    step("the link played again from the menu")
    maker.js(f"location.hash = {link.split('#', 1)[1]!r}")
    maker.wait_for("the shared level", maker.shows_screen("board"))
    maker.wait_for("the rectangle", maker.shows({p: BLACK for p in RECTANGLE_EDGES}))


def make_by_touch(maker, origin):
    """On a phone held sideways, from a bad link: the level drawn by taps."""
    step("a phone opened on a bad link")
    maker.emulate(*LANDSCAPE)
    maker.navigate(origin + "#" + BAD_CODE)
    maker.wait_for("the menu", maker.shows({FIRST_CELL: GREY}))
    maker.wait_for("the menu on show", maker.shows_screen("menu"))
    # Too long for the small font there, it is written tiny, clear of the
    # completion.
    maker.wait_for("the bad code named", lambda: maker.js(
        f"quandrelTexts.some(t => t[0] === {BAD_CODE_NOTICE!r})") or "no notice of the bad code")
    maker.wait_for("the completion clear of it", maker.text_check("0%", 795, 530, 40, "r"))
    if maker.js("!document.getElementById('ended').hidden || !document.getElementById('loading').hidden"):
        raise Failure("the game did not start")
    maker.wait_for("the menu's buttons", maker.offers(MENU_BUTTONS))
    check_layout(maker, PHONE_BUTTON)
    maker.screenshot("phone-bad-link.png")

    step("the editor by its button, in every window")
    maker.press_button("n")
    maker.wait_for("the editor", maker.shows_screen("editor"))
    maker.wait_for("the editor's buttons", maker.offers(EDITOR_BUTTONS))
    for width, height, mobile in WINDOWS:
        maker.emulate(width, height, mobile)
        maker.wait_for(f"the canvas at {width}x{height}", maker.device_canvas())
        check_layout(maker, PHONE_BUTTON if mobile else BUTTON)
        maker.screenshot(f"editor-{width}x{height}.png")
    maker.emulate(*LANDSCAPE)

    step("three points tapped, kept over a reload")
    for x, y in SQUARE[:3]:
        maker.tap(x, y)
        maker.wait_for(f"the point at {x},{y}", maker.shows({(x, y): DRAWING_BLUE}))
    maker.wait_for("the work in IndexedDB", maker.kept(WORK_IN_PROGRESS))
    maker.reload()
    maker.wait_for("the menu again", maker.shows_screen("menu"))
    maker.press_button("n")
    maker.wait_for("the editor", maker.shows_screen("editor"))
    maker.wait_for("the points back", maker.shows({p: DRAWING_BLUE for p in SQUARE[:3]}))

    step("the fourth point, the shape closed, its counts changed")
    maker.tap(*SQUARE[3])
    maker.wait_for("the fourth point", maker.shows({SQUARE[3]: DRAWING_BLUE}))
    maker.press_button("c")
    maker.wait_for("the square closed", maker.shows({**{p: BLACK for p in SQUARE + SQUARE_EDGES},
                                                     SQUARE_INSIDE: WHITE}))
    maker.press_button("l")
    maker.wait_for("two lines", maker.text_check("lines 2", *LINES_COUNT_AT, 20, "c"))
    maker.press_button("L")
    maker.wait_for("one line again", maker.text_check("lines 1", *LINES_COUNT_AT, 20, "c"))
    maker.press_button("p")
    maker.press_button("P")
    maker.wait_for("the wanted count back at two", maker.text_check("parts 2", 254, 14, 20, "c"))
    maker.screenshot("phone-editor.png")

    step("saved and shared by its buttons")
    maker.press_button("s")
    maker.wait_for("the level among My levels", maker.has_file(FIRST_LEVEL_FILE), deadline=PROOF_DEADLINE)
    maker.wait_for("the level in IndexedDB", maker.stored_check(FIRST_LEVEL_FILE))
    maker.press_button("e")
    maker.wait_for("the link in the clipboard", lambda: maker.clipboard().startswith(origin + "#Q1-")
                   or repr(maker.clipboard()))
    code = maker.clipboard().split("#", 1)[1]
    maker.wait_for("the panel's code", maker.text_check(code, *PANEL_CODE_AT, 20, "c", ground=PANEL_PAPER))
    maker.screenshot("phone-shared.png")

    step("the code pasted by the code panel's button")
    maker.press_button("n")
    maker.wait_for("a new level", maker.shows({p: WHITE for p in SQUARE_EDGES}))
    maker.press_button("i")
    maker.wait_for("the code panel's buttons", maker.offers(CODE_BUTTONS))
    check_layout(maker, PHONE_BUTTON)
    maker.screenshot("phone-code-panel.png")
    maker.press_button("paste")
    maker.wait_for("the code typed", maker.text_check(code + "_", *PANEL_CODE_AT, 20, "c", ground=PANEL_PAPER))
    maker.press_button("Return")
    maker.wait_for("the editor", maker.shows_screen("editor"))
    maker.wait_for("the code's level", maker.shows({p: BLACK for p in SQUARE_EDGES}))
    maker.screenshot("phone-pasted.png")
    maker.press_button("Escape")
    maker.wait_for("the menu", maker.shows_screen("menu"))
    maker.wait_for("My levels", maker.text_check("My levels", *TITLE_AT, 40))


def run(binary, origin, screenshots, part, *arguments):
    """One part in a browser of its own, with a fresh profile; what it
    returned, and the problems seen."""
    browser = Chromium(binary, WINDOW_WIDTH, WINDOW_HEIGHT)
    maker = Maker(browser, origin, screenshots)
    result, problems = None, []
    try:
        result = part(maker, *arguments)
    except (Failure, DevToolsError) as error:
        problems.append(str(error))
    maker.note_events()
    browser.close()
    if problems:
        print("---- Chromium's output, last lines", file=sys.stderr)
        print("\n".join([line for line in browser.output().splitlines() if "dbus" not in line][-30:]), file=sys.stderr)
    problems += [f"console: {text}" for text in maker.console_errors]
    problems += [f"a load failed: {text}" for text in maker.failed_loads]
    problems += [f"contacted {url}" for url in maker.requests
                 if not url.startswith(origin) and not url.startswith("data:")]
    return result, problems


def main():
    parser = argparse.ArgumentParser(description="Makes, keeps, shares and plays a level in headless Chromium.")
    parser.add_argument("site")
    parser.add_argument("--screenshots", help="where to save the pictures of the page")
    arguments = parser.parse_args()
    if not os.path.isfile(os.path.join(arguments.site, "index.html")):
        sys.exit(f"make_a_level: no index.html in {arguments.site}: build it with make web")
    binary = find_chromium()
    if not binary:
        sys.exit("make_a_level: no chromium on PATH (scripts/install-deps web), nor QUANDREL_CHROMIUM set")

    server = SiteServer(arguments.site, 0, quiet=True)
    server.start()
    origin = f"http://127.0.0.1:{server.port}/"
    problems = []
    link, seen = run(binary, origin, arguments.screenshots, make_with_the_mouse, origin)
    problems += seen
    if link:
        _, seen = run(binary, origin, arguments.screenshots, play_the_link, link)
        problems += seen
    _, seen = run(binary, origin, arguments.screenshots, make_by_touch, origin)
    problems += seen
    server.shutdown()

    if problems:
        for problem in problems:
            print(f"FAIL: {problem}", file=sys.stderr)
        sys.exit(1)
    print("made a level in the browser, kept it, shared it and played its link")


if __name__ == "__main__":
    main()
