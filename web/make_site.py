#!/usr/bin/env python3
"""Puts the web page's folder together from what the build made.

Every file but index.html and the service worker is named by its content
(NAME.HASH.EXT, the hash the first HASH_DIGITS hex digits of its SHA-256), so
that a host may keep it for a year and a new build never meets an old copy.
The steps:

- the module's JavaScript minified with terser, its top-level names too
  (Module, which the page and its tests name, kept);
- the levels packed into one data file: a line of JSON listing each file's
  path under the data folder and its size, then their bytes one after the
  other (page.js writes them into the module's file system);
- the manifest naming the icons, the service worker with the site's version
  and the files it keeps, and index.html from its template, with the loader
  inlined (web/loader.js) and told every file's name and size;
- gzip and brotli copies of each file a server would compress;
- the table of what a first visit transfers, written to REPORT.

Usage: make_site.py --site FOLDER --report FILE [inputs, see --help]
"""

import argparse
import gzip
import hashlib
import json
import os
import re
import subprocess
import sys

HASH_DIGITS = 12
# What the page is called where it is listed, installed or shared.
NAME = "Quandrel"
DESCRIPTION = ("A puzzle of straight cuts: split each polygon into parts of equal area with as few lines as the "
               "level allows. Plays in the browser, offline once loaded.")
THEME_COLOUR = "#11ce70"
BACKGROUND_COLOUR = "#f4f4f0"
# The files a server sends compressed, by their suffix; fonts and pictures
# are compressed within already.
COMPRESSED = (".html", ".js", ".wasm", ".data", ".svg", ".webmanifest")
WORKER = "sw.js"
# The page as the worker keeps it: under the folder's address, which the
# manifest starts at and the browser's HTTP cache has from the visit.
PAGE = "./"


def content_name(name, data):
    stem, suffix = os.path.splitext(name)
    return f"{stem}.{hashlib.sha256(data).hexdigest()[:HASH_DIGITS]}{suffix}"


def read(path):
    with open(path, "rb") as file:
        return file.read()


def minified(script, terser):
    """The script through terser, its top-level names mangled but Module."""
    environment = dict(os.environ)
    node_modules = "/usr/share/nodejs"
    if os.path.isdir(node_modules):
        environment["NODE_PATH"] = node_modules
    done = subprocess.run([terser, "--toplevel", "--compress", "passes=2", "--mangle", "reserved=['Module']"],
                          input=script, capture_output=True, env=environment)
    if done.returncode != 0:
        sys.exit(f"make_site.py: terser failed: {done.stderr.decode(errors='replace')}")
    return done.stdout


def packed_levels(folder, mount):
    """The levels folder as the data file: its index line, then the bytes.
    Paths in byte order, so that the file is the same on every machine."""
    entries, contents = [], []
    for root, folders, files in os.walk(folder):
        folders.sort()
        for name in files:
            path = os.path.join(root, name)
            relative = os.path.relpath(path, folder).replace(os.sep, "/")
            data = read(path)
            entries.append((f"{mount}/{relative}", data))
    entries.sort(key=lambda entry: entry[0].encode())
    index = json.dumps([[path, len(data)] for path, data in entries], separators=(",", ":"))
    return index.encode() + b"\n" + b"".join(data for _, data in entries)


def manifest(icons):
    """The web manifest: what Chromium needs to install the page as an app
    of its own window, landscape like the game's frame."""
    return json.dumps({
        "id": "./",
        "name": NAME,
        "short_name": NAME,
        "description": DESCRIPTION,
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "orientation": "landscape",
        "theme_color": THEME_COLOUR,
        "background_color": BACKGROUND_COLOUR,
        "icons": icons,
    }, indent=1).encode() + b"\n"


def substitute(template, values):
    """@NAME@ replaced by its value for each name given; any other @NAME@ of
    capitals left is a mistake of the template's."""
    def value(match):
        key = match.group(1)
        if key not in values:
            sys.exit(f"make_site.py: the template names @{key}@, which nothing gives")
        return values[key]
    return re.sub(r"@([A-Z][A-Z_]*)@", value, template)


def compress(site, name, brotli):
    """The gzip and brotli copies at their best, with no name or time inside."""
    path = os.path.join(site, name)
    data = read(path)
    with open(path + ".gz", "wb") as file:
        file.write(gzip.compress(data, compresslevel=9, mtime=0))
    subprocess.run([brotli, "-q", "11", "-f", "-o", path + ".br", path], check=True)


def sizes(site, name):
    raw = os.path.getsize(os.path.join(site, name))
    if not name.endswith(COMPRESSED):
        return raw, raw, raw
    return raw, os.path.getsize(os.path.join(site, name + ".gz")), os.path.getsize(os.path.join(site, name + ".br"))


