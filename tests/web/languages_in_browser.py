#!/usr/bin/env python3
"""The web page in the browser's languages, in headless Chromium.

Each language gets a fresh profile whose browser asks for it (the locale
and navigator.languages overridden before the page's scripts run), served
from 127.0.0.1 by web/serve.py. The test checks, for each:

- the page's own texts (the help, a button's label and title, the html
  element's lang) are the language's, and English ones stay as they were;
- the canvas shows the menu's title translated, in the face the language is
  drawn with (the page's DejaVu Sans for the Latin and Cyrillic scripts, the
  IPA P Gothic and WenQuanYi Micro Hei subsets for Japanese and Chinese),
  compared with the same text written in that family, which another face
  would not match;
- the page fetched the fonts of its language and no other's: a Latin or
  Cyrillic page no CJK font, a Japanese one no Chinese font; a Japanese or
  Chinese first visit weighs at most 2 MiB uncompressed;
- the first level came with the language's catalogue alone, and the menu
  fetches the catalogue of the language its control steps to next;
- the menu's language control (l) changes the game and the page at once,
  the new language's font loaded then, and the choice is kept: after a
  reload the page is in it, though the browser asks for another; the
  control's button, clicked, takes both back to English.

The first visit, the board, the result of the first level and the menu of
each language are saved as pictures with --screenshots.

Usage: languages_in_browser.py SITE_FOLDER [--screenshots FOLDER]
Chromium is found on PATH, or named by QUANDREL_CHROMIUM.
"""

import argparse
import base64
import os
import sys
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "web"))

from devtools import Chromium, DevToolsError, find_chromium  # noqa: E402
from play_in_browser import (BLACK, FIRST_CELL, GREY, HALF_CUT, HALF_TOP_EDGE, KEYS, SETTINGS_FILE,  # noqa: E402
                             WHITE, WINDOW_HEIGHT, WINDOW_WIDTH, Failure, Page)
from serve import SiteServer  # noqa: E402

# What each language's page and canvas show: the browser's languages that
# ask for it, the help's summary and the Hint button's title on the page,
# the menu's title on the canvas (where the desktop draws it, its box's top
# at (66, 0), 40 pixels), the CSS family it is drawn in, and a font of the
# site whose face must not match it. The browser's own fallback would not
# do for that: this machine's CJK fonts are the ones the subsets are cut
# from.
LANGUAGES = {
    "fr": (["fr-FR", "fr"], "Comment jouer", "Indice (h)", "Niveaux de base", "font.ttf", "font-ja.woff2"),
    "de": (["de-DE", "de"], "So wird gespielt", "Tipp (h)", "Standard-Levelpaket", "font.ttf", "font-ja.woff2"),
    "es": (["es-ES", "es"], "Cómo se juega", "Pista (h)", "Paquete básico", "font.ttf", "font-zh.woff2"),
    "it": (["it-IT", "it"], "Come si gioca", "Aiuto (h)", "Pacchetto base", "font.ttf", "font-ja.woff2"),
    "pt_BR": (["pt-BR", "pt"], "Como jogar", "Dica (h)", "Pacote padrão", "font.ttf", "font-zh.woff2"),
    "ru": (["ru-RU", "ru"], "Как играть", "Совет (h)", "Основные уровни", "font.ttf", "font-ja.woff2"),
    "ja": (["ja-JP", "ja"], "遊び方", "ヒント (h)", "基本レベルパック", "font-ja.ttf", "font-zh.woff2"),
    "zh_CN": (["zh-CN", "zh"], "玩法", "提示 (h)", "默认关卡包", "font-zh.ttc", "font-ja.woff2"),
}
# The language the menu's control steps to from each.
ORDER = ["en", "fr", "de", "es", "it", "pt_BR", "ru", "ja", "zh_CN"]
NEXT_LANGUAGE = {code: ORDER[(i + 1) % len(ORDER)] for i, code in enumerate(ORDER)}
# The text that tells the faces apart, where the title cannot: the Japanese
# subset has none of the title's simplified characters, which both would
# take from the same fallback. The figure of the menu's completion after
# one level won, in both.
TELLS_APART = {"zh_CN": ("9%", 795, 530, 40, "r")}
ENGLISH = (["en-US", "en"], "How to play", "Hint (h)", "Default level pack", "font.ttf", "font-ja.woff2")
# The fonts each script's page fetches beyond the page's own.
FONT_FILES = {"font-latin.woff2", "font-ru.woff2", "font-ja.woff2", "font-zh.woff2"}
FONTS_OF = {"en": set(), "ru": {"font-ru.woff2"}, "ja": {"font-ja.woff2"}, "zh_CN": {"font-zh.woff2"}}
LATIN_FONTS = {"font-latin.woff2"}
CJK_FIRST_VISIT_LIMIT = 2 << 20
# The menu's language control, a button at its top left.
LANGUAGE_CONTROL = (33, 28)
# The menu's title, where the desktop draws it.
TITLE_AT = (66, 0)
TITLE_SIZE = 40
# The menu's language control.
KEYS.setdefault("l", ("l", "KeyL", 76))
# The game's standard error reaches the console's warnings: emscripten's
# notice that its SDL reads the back-buffer's canvas is the only one
# expected.
EXPECTED_WARNINGS = {"WARNING: copying canvas data to memory for compatibility"}


