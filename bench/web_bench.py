#!/usr/bin/env python3
"""Measures the web page in headless Chromium, as a player meets it.

- the first visit from a host that compresses nothing (serve.py --plain) on
  a line of 1.5 Mbit/s with a round trip of 300 ms: the time to the first
  frame (the loading line gone), the bytes the page had by then and what
  that line takes to carry them plus two round trips; every byte the server
  sent, the service worker's included; then a repeat visit's bytes; and a
  first visit's bytes from a host that sends brotli;
- the module's weight: quandrel.wasm raw and as its brotli copy;
- the latency from a mouse motion to the canvas drawn again, on the board
  with a cut's first point placed, so that each motion moves the rubber
  band: the time from the browser's mousemove to the last drawing on the
  canvas that follows it, over many motions spaced apart;
- the idle page's share of one core on the menu, from Chromium's task time.

Each is measured in the test's own window, and again in a window of 1920
by 1080 CSS pixels at a device ratio of 2, where the canvas holds some 2,900
by 2,200 pixels: a rubber band's move should still be drawn within a frame.

The page is served from 127.0.0.1 by web/serve.py. Several sites may be
named, each measured in turn in a fresh browser, so that a build before a
change and one after it are measured in one run.

Usage: web_bench.py SITE_FOLDER [SITE_FOLDER...] [--moves N]
"""

import argparse
import os
import re
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "web"))

from devtools import Chromium, find_chromium  # noqa: E402
from play_in_browser import (WINDOW_WIDTH, WINDOW_HEIGHT, FIRST_CELL, GREY, LIGHT_GREY, BLACK,  # noqa: E402
                             HALF_TOP_EDGE, Page)
from load_in_browser import SLOW_LINE, SLOW_LINE_BYTES_PER_SECOND, SLOW_LINE_ROUND_TRIP, Visit, sent_bytes  # noqa: E402
from serve import SiteServer  # noqa: E402

# A motion every this many seconds: far enough apart that each is drawn
# before the next comes, as a hand moves the mouse a frame at a time.
MOTION_SPACING = 0.05
# One frame of a 60 Hz screen, in milliseconds.
FRAME_MS = 16.7
IDLE_SECONDS = 3

# The times of each mousemove and of each drawing on a canvas, in the
# page's clock. Emscripten's SDL draws straight onto the canvas (a blit is
# drawImage, a fill fillRect, a text fillText), and the browser shows what
# a task drew when the task ends.
LATENCY_HELPERS = r"""
(() => {
  const times = window.quandrelTimes = { moves: [], draws: [] };
  window.addEventListener('mousemove', () => times.moves.push(performance.now()), true);
  const proto = CanvasRenderingContext2D.prototype;
  for (const name of ['putImageData', 'drawImage', 'fillRect', 'fillText', 'fill', 'stroke']) {
    const original = proto[name];
    proto[name] = function (...args) {
      times.draws.push(performance.now());
      return original.apply(this, args);
    };
  }
})();
"""


def latencies(moves, draws):
    """For each motion, the time to the last drawing before the next motion:
    the rubber band drawn whole."""
    found = []
    for i, moved in enumerate(moves):
        until = moves[i + 1] if i + 1 < len(moves) else float("inf")
        burst = [drawn for drawn in draws if moved <= drawn < until]
        if burst:
            found.append(burst[-1] - moved)
    return found


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


# The views measured: the browser test's window, and a large screen of a
# high density.
VIEWS = [("test window", None), ("1920x1080 at 2", (1920, 1080, 2))]


# How long a visit is given after its first frame to send the rest: the
# service worker's keeping of the site, where there is one.
SETTLING_SECONDS = 3


def site_file(site, name):
    """The site's file of that name, or of that name with its content's hash
    (NAME.HASH.EXT), as builds have named them."""
    stem, suffix = os.path.splitext(name)
    pattern = re.escape(stem) + r"(\.[0-9a-f]{12})?" + re.escape(suffix)
    return os.path.join(site, next(f for f in sorted(os.listdir(site)) if re.fullmatch(pattern, f)))


def visit_once(site, plain, line, repeat=False):
    """A visit in a fresh browser (and a second one in the same when
    repeat): the first frame's time and the bytes the page had by then, and
    the bytes the server sent for each visit."""
    server = SiteServer(site, 0, quiet=True, plain=plain)
    server.start()
    browser = Chromium(find_chromium(), WINDOW_WIDTH, WINDOW_HEIGHT)
    try:
        visit = Visit(browser, f"http://127.0.0.1:{server.port}/", None)
        if line:
            browser.send("Network.emulateNetworkConditions", line)
        visit.load()
        first_frame = visit.first_frame()
        time.sleep(SETTLING_SECONDS)
        visit.note_events()
        navigation = min(load["sent"] for load in visit.loads.values())
        needed = sum(r["bytes"] for r in visit.loads.values() if "done" in r and r["done"] <= navigation + first_frame)
        first, _ = sent_bytes(server)
        again = None
        if repeat:
            before = len(server.sent())
            visit.load()
            visit.first_frame()
            time.sleep(SETTLING_SECONDS)
            again, _ = sent_bytes(server, before)
    finally:
        browser.close()
        server.shutdown()
    return {"first frame": first_frame, "needed": needed, "sent": first, "again": again}


