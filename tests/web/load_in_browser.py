#!/usr/bin/env python3
"""Loads the web page in headless Chromium as a player meets it, on a slow
line, twice, with no network, from a host that compresses and from one that
does not, and with a file missing. Every byte is counted where the server
sends it (web/serve.py), the service worker's requests included.

- A first visit from a host that sends the files as they are (serve.py
  --plain, as python's http.server would), on a line of 1.5 Mbit/s with a
  round trip of 300 ms: the loader's four requests go out together, before
  any of them has arrived; the loading bar shows the bytes arriving; the
  first frame comes within 1.2 times the time of the bytes it needed at that
  rate plus two round trips; the whole visit, the service worker's keeping
  of the site included, sends at most 800 kB.
- A repeat visit sends at most 10 kB.
- With the server stopped and the browser offline, the page loads from the
  service worker and a level is played and won.
- From a host that sends brotli, a first visit sends at most 300 kB; a new
  build (a new worker) replaces the kept files, and the settings stay; the
  page has a description, an Open Graph title, text and picture (which is
  there) and a noscript line; it is installable, and once installed the
  app starts the game.
- With the data file missing, the page says which file did not load and
  why, with a Retry button; once the file is back, Retry starts the game.
- The console shows nothing in any of these but, with the file missing,
  the loader's one line and the browser's own line for the failed request.

Usage: load_in_browser.py SITE_FOLDER [--screenshots FOLDER]
Chromium is found on PATH, or named by QUANDREL_CHROMIUM.
"""

import argparse
import base64
import json
import os
import re
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "web"))

from devtools import Chromium, DevToolsError, find_chromium  # noqa: E402
from play_in_browser import (BLACK, HALF_CUT, HALF_TOP_EDGE, SETTINGS_FILE, STEP_DEADLINE, WHITE,  # noqa: E402
                             WINDOW_HEIGHT, WINDOW_WIDTH, Failure, Page, step)
from serve import SiteServer  # noqa: E402

KILOBYTE = 1000
PLAIN_FIRST_VISIT_LIMIT = 800 * KILOBYTE
BROTLI_FIRST_VISIT_LIMIT = 300 * KILOBYTE
REPEAT_VISIT_LIMIT = 10 * KILOBYTE
# The slow line: 1.5 Mbit/s each way, 300 ms from a request to its answer.
SLOW_LINE_BYTES_PER_SECOND = 1.5e6 / 8
SLOW_LINE_ROUND_TRIP = 0.3
SLOW_LINE = {"offline": False, "latency": SLOW_LINE_ROUND_TRIP * 1000,
             "downloadThroughput": SLOW_LINE_BYTES_PER_SECOND, "uploadThroughput": SLOW_LINE_BYTES_PER_SECOND}
NO_NETWORK = {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}
ANY_LINE = {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}
# The first frame may come this many times the line's time for its bytes.
FIRST_FRAME_SLACK = 1.2
# The loader's files, as make_site.py names them (NAME.HASH.EXT).
LOADED = ("quandrel.js", "quandrel.wasm", "quandrel.data", "font.woff2")
# How many distinct amounts the loading bar must show between none and all
# on the slow line, where each of its 3 seconds or more brings some 190 kB.
LEAST_PROGRESS_STEPS = 5
# How long after the first frame a visit may still be sending, for the
# worker's check of its own script.
SETTLING_SECONDS = 1.5
# The first level on a first visit, how to play over it.
HOW_TO = {(111, 300): "3c3c3c", (680, 410): "fcf8e8"}

# Installed before the page's scripts, on every load: the loading bar's
# values and line as they change, and when the loading line goes away, which
# it does once the game has drawn its first frame (page.js), on the page's
# clock (milliseconds from the navigation's start).
LOAD_HELPERS = r"""
(() => {
  const seen = window.quandrelLoad = { progress: [], firstFrame: null };
  new MutationObserver(() => {
    const bar = document.getElementById('loading-bar');
    const line = document.getElementById('loading-line');
    const loading = document.getElementById('loading');
    if (bar && line) {
      const now = [bar.value, bar.max, line.textContent];
      const last = seen.progress[seen.progress.length - 1];
      if (!last || last[0] !== now[0] || last[2] !== now[2])
        seen.progress.push(now);
    }
    if (loading && loading.hidden && seen.firstFrame === null)
      seen.firstFrame = performance.now();
  }).observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
})();
"""

