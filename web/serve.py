#!/usr/bin/env python3
"""Serves the web page's folder on 127.0.0.1, as a static host would.

Each file goes out in its brotli (.br) or gzip (.gz) copy beside it when the
browser accepts that encoding, and as it is otherwise; the wasm module with
the type browsers compile as they download it. Only the loopback address is
listened on: this is for playing the page locally and for its test.

Usage: serve.py FOLDER [--port N]    (8000 by default; 0 takes a free port)
"""

import argparse
import http.server
import os
import sys
import threading

HOST = "127.0.0.1"

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".woff2": "font/woff2",
    ".svg": "image/svg+xml",
    ".png": "image/png",
}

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
        accepted = self.accepted_encodings()
        sent, encoding = path, None
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(path + suffix):
                sent, encoding = path + suffix, name
                break
        try:
            with open(sent, "rb") as file:
                body = file.read()
        except OSError:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        # A page rebuilt while it is played locally is loaded afresh.
        self.send_header("Cache-Control", "no-cache")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        if with_body:
            self.wfile.write(body)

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


class SiteServer(http.server.ThreadingHTTPServer):
    """The folder's server on 127.0.0.1; port 0 takes a free one (see port)."""

    daemon_threads = True

    def __init__(self, folder, port=0, quiet=False):
        super().__init__((HOST, port), SiteHandler)
        self.folder = folder
        self.quiet = quiet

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
    arguments = parser.parse_args()
    if not os.path.isfile(os.path.join(arguments.folder, "index.html")):
        sys.exit(f"serve.py: no index.html in {arguments.folder}: build it with make web")
    server = SiteServer(arguments.folder, arguments.port)
    print(f"Serving {arguments.folder} at http://{HOST}:{server.port}/ (Control-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()


if __name__ == "__main__":
    main()