def first_visits(site):
    """The first visit on the slow line from a plain host, a repeat visit,
    and a first visit from a host that sends brotli."""
    slow = visit_once(site, plain=True, line=SLOW_LINE, repeat=True)
    brotli = visit_once(site, plain=False, line=None)
    line_time = slow["needed"] / SLOW_LINE_BYTES_PER_SECOND + 2 * SLOW_LINE_ROUND_TRIP
    return {**slow, "line time": line_time, "brotli sent": brotli["sent"]}


def measure(site, moves, view):
    wasm = os.path.getsize(site_file(site, "quandrel.wasm"))
    brotli = os.path.getsize(site_file(site, "quandrel.wasm") + ".br")
    server = SiteServer(site, 0, quiet=True)
    server.start()
    browser = Chromium(find_chromium(), WINDOW_WIDTH, WINDOW_HEIGHT)
    try:
        page = Page(browser, f"http://127.0.0.1:{server.port}/", None)
        browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": LATENCY_HELPERS})
        if view:
            page.emulate_view(*view)
        page.load()
        # A first visit opens the first level with how to play: put away,
        # then the menu.
        page.wait_for("how to play", page.shows({(111, 300): "3c3c3c"}))
        page.press(" ")
        page.press("Escape")
        page.wait_for("the first menu", page.shows({FIRST_CELL: GREY}))
        time.sleep(0.5)
        before, start = page.task_seconds(), time.monotonic()
        time.sleep(IDLE_SECONDS)
        idle = (page.task_seconds() - before) / (time.monotonic() - start)

        page.move_to(150, 150)
        page.wait_for("the first cell hovered", page.shows({FIRST_CELL: LIGHT_GREY}))
        page.click(150, 150)
        page.wait_for("the board", page.shows({HALF_TOP_EDGE: BLACK}))
        canvas = page.canvas_size()
        # The cut's first point, left of the hexagon; then the rubber band
        # follows the mouse.
        page.click(20, 300)
        time.sleep(0.2)
        page.js("quandrelTimes.moves = []; quandrelTimes.draws = []")
        for i in range(moves):
            page.move_to(600 + (i % 2) * 40 + (i % 7), 150 + (i * 13) % 300)
            time.sleep(MOTION_SPACING)
        time.sleep(0.2)
        found = latencies(page.js("quandrelTimes.moves"), page.js("quandrelTimes.draws"))
    finally:
        browser.close()
        server.shutdown()
    return {"wasm": wasm, "brotli": brotli, "idle": idle, "latencies": found, "moves": moves, "canvas": canvas}


def main():
    parser = argparse.ArgumentParser(description="Measures the web page in headless Chromium.")
    parser.add_argument("sites", nargs="+")
    parser.add_argument("--moves", type=int, default=200)
    arguments = parser.parse_args()
    if not find_chromium():
        sys.exit("web_bench: no chromium on PATH (scripts/install-deps web), nor QUANDREL_CHROMIUM set")
    print(f"{'site':40} {'first frame':>12} {'line time':>10} {'ratio':>6} {'needed':>8} {'plain':>8} "
          f"{'again':>7} {'brotli':>8}")
    for site in arguments.sites:
        visits = first_visits(site)
        print(f"{site:40} {visits['first frame']:>10.2f} s {visits['line time']:>8.2f} s "
              f"{visits['first frame'] / visits['line time']:>6.2f} {visits['needed']:>8} {visits['sent']:>8} "
              f"{visits['again']:>7} {visits['brotli sent']:>8}", flush=True)
    print()
    print(f"{'site':40} {'view':15} {'canvas':>10} {'wasm':>9} {'brotli':>8} {'idle':>6} {'drawn':>7} "
          f"{'median':>8} {'p95':>8}")
    missed = []
    for site in arguments.sites:
        for name, view in VIEWS:
            result = measure(site, arguments.moves, view)
            found = result["latencies"]
            median = f"{statistics.median(found):.1f} ms" if found else "-"
            p95 = f"{percentile(found, 0.95):.1f} ms" if found else "-"
            canvas = "x".join(str(v) for v in result["canvas"])
            print(f"{site:40} {name:15} {canvas:>10} {result['wasm']:>9} {result['brotli']:>8} "
                  f"{result['idle']:>6.1%} {len(found):>3}/{result['moves']:<3} {median:>8} {p95:>8}", flush=True)
            if found and statistics.median(found) > FRAME_MS:
                missed.append(f"{site} in the {name}: a rubber band's move takes {median} at the median")
    for line in missed:
        print(f"MISSED (within a frame, {FRAME_MS} ms): {line}")


if __name__ == "__main__":
    main()