# The caches of the site's worker: each name with the paths it holds.
KEPT = ("caches.keys().then(names => Promise.all(names.map(name => caches.open(name)"
        ".then(cache => cache.keys()).then(requests => [name, requests.map(r => new URL(r.url).pathname)]))))")


class Visit(Page):
    """The page, every console line and every request of it noted."""

    def __init__(self, browser, url, screenshots):
        super().__init__(browser, url, screenshots)
        browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": LOAD_HELPERS})
        self.console = []
        self.loads = {}

    def note_events(self):
        for event in self.browser.take_events():
            method, params = event.get("method"), event.get("params", {})
            if method == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description"))) for a in params["args"])
                self.console.append(f"{params['type']}: {text}")
            elif method == "Runtime.exceptionThrown":
                details = params["exceptionDetails"]
                self.console.append("exception: " + str(details.get("exception", {}).get("description",
                                                                                          details.get("text"))))
            elif method == "Log.entryAdded" and params["entry"]["level"] in ("warning", "error"):
                self.console.append(f"{params['entry']['level']}: {params['entry']['text']}")
            elif method == "Network.requestWillBeSent":
                self.loads[params["requestId"]] = {"url": params["request"]["url"], "sent": params["timestamp"]}
            elif method == "Network.loadingFinished" and params["requestId"] in self.loads:
                self.loads[params["requestId"]].update(done=params["timestamp"], bytes=params["encodedDataLength"])

    def load_state(self):
        return self.js("window.quandrelLoad")

    def first_frame(self, deadline=STEP_DEADLINE * 3):
        """Waits for the game's first frame; its time on the page's clock, in
        seconds from the navigation's start."""
        self.wait_for("the first frame", lambda: self.load_state()["firstFrame"] is not None or "still loading",
                      deadline)
        return self.load_state()["firstFrame"] / 1000

    def kept(self):
        return self.js(KEPT)

    def wait_for_worker(self):
        """Waits until the worker is active and its cache holds the site."""
        self.wait_for("the service worker", lambda: self.js(
            "navigator.serviceWorker.ready.then(r => r.active && r.active.state)") == "activated" or "not active")
        worker = self.js("fetch('sw.js').then(r => r.text())")
        base = self.js("location.pathname.replace(/[^/]*$/, '')")
        wanted = {base + name.removeprefix("./") for name in json.loads(re.search(r"FILES = (\[.*?\]);", worker).group(1))}

        def check():
            kept = self.kept()
            if len(kept) == 1 and wanted <= set(kept[0][1]):
                return True
            return f"kept {kept}, {sorted(wanted)} wanted in one cache"
        self.wait_for("the site kept", check)

    def loader_requests(self):
        """The page's requests of the loader's files, each with when it was
        sent and done, on the browser's clock."""
        found = {}
        for load in self.loads.values():
            name = os.path.basename(load["url"].split("?")[0])
            for base in LOADED:
                stem, suffix = os.path.splitext(base)
                if re.fullmatch(re.escape(stem) + r"\.[0-9a-f]{12}" + re.escape(suffix), name):
                    found[base] = load
        return found


def sent_bytes(server, since=0):
    answers = server.sent()[since:]
    return sum(answer.size for answer in answers), answers


def listing(answers):
    return ", ".join(f"{a.path} {a.status} {a.size}" for a in answers)


def start(site, screenshots, plain):
    server = SiteServer(site, 0, quiet=True, plain=plain)
    server.start()
    browser = Chromium(find_chromium(), WINDOW_WIDTH, WINDOW_HEIGHT)
    visit = Visit(browser, f"http://127.0.0.1:{server.port}/", screenshots)
    return server, browser, visit


def win_first_level(visit, picture):
    """From a start of the game, the first level won perfectly."""
    visit.wait_for("the first level", visit.shows(HOW_TO))
    visit.press(" ")
    visit.wait_for("the first level", visit.shows({HALF_TOP_EDGE: BLACK, (400, 300): WHITE}))
    (x0, y0), (x1, y1) = HALF_CUT
    visit.click(x0, y0)
    visit.click(x1, y1)
    visit.wait_for("the verdict", visit.text_check("You win!***** PERFECT!!", 5, 505, 40))
    visit.screenshot(picture)


