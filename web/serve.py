#!/usr/bin/env python3
"""Serves the web page's folder on 127.0.0.1, as a static host would.

Each file goes out in its brotli (.br) or gzip (.gz) copy beside it when the
browser accepts that encoding, and as it is otherwise (with --plain, always
as it is, as a host that compresses nothing would send it); the wasm module
with the type browsers compile as they download it. Every answer has its
validators, an ETag and Last-Modified, and a request that names them for a
file unchanged is answered 304 with no body. A file named by its content
(NAME.HASH.EXT, HASH twelve hex digits) is kept by browsers for a year and
never asked again; index.html, the service worker and the rest are kept
only as long as the server says they are unchanged (no-cache). Only the
loopback address is listened on: this is for playing the page locally and
for its tests, which read what was sent (SiteServer.sent).

Usage: serve.py FOLDER [--port N] [--plain]    (8000 by default; 0 takes a free port)
"""

import argparse
import email.utils
import hashlib
import http.server
import os
import re
import sys
import threading
import time

HOST = "127.0.0.1"

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".woff2": "font/woff2",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".webmanifest": "application/manifest+json",
}

# A name with a hash of the content in it: the file under it never changes.
NAMED_BY_CONTENT = re.compile(r"\.[0-9a-f]{12}\.[A-Za-z0-9]+$")
KEPT_A_YEAR = "public, max-age=31536000, immutable"
REVALIDATED = "no-cache"

# The encodings tried in order, with the suffix of their copies.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class SiteHandler(http.server.BaseHTTPRequestHandler):
    """GET and HEAD of the files in the server's folder, and nothing else."""

    server_version = "QuandrelServe"
    quiet = False

    def do_GET(self):
        self.answer(with_body=True)

    def do_HEAD(self):
        self.answer(with_body=False)

    def answer(self, with_body):
        path = self.local_path()
        if path is None:
            self.send_error(404)
            return
        accepted = set() if self.server.plain else self.accepted_encodings()
        sent, encoding = path, None
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(path + suffix):
                sent, encoding = path + suffix, name
                break
        try:
            with open(sent, "rb") as file:
                body = file.read()
            modified = os.stat(path).st_mtime
        except OSError:
            self.send_error(404)
            return
        # The tag is the bytes sent, so that each encoding has its own.
        tag = '"' + hashlib.sha256(body).hexdigest()[:16] + '"'
        last_modified = email.utils.formatdate(modified, usegmt=True)
        status = 304 if self.unchanged(tag, modified) else 200
        self.send_response(status)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", last_modified)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", KEPT_A_YEAR if NAMED_BY_CONTENT.search(path) else REVALIDATED)
        if status == 304:
            self.end_headers()
            return
        self.send_header("Content-Length", str(len(body)))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        if with_body:
            self.wfile.write(body)

    def unchanged(self, tag, modified):
        """Whether the request's validators name the file as it is: its tag
        among If-None-Match's, or, without that header, a date no older than
        its last change in If-Modified-Since."""
        tags = self.headers.get("If-None-Match")
        if tags is not None:
            return tags.strip() == "*" or tag in [t.strip().removeprefix("W/") for t in tags.split(",")]
        since = self.headers.get("If-Modified-Since")
        if since is None:
            return False
        try:
            date = email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError):
            return False
        return int(modified) <= date

    def send_response(self, code, message=None):
        super().send_response(code, message)
        self.status = code

    def setup(self):
        super().setup()
        self.wfile = CountingWriter(self.wfile)

    def handle_one_request(self):
        self.status = None
        before = self.wfile.written
        started = time.monotonic()
        super().handle_one_request()
        if self.status is not None:
            self.server.note(self.path, self.status, self.wfile.written - before, started)

    def local_path(self):
        """The file the request names within the folder, or None."""
        name = self.path.split("?", 1)[0].split("#", 1)[0]
        if name.endswith("/"):
            name += "index.html"
        root = os.path.realpath(self.server.folder)
        path = os.path.realpath(os.path.join(root, name.lstrip("/")))
        if not path.startswith(root + os.sep) or not os.path.isfile(path):
            return None
        return path

    def accepted_encodings(self):
        header = self.headers.get("Accept-Encoding", "")
        names = set()
        for part in header.split(","):
            name, _, quality = part.strip().partition(";")
            if quality.strip() in ("q=0", "q=0.0", "q=0.00", "q=0.000"):
                continue
            names.add(name.strip().lower())
        return names

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)


class CountingWriter:
    """The connection's writer, counting the bytes written through it."""

    def __init__(self, raw):
        self.raw = raw
        self.written = 0

    def write(self, data):
        self.written += len(data)
        return self.raw.write(data)

    def flush(self):
        self.raw.flush()

    def close(self):
        self.raw.close()

    @property
    def closed(self):
        return self.raw.closed


class Sent:
    """One answer: the path asked for, its status, the bytes sent for it
    (status line, headers and body) and when it was asked, on the
    monotonic clock."""

    def __init__(self, path, status, size, at):
        self.path, self.status, self.size, self.at = path, status, size, at

    def __repr__(self):
        return f"{self.path} {self.status} {self.size}"


class SiteServer(http.server.ThreadingHTTPServer):
    """The folder's server on 127.0.0.1; port 0 takes a free one (see port).
    plain sends every file as it is, whatever the browser accepts; sent()
    lists the answers given so far."""

    daemon_threads = True

    def __init__(self, folder, port=0, quiet=False, plain=False):
        super().__init__((HOST, port), SiteHandler)
        self.folder = folder
        self.quiet = quiet
        self.plain = plain
        self.answers = []
        self.answers_lock = threading.Lock()

    def note(self, path, status, size, at):
        with self.answers_lock:
            self.answers.append(Sent(path, status, size, at))

    def sent(self):
        """The answers so far, in the order they were asked for."""
        with self.answers_lock:
            return sorted(self.answers, key=lambda answer: answer.at)

    @property
    def port(self):
        return self.server_address[1]

    def start(self):
        """Serves on a thread of its own until shutdown()."""
        thread = threading.Thread(target=self.serve_forever, daemon=True)
        thread.start()
        return thread


def main():
    parser = argparse.ArgumentParser(description="Serves the web page's folder on 127.0.0.1.")
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--plain", action="store_true", help="send no compressed copies, as many hosts do")
    arguments = parser.parse_args()
    if not os.path.isfile(os.path.join(arguments.folder, "index.html")):
        sys.exit(f"serve.py: no index.html in {arguments.folder}: build it with make web")
    server = SiteServer(arguments.folder, arguments.port, plain=arguments.plain)
    print(f"Serving {arguments.folder} at http://{HOST}:{server.port}/ (Control-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()


if __name__ == "__main__":
    main()