def browser_asks_for(languages):
    """A script run before the page's: the browser's languages, as the
    page reads them."""
    return ("Object.defineProperty(navigator, 'languages', { get: () => %r });"
            "Object.defineProperty(navigator, 'language', { get: () => %r });" % (languages, languages[0]))


def help_shot(page, name):
    """A picture of the page's help alone, wherever it stands."""
    if not page.screenshots:
        return
    rect = page.js("(() => { const r = document.getElementById('help').getBoundingClientRect();"
                   " return [r.left + scrollX, r.top + scrollY, r.width, r.height]; })()")
    shot = page.browser.send("Page.captureScreenshot", {"format": "png", "captureBeyondViewport": True, "clip": {
        "x": rect[0], "y": rect[1], "width": rect[2], "height": rect[3], "scale": 1}})
    os.makedirs(page.screenshots, exist_ok=True)
    with open(os.path.join(page.screenshots, name), "wb") as file:
        file.write(base64.b64decode(shot["data"]))


def fetched_files(page, origin):
    """The site's files the page asked for, by name."""
    names = []
    for url in page.requests:
        if url.startswith(origin):
            path = urllib.parse.urlparse(url).path.lstrip("/") or "index.html"
            names.append(path)
    return names


def check_page_texts(page, code, summary, title):
    shown = page.js("[document.querySelector('#help summary').textContent,"
                    " document.querySelector('#controls button[data-key=\"h\"]').title,"
                    " document.documentElement.lang]")
    wanted = [summary, title, "en" if code == "en" else code.replace("_", "-")]
    return True if shown == wanted else f"the page shows {shown}, wanted {wanted}"