def slow_plain_visits(site, screenshots):
    """The first visit on the slow line from a plain host, a repeat visit,
    then the game with no network."""
    server, browser, visit = start(site, screenshots, plain=True)
    problems = []
    try:
        step("a first visit on a slow line, from a host that compresses nothing")
        browser.send("Network.emulateNetworkConditions", SLOW_LINE)
        visit.load()
        pictured = False
        until = time.monotonic() + STEP_DEADLINE * 3
        while not pictured and time.monotonic() < until:
            state = visit.load_state() or {"progress": []}
            if state["progress"] and 0.3 < state["progress"][-1][0] / max(1, state["progress"][-1][1]) < 0.7:
                visit.screenshot("loading.png")
                pictured = True
            time.sleep(0.05)
        first_frame = visit.first_frame()
        visit.note_events()

        requests = visit.loader_requests()
        if sorted(requests) != sorted(LOADED) or any("done" not in r for r in requests.values()):
            raise Failure(f"the loader's files were not all loaded: {sorted(requests)}")
        last_asked = max(r["sent"] for r in requests.values())
        first_done = min(r["done"] for r in requests.values())
        print(f"  the loader's requests went out within {1000 * (last_asked - min(r['sent'] for r in requests.values())):.0f} ms;"
              f" the first arrived {1000 * (first_done - last_asked):.0f} ms after the last went out")
        if last_asked >= first_done:
            problems.append("the loader's files were not all asked for before the first of them arrived")

        progress = visit.load_state()["progress"]
        between = sorted({value for value, most, _ in progress if 0 < value < most})
        lines = [line for _, _, line in progress]
        print(f"  the loading bar showed {len(between)} amounts between none and all, such as {lines[len(lines) // 2]!r}")
        if len(between) < LEAST_PROGRESS_STEPS:
            problems.append(f"the loading bar showed only {len(between)} amounts on the slow line")
        if not any(re.fullmatch(r"Loading \d+ % \(\d+ of \d+ kB\)", line) for line in lines):
            problems.append(f"the loading line never said how much had arrived: {lines}")
        if [value for value, _, _ in progress] != sorted(value for value, _, _ in progress):
            problems.append("the loading bar went backwards")

        # The bytes the first frame needed: every load of the page that had
        # ended by then (the worker comes later).
        navigation = min(load["sent"] for load in visit.loads.values())
        needed = sum(r["bytes"] for r in visit.loads.values() if "done" in r and r["done"] <= navigation + first_frame)
        allowed = FIRST_FRAME_SLACK * (needed / SLOW_LINE_BYTES_PER_SECOND + 2 * SLOW_LINE_ROUND_TRIP)
        print(f"  the first frame came at {first_frame:.2f} s, from {needed} bytes: {allowed:.2f} s allowed")
        if first_frame > allowed:
            problems.append(f"the first frame came at {first_frame:.2f} s, after the {allowed:.2f} s allowed")

        visit.wait_for_worker()
        time.sleep(SETTLING_SECONDS)
        total, answers = sent_bytes(server)
        print(f"  the first visit sent {total} bytes: {listing(answers)}")
        if total > PLAIN_FIRST_VISIT_LIMIT:
            problems.append(f"a first visit from a plain host sent {total} bytes, more than {PLAIN_FIRST_VISIT_LIMIT}")

        step("a repeat visit")
        browser.send("Network.emulateNetworkConditions", ANY_LINE)
        before = len(server.sent())
        visit.load()
        visit.first_frame()
        time.sleep(SETTLING_SECONDS)
        repeat, answers = sent_bytes(server, before)
        print(f"  the repeat visit sent {repeat} bytes: {listing(answers)}")
        if repeat > REPEAT_VISIT_LIMIT:
            problems.append(f"a repeat visit sent {repeat} bytes, more than {REPEAT_VISIT_LIMIT}")

        step("the game with no network")
        server.shutdown()
        server.server_close()
        browser.send("Network.emulateNetworkConditions", NO_NETWORK)
        visit.load()
        visit.first_frame()
        if visit.js("navigator.onLine") is not False:
            problems.append("the browser was not offline")
        win_first_level(visit, "offline.png")
    finally:
        visit.note_events()
        browser.close()
        server.shutdown()
    return problems + [f"console: {line}" for line in visit.console]


