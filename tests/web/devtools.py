"""Headless Chromium driven through its DevTools protocol, for the web test.

Chromium runs with a fresh profile and speaks the protocol over a pair of
pipes (--remote-debugging-pipe: it reads commands on its descriptor 3 and
answers on 4, each message JSON ended by a NUL), so that no port is opened.
One page is attached; commands wait for their answer, and the page's events
are kept in order for the test to look at.
"""

import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time

# The flags every headless run takes: no GPU, no network of Chromium's own
# (updates, sync, QUIC probes), no first-run pages.
HEADLESS_FLAGS = (
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
)


class DevToolsError(Exception):
    """A command answered with an error, or no answer in time."""


def find_chromium():
    """QUANDREL_CHROMIUM when set, else chromium (or a kin) on PATH; None."""
    named = os.environ.get("QUANDREL_CHROMIUM")
    if named:
        return named
    for name in ("chromium", "chromium-browser", "google-chrome"):
        found = shutil.which(name)
        if found:
            return found
    return None


class Chromium:
    """A headless Chromium with one page attached; close() ends it."""

    def __init__(self, binary, width, height):
        self.profile = tempfile.mkdtemp(prefix="quandrel-chromium-")
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()
        arguments = [binary, *HEADLESS_FLAGS, f"--user-data-dir={self.profile}", "--remote-debugging-pipe",
                     f"--window-size={width},{height}", "about:blank"]
        # Chromium's sandbox refuses to run as root.
        if os.geteuid() == 0:
            arguments.append("--no-sandbox")

        def give_pipes():
            # Copied high first, so that placing one cannot close the other.
            high_read = os.dup(to_browser_read)
            high_write = os.dup(from_browser_write)
            os.dup2(high_read, 3)
            os.dup2(high_write, 4)

        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(arguments, stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
                                        close_fds=False, preexec_fn=give_pipes)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.next_id = 0
        self.answers = {}
        self.answered = threading.Condition()
        self.events = queue.Queue()
        self.reader = threading.Thread(target=self.read_messages, daemon=True)
        self.reader.start()
        self.session = None
        targets = self.send("Target.getTargets", session=False)["targetInfos"]
        page = next(target for target in targets if target["type"] == "page")
        self.session = self.send("Target.attachToTarget", {"targetId": page["targetId"], "flatten": True},
                                 session=False)["sessionId"]

    def read_messages(self):
        buffer = b""
        while True:
            try:
                chunk = os.read(self.from_browser, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                with self.answered:
                    self.answers[None] = "closed"
                    self.answered.notify_all()
                return
            buffer += chunk
            while b"\0" in buffer:
                message, buffer = buffer.split(b"\0", 1)
                data = json.loads(message)
                if "id" in data:
                    with self.answered:
                        self.answers[data["id"]] = data
                        self.answered.notify_all()
                else:
                    self.events.put(data)

    def send(self, method, params=None, session=True, timeout=30):
        """The command's result; DevToolsError when it failed. session is
        the attached page's (True), none (False) or another's id."""
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if isinstance(session, str):
            message["sessionId"] = session
        elif session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self.answered:
            while self.next_id not in self.answers:
                if None in self.answers:
                    raise DevToolsError(f"{method}: Chromium has closed")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise DevToolsError(f"{method}: no answer in {timeout}s")
                self.answered.wait(left)
            answer = self.answers.pop(self.next_id)
        if "error" in answer:
            raise DevToolsError(f"{method}: {answer['error']}")
        return answer.get("result", {})

    def take_events(self):
        """The events that came since the last call, in order."""
        taken = []
        while True:
            try:
                taken.append(self.events.get_nowait())
            except queue.Empty:
                return taken

    def evaluate(self, expression, timeout=30, session=True):
        """The value of the JavaScript expression in the page (or the page of
        another session), awaited when a promise; DevToolsError when it
        threw."""
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, session=session, timeout=timeout)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise DevToolsError(f"{expression[:60]}...: {details.get('exception', {}).get('description', details)}")
        return result["result"].get("value")

    def close(self):
        try:
            self.send("Browser.close", session=False, timeout=5)
        except DevToolsError:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)

    def output(self):
        """What Chromium wrote on its standard output and error."""
        self.log.seek(0)
        return self.log.read().decode(errors="replace")