def visit(binary, origin, site, code, expected, screenshots):
    """A first visit in the language, its pictures, and what it fetched."""
    asked, summary, title, menu_title, family, other = expected
    browser = Chromium(binary, WINDOW_WIDTH, WINDOW_HEIGHT)
    page = Page(browser, origin, screenshots)
    try:
        browser.send("Emulation.setLocaleOverride", {"locale": asked[0]})
        browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": browser_asks_for(asked)})
        page.load()
        # A first visit opens the first level with how to play over it.
        page.wait_for(f"{code}: how to play", page.shows({(111, 300): "3c3c3c", (680, 410): "fcf8e8"}))
        page.wait_for(f"{code}: the page's texts", lambda: check_page_texts(page, code, summary, title))
        # A first visit opens on a level: its language's catalogue alone.
        first_visit = fetched_files(page, origin)
        catalogues = {name for name in first_visit if name.startswith("locale/")}
        own = set() if code == "en" else {f"locale/{code}.mo"}
        if catalogues != own:
            raise Failure(f"{code}: the first level came with the catalogues {sorted(catalogues)}, "
                          f"wanted {sorted(own)}")
        page.screenshot(f"language-{code}-how-to.png")
        page.press(" ")
        page.wait_for(f"{code}: the first level", page.shows({HALF_TOP_EDGE: BLACK, (400, 300): WHITE}))
        page.screenshot(f"language-{code}-board.png")
        (x0, y0), (x1, y1) = HALF_CUT
        page.click(x0, y0)
        page.move_to(150, 300)
        page.wait_for(f"{code}: the rubber band", page.shows({(100, 300): BLACK, (100, 299): WHITE}))
        page.click(x1, y1)
        page.wait_for(f"{code}: the stars of a perfect split",
                      lambda: page.js("quandrelTest.count('f0be14', 690, 570, 799, 590)") > 100 or "no stars")
        page.screenshot(f"language-{code}-result.png")
        page.press("Escape")
        page.wait_for(f"{code}: the menu", page.shows({FIRST_CELL: GREY, (5, 300): WHITE}))
        # The menu's control steps to the next language: its catalogue is
        # fetched while the menu is on show.
        following = f"locale/{NEXT_LANGUAGE[code]}.mo"
        if NEXT_LANGUAGE[code] != "en":
            page.wait_for(f"{code}: the next language's catalogue",
                          lambda: following in fetched_files(page, origin) or f"no {following} fetched")
        page.wait_for(f"{code}: the menu's title in {family}",
                      page.text_check(menu_title, *TITLE_AT, TITLE_SIZE, "l", family))
        loaded = page.js("[...document.fonts].filter(f => f.status === 'loaded')"
                         ".map(f => f.family.replace(/\"/g, ''))")
        if family not in loaded:
            raise Failure(f"{code}: no face of {family} loaded, only {loaded}")
        page.screenshot(f"language-{code}-menu.png")
        # The page's help, opened for its picture and folded again.
        page.js("document.getElementById('help').open = true")
        help_shot(page, f"language-{code}-page-help.png")
        page.js("document.getElementById('help').open = false")
        page.note_events()
        fonts = {name for name in fetched_files(page, origin) if name in FONT_FILES}
        # Only now, after the fetches were counted: the other face, loaded
        # under a name of the test's, tells the check's pixels apart.
        apart = TELLS_APART.get(code, (menu_title, *TITLE_AT, TITLE_SIZE, "l"))
        page.wait_for(f"{code}: {apart[0]!r} in {family}", page.text_check(*apart, family))
        if not page.js(f"""(async () => {{
              const face = new FontFace('quandrel-test-other', 'url({other})');
              document.fonts.add(face);
              await face.load();
              return !quandrelTest.text({apart[0]!r}, {apart[1]}, {apart[2]}, {apart[3]}, {apart[4]!r},
                                        'quandrel-test-other');
            }})()"""):
            raise Failure(f"{code}: the text check cannot tell {family} from {other}")
        return page, browser, first_visit, fonts
    except (Failure, DevToolsError):
        page.note_events()
        browser.close()
        raise


def check_fetched(code, fetched, fonts, site):
    """The fonts the language fetched, and the weight of its first visit."""
    problems = []
    wanted = FONTS_OF.get(code, LATIN_FONTS)
    if fonts != wanted:
        problems.append(f"{code}: the page fetched the fonts {sorted(fonts)}, wanted {sorted(wanted)}")
    weight = sum(os.path.getsize(os.path.join(site, name)) for name in set(fetched)
                 if os.path.isfile(os.path.join(site, name)))
    print(f"  {code}: a first visit fetched {weight} bytes uncompressed, fonts {sorted(fonts)}")
    if code in ("ja", "zh_CN") and weight > CJK_FIRST_VISIT_LIMIT:
        problems.append(f"{code}: a first visit fetched {weight} bytes, more than {CJK_FIRST_VISIT_LIMIT}")
    return problems