def installed_app(browser, url, screenshots):
    """Installs the page as Chromium's menu would and opens the app: the
    browser knows the app by its manifest's id, and the app's page starts
    the game. (Headless Chromium opens an app in a tab, in the browser's
    display mode; the README's picture of the app in its own window is
    Chromium's --app.)"""
    def pages():
        return {target["targetId"] for target in browser.send("Target.getTargets", session=False)["targetInfos"]
                if target["type"] == "page"}

    before = pages()
    browser.send("PWA.install", {"manifestId": url})
    try:
        browser.send("PWA.getOsAppState", {"manifestId": url})
    except DevToolsError as error:
        return [f"the page is not installed: {error}"]
    # The launch names the app's tab; its page is the one new page.
    browser.send("PWA.launch", {"manifestId": url})
    deadline = time.monotonic() + STEP_DEADLINE
    while not pages() - before and time.monotonic() < deadline:
        time.sleep(0.1)
    if not pages() - before:
        return ["the installed app opened no page"]
    app = browser.send("Target.attachToTarget", {"targetId": (pages() - before).pop(), "flatten": True},
                       session=False)["sessionId"]
    started = None
    while time.monotonic() < deadline:
        try:
            started = browser.evaluate("!!(window.Module && Module.calledRun)", session=app)
        except DevToolsError:
            started = None
        if started is True:
            break
        time.sleep(0.1)
    if started is not True:
        return ["the installed app did not start the game"]
    if screenshots:
        time.sleep(0.5)
        shot = browser.send("Page.captureScreenshot", {"format": "png"}, session=app)
        path = os.path.join(screenshots, "installed.png")
        with open(path, "wb") as file:
            file.write(base64.b64decode(shot["data"]))
        print(f"  screenshot {path}")
    return []


def brotli_visit(site, screenshots):
    """A first visit from a host that compresses, a new build of the site,
    then the page installed."""
    server, browser, visit = start(site, screenshots, plain=False)
    problems = []
    try:
        step("a first visit from a host that sends brotli")
        visit.load()
        visit.first_frame()
        visit.wait_for_worker()
        time.sleep(SETTLING_SECONDS)
        total, answers = sent_bytes(server)
        print(f"  the first visit sent {total} bytes: {listing(answers)}")
        if total > BROTLI_FIRST_VISIT_LIMIT:
            problems.append(f"a first visit with brotli sent {total} bytes, more than {BROTLI_FIRST_VISIT_LIMIT}")

        step("a new build replaces the kept files; the settings stay")
        visit.wait_for("the first level", visit.shows(HOW_TO))
        visit.press(" ")
        visit.wait_for("the first level", visit.shows({HALF_TOP_EDGE: BLACK}))
        visit.press("s")
        visit.wait_for("the settings kept", lambda: visit.stored(SETTINGS_FILE) == "sound=off\n"
                       or repr(visit.stored(SETTINGS_FILE)))
        (old_cache, _), = visit.kept()
        worker = os.path.join(site, "sw.js")
        with open(worker, encoding="utf-8") as file:
            text = file.read()
        new_version = "0123456789ab"
        with open(worker, "w", encoding="utf-8") as file:
            file.write(re.sub(r"var VERSION = '[0-9a-f]+';", f"var VERSION = '{new_version}';", text))
        for name in ("sw.js.gz", "sw.js.br"):
            os.remove(os.path.join(site, name))
        visit.reload()
        visit.first_frame()
        visit.wait_for("the new build's cache alone", lambda: [name for name, _ in visit.kept()] == [
            "quandrel-" + new_version] or f"kept {[name for name, _ in visit.kept()]}, {old_cache} before")
        visit.wait_for_worker()
        if visit.stored(SETTINGS_FILE) != "sound=off\n":
            problems.append(f"the settings changed with the new build: {visit.stored(SETTINGS_FILE)!r}")
        step("described for search engines and link previews")
        head = visit.js("(() => { const m = n => { const e = document.querySelector(`meta[name='${n}'], meta[property='${n}']`);"
                        " return e && e.content; }; return { description: m('description'), title: m('og:title'),"
                        " about: m('og:description'), image: m('og:image'),"
                        " noscript: (document.querySelector('noscript') || {}).textContent || '' }; })()")
        if not all(head[key] for key in ("description", "title", "about", "image")) or "JavaScript" not in head["noscript"]:
            problems.append(f"the page lacks a description, an Open Graph title, text or image, or a noscript line: {head}")
        elif visit.js(f"fetch({head['image']!r}).then(r => r.ok && r.headers.get('Content-Type'))") != "image/png":
            problems.append(f"the link preview's picture {head['image']} is not there")

        step("installed from the browser's menu")
        errors = browser.send("Page.getInstallabilityErrors")["installabilityErrors"]
        if errors:
            problems.append(f"the page cannot be installed: {errors}")
        manifest = json.loads(browser.send("Page.getAppManifest")["data"])
        for key, wanted in (("display", "standalone"), ("orientation", "landscape"), ("start_url", "./")):
            if manifest.get(key) != wanted:
                problems.append(f"the manifest's {key} is {manifest.get(key)!r}, not {wanted!r}")
        sizes = {icon["sizes"] for icon in manifest["icons"]}
        if not {"192x192", "512x512"} <= sizes or not manifest.get("name") or not manifest.get("theme_color"):
            problems.append(f"the manifest lacks a name, a colour or an icon: {manifest}")
        problems += installed_app(browser, visit.url, screenshots)

    finally:
        visit.note_events()
        browser.close()
        server.shutdown()
    return problems + [f"console: {line}" for line in visit.console]