def report(site, rows):
    """The table of a first visit: each file as it is, gzip and brotli."""
    lines = [f"{'file':<26}{'bytes':>9}{'gzip':>9}{'brotli':>9}"]
    totals = [0, 0, 0]
    for label, name in rows:
        values = sizes(site, name)
        totals = [t + v for t, v in zip(totals, values)]
        lines.append(f"{label:<26}" + "".join(f"{v:>9}" for v in values))
    lines.append(f"{'total':<26}" + "".join(f"{v:>9}" for v in totals))
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description="Puts the web page's folder together.")
    parser.add_argument("--site", required=True, help="the folder to write, emptied of older builds' files")
    parser.add_argument("--report", required=True, help="where the table of a first visit goes")
    parser.add_argument("--module", required=True, help="the folder holding emcc's quandrel.js and quandrel.wasm")
    parser.add_argument("--levels", required=True)
    parser.add_argument("--data-folder", required=True, help="where the game looks for the levels folder")
    parser.add_argument("--font", required=True, help="the WOFF2 subset")
    parser.add_argument("--font-family", required=True)
    parser.add_argument("--icon", required=True, help="the SVG icon")
    parser.add_argument("--icon-png", nargs="+", required=True, help="the PNG icons, named NAME-SIZE.png")
    parser.add_argument("--preview", required=True, help="the picture of a level for link previews")
    parser.add_argument("--template", required=True)
    parser.add_argument("--loader", required=True)
    parser.add_argument("--worker", required=True)
    parser.add_argument("--terser", required=True)
    parser.add_argument("--brotli", required=True)
    parser.add_argument("--url", default="", help="the page's public address, for link previews; none by default")
    arguments = parser.parse_args()

    site = arguments.site
    os.makedirs(site, exist_ok=True)
    files = {}

    def put(name, data, named_by_content=True):
        final = content_name(name, data) if named_by_content else name
        with open(os.path.join(site, final), "wb") as file:
            file.write(data)
        files[name] = final
        return final

    put("quandrel.js", minified(read(os.path.join(arguments.module, "quandrel.js")), arguments.terser))
    put("quandrel.wasm", read(os.path.join(arguments.module, "quandrel.wasm")))
    put("quandrel.data", packed_levels(arguments.levels, arguments.data_folder.rstrip("/") + "/levels"))
    put("font.woff2", read(arguments.font))
    icons = [{"src": put("quandrel.svg", read(arguments.icon)), "sizes": "any", "type": "image/svg+xml"}]
    for path in arguments.icon_png:
        size = re.search(r"-(\d+)\.png$", path).group(1)
        name = put(f"icon-{size}.png", read(path))
        icons.append({"src": name, "sizes": f"{size}x{size}", "type": "image/png", "purpose": "any"})
    put("quandrel.webmanifest", manifest(icons))
    preview = put("preview.png", read(arguments.preview))

    # The loader is told each file's name and size, for its requests and
    # its progress; the data folder for the worker's files.
    loaded = {key: {"url": files[name], "size": os.path.getsize(os.path.join(site, files[name]))}
              for key, name in (("script", "quandrel.js"), ("module", "quandrel.wasm"), ("data", "quandrel.data"),
                                ("font", "font.woff2"))}
    loaded["font"]["family"] = arguments.font_family
    with open(arguments.loader, encoding="utf-8") as file:
        loader = file.read().replace("@SITE_FILES@", json.dumps(loaded, separators=(",", ":")))
    loader = minified(loader.encode(), arguments.terser).decode()
    preview_url = (arguments.url.rstrip("/") + "/" if arguments.url else "") + preview
    with open(arguments.template, encoding="utf-8") as file:
        page = substitute(file.read(), {
            "QUANDREL_WEB_FONT_FAMILY": arguments.font_family,
            "FONT_URL": files["font.woff2"],
            "ICON_URL": files["quandrel.svg"],
            "MANIFEST_URL": files["quandrel.webmanifest"],
            "THEME_COLOUR": THEME_COLOUR,
            "DESCRIPTION": DESCRIPTION,
            "PREVIEW_URL": preview_url,
            "PAGE_URL_META": (f'<meta property="og:url" content="{arguments.url}">\n' if arguments.url else ""),
            "LOADER": loader.strip(),
        })
    put("index.html", page.encode(), named_by_content=False)

    # The worker keeps everything the page needs to start with no network:
    # the page, the files it loads, the manifest and the page's icon. The
    # manifest's pictures are the browser's to keep when it installs the
    # page. Its version is the page's, whose text names every other file by
    # its content.
    kept = [PAGE] + [files[name] for name in ("quandrel.js", "quandrel.wasm", "quandrel.data", "font.woff2",
                                                     "quandrel.webmanifest", "quandrel.svg")]
    with open(arguments.worker, encoding="utf-8") as file:
        worker = substitute(file.read(), {
            "VERSION": hashlib.sha256(page.encode()).hexdigest()[:HASH_DIGITS],
            "FILES": json.dumps(kept),
        })
    put(WORKER, worker.encode(), named_by_content=False)

    # The files of older builds go, those named by their content under the
    # names written here; the languages' files beside them are the build's
    # own (web/languages.cmake).
    written = set(files.values())
    stems = {os.path.splitext(name)[0] for name in files}
    for name in os.listdir(site):
        base = name[:-3] if name.endswith((".gz", ".br")) else name
        older = re.fullmatch(r"(.+)\.[0-9a-f]{%d}\.[A-Za-z0-9]+" % HASH_DIGITS, base)
        if base not in written and older and older.group(1) in stems:
            os.remove(os.path.join(site, name))
    for name in written:
        if name.endswith(COMPRESSED):
            compress(site, name, arguments.brotli)

    rows = [("index.html", "index.html"), ("quandrel.js", files["quandrel.js"]),
            ("quandrel.wasm", files["quandrel.wasm"]), ("quandrel.data", files["quandrel.data"]),
            ("font.woff2", files["font.woff2"]), (WORKER, WORKER), ("quandrel.webmanifest", files["quandrel.webmanifest"]),
            ("quandrel.svg", files["quandrel.svg"])]
    table = report(site, rows)
    with open(arguments.report, "w", encoding="utf-8") as file:
        file.write(table)
    print("A first visit:\n" + table, end="")


if __name__ == "__main__":
    main()