def change_language(page, site):
    """In the Japanese page's menu, l takes the game and the page to Chinese,
    its font fetched then; the setting keeps it over a reload in a browser
    that still asks for Japanese."""
    page.press("l")
    _, summary, title, menu_title, family, _ = LANGUAGES["zh_CN"]
    page.wait_for("l: the page's texts in Chinese", lambda: check_page_texts(page, "zh_CN", summary, title))
    page.wait_for("l: the menu's title in Chinese, in its font",
                  page.text_check(menu_title, *TITLE_AT, TITLE_SIZE, "l", family))
    page.screenshot("language-ja-then-zh_CN-menu.png")
    page.wait_for("l: the setting in the browser's storage",
                  lambda: "language=zh_CN\n" in (page.stored(SETTINGS_FILE) or "") or "no language=zh_CN kept")
    page.reload()
    page.wait_for("the reload: the menu", page.shows({FIRST_CELL: GREY, (5, 300): WHITE}))
    page.wait_for("the reload: the page's texts in Chinese", lambda: check_page_texts(page, "zh_CN", summary, title))
    page.wait_for("the reload: the menu's title in Chinese",
                  page.text_check(menu_title, *TITLE_AT, TITLE_SIZE, "l", family))
    # The control's button, clicked, steps from Chinese to English: the page
    # back to its own texts.
    page.click(*LANGUAGE_CONTROL)
    _, summary, title, menu_title, family, _ = ENGLISH
    page.wait_for("the control clicked: the page in English", lambda: check_page_texts(page, "en", summary, title))
    page.wait_for("the control clicked: the menu's title in English",
                  page.text_check(menu_title, *TITLE_AT, TITLE_SIZE, "l", family))
    page.wait_for("the control clicked: the setting",
                  lambda: "language=en\n" in (page.stored(SETTINGS_FILE) or "") or "no language=en kept")
    page.note_events()


def main():
    parser = argparse.ArgumentParser(description="Shows the web page in the browser's languages.")
    parser.add_argument("site")
    parser.add_argument("--screenshots", help="where to save the pictures of the page")
    parser.add_argument("--only", nargs="*", help="the languages to show (all by default)")
    arguments = parser.parse_args()
    if not os.path.isfile(os.path.join(arguments.site, "index.html")):
        sys.exit(f"languages_in_browser: no index.html in {arguments.site}: build it with make web")
    binary = find_chromium()
    if not binary:
        sys.exit("languages_in_browser: no chromium on PATH (scripts/install-deps web), nor QUANDREL_CHROMIUM set")

    server = SiteServer(arguments.site, 0, quiet=True)
    server.start()
    origin = f"http://127.0.0.1:{server.port}/"
    problems = []
    visits = {"en": ENGLISH, **LANGUAGES}
    for code, expected in visits.items():
        if arguments.only and code not in arguments.only:
            continue
        print(f"-- {code}")
        try:
            page, browser, fetched, fonts = visit(binary, origin, arguments.site, code, expected,
                                                  arguments.screenshots)
        except (Failure, DevToolsError) as error:
            problems.append(f"{code}: {error}")
            continue
        problems += check_fetched(code, fetched, fonts, arguments.site)
        try:
            if code == "ja":
                change_language(page, arguments.site)
        except (Failure, DevToolsError) as error:
            problems.append(f"{code}: {error}")
        page.note_events()
        browser.close()
        problems += [f"{code}: console: {text}" for text in page.console_errors if text not in EXPECTED_WARNINGS]
        problems += [f"{code}: a load failed: {text}" for text in page.failed_loads]
        problems += [f"{code}: contacted {url}" for url in page.requests
                     if not url.startswith(origin) and not url.startswith("data:")]
    server.shutdown()
    if problems:
        for problem in problems:
            print(f"FAIL: {problem}", file=sys.stderr)
        sys.exit(1)
    print("the page and the game shown in each language, each in its fonts")


if __name__ == "__main__":
    main()