def missing_file(site, screenshots):
    """The data file missing: the page says so and retries when asked."""
    server, browser, visit = start(site, screenshots, plain=True)
    data = next(name for name in os.listdir(site) if re.fullmatch(r"quandrel\.[0-9a-f]{12}\.data", name))
    path = os.path.join(site, data)
    os.rename(path, path + ".away")
    problems = []
    try:
        step("a file missing, then back")
        visit.load()
        wanted = f"{data} did not load: the server answered 404 Not Found."
        visit.wait_for("the failure said", lambda: visit.js(
            "[document.getElementById('loading-line').textContent, document.getElementById('loading-retry').hidden]")
            == [wanted, False] or visit.js("document.getElementById('loading-line').textContent"))
        visit.screenshot("load-failed.png")
        os.rename(path + ".away", path)
        rect = visit.js("(() => { const r = document.getElementById('loading-retry').getBoundingClientRect();"
                        " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        for kind in ("mousePressed", "mouseReleased"):
            browser.send("Input.dispatchMouseEvent", {"type": kind, "x": rect[0], "y": rect[1], "button": "left",
                                                      "buttons": 1 if kind == "mousePressed" else 0, "clickCount": 1})
        visit.first_frame()
        visit.wait_for("the first level", visit.shows(HOW_TO))
        visit.note_events()
        expected = [f"error: {wanted}"]
        said = [line for line in visit.console if "404" not in line or line in expected]
        browser_lines = [line for line in visit.console if line not in said]
        if said != expected:
            problems.append(f"the console said {said}, not the loader's one line {expected}")
        if len(browser_lines) > 1:
            problems.append(f"the browser said more than its one line of the failed request: {browser_lines}")
    finally:
        if os.path.exists(path + ".away"):
            os.rename(path + ".away", path)
        browser.close()
        server.shutdown()
    return problems


def main():
    parser = argparse.ArgumentParser(description="Loads the web page in headless Chromium.")
    parser.add_argument("site")
    parser.add_argument("--screenshots", help="where to save the pictures of the page")
    arguments = parser.parse_args()
    if not os.path.isfile(os.path.join(arguments.site, "index.html")):
        sys.exit(f"load_in_browser: no index.html in {arguments.site}: build it with make web")
    if not find_chromium():
        sys.exit("load_in_browser: no chromium on PATH (scripts/install-deps web), nor QUANDREL_CHROMIUM set")
    if arguments.screenshots:
        os.makedirs(arguments.screenshots, exist_ok=True)

    problems = []
    with tempfile.TemporaryDirectory(prefix="quandrel-site-") as scratch:
        # A copy, which the new build and the missing file change.
        site = os.path.join(scratch, "site")
        shutil.copytree(arguments.site, site)
        for scenario in (slow_plain_visits, brotli_visit, missing_file):
            try:
                problems += scenario(site, arguments.screenshots)
            except (Failure, DevToolsError) as error:
                problems.append(f"{scenario.__name__}: {error}")
    if problems:
        for problem in problems:
            print(f"FAIL: {problem}", file=sys.stderr)
        sys.exit(1)
    print("loaded the page on a slow line, again, offline, installed and with a file missing")


if __name__ == "__main__":
    main()
