#!/usr/bin/env python3
"""Drives the real host (its test build) under a private X server with
isolated HOME and XDG folders. Pages report through the console:
a test script writes `PEL-RESULT <json>` and the host's test build echoes
page console lines on standard error."""

import argparse
import json
import os
import re
import select
import signal
import subprocess
import sys
import tempfile
import threading
import time

CONFIG_MESSAGE = "pel.conf.json needs plugins.pel-desktop.sport"
IDENTIFIER = "com.boulemark.desktop.manager"


class Failure(Exception):
    pass


# On a busy machine (other tests, other builds) every start takes longer. A
# limit is therefore counted in seconds of an unloaded machine: time passes
# more slowly while the load average is above the number of cores, but at
# most MAX_STRETCH times more slowly, so a real hang still fails, loudly.
MAX_STRETCH = 3


def stretch():
    """How much longer than on an unloaded machine things take now."""
    return min(max(os.getloadavg()[0] / (os.cpu_count() or 1), 1.0), MAX_STRETCH)


class Limit:
    """A time limit in seconds of an unloaded machine."""

    def __init__(self, seconds):
        self.left = seconds
        self.last = time.monotonic()

    def remaining(self):
        now = time.monotonic()
        self.left -= (now - self.last) / stretch()
        self.last = now
        return self.left


def check(condition, message):
    if not condition:
        raise Failure(message)


def read_line(fd, timeout):
    """The first line written to `fd`, without its line feed; empty when the
    writer ends or the time runs out first."""
    deadline = time.monotonic() + timeout
    data = b""
    while b"\n" not in data:
        remaining = deadline - time.monotonic()
        ready, _, _ = select.select([fd], [], [], max(remaining, 0))
        chunk = os.read(fd, 64) if ready else b""
        if not chunk:
            return ""
        data += chunk
    return data.split(b"\n", 1)[0].decode().strip()


class Display:
    """An Xvfb server on a free display number. Servers started at the same
    time can race for one number and the loser exits, so a server only counts
    once it answers and is still alive. The server writes its number and the
    line feed separately and ends when the second write finds the pipe closed,
    so the pipe is read up to the line feed."""

    def __enter__(self):
        for _ in range(10):
            if self._start():
                return self
        raise Failure("Xvfb did not start")

    def _start(self):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = read_line(read_end, 15)
        os.close(read_end)
        self.name = ":" + number
        if number:
            probe = subprocess.run(["xprop", "-display", self.name, "-root", "_NET_SUPPORTED"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
            if probe.returncode == 0 and self.proc.poll() is None:
                return True
        self.__exit__()
        return False

    def state(self):
        """For failure reports: whether the server still runs and answers."""
        answers = subprocess.run(["xprop", "-display", self.name, "-root", "_NET_SUPPORTED"],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10).returncode == 0
        return f"display {self.name}: server {'running' if self.proc.poll() is None else 'ended'}, " \
               f"{'answers' if answers else 'does not answer'}"

    def __exit__(self, *exc):
        if self.proc.poll() is None:
            self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


class Host:
    """One run of the program with a given environment."""

    def __init__(self, exe, env, script=None, args=()):
        self.lines = []
        self.consumed = 0  # lines before this index have been matched past
        self.cond = threading.Condition()
        if script is not None:
            path = os.path.join(env["HOME"], "test-script.js")
            with open(path, "w") as f:
                # The page's own waits stretch as the driver's do (see shell_test's `until`).
                f.write(f"globalThis.pelLimitStretch = {stretch():.2f};\n" + script)
            env = dict(env, PEL_TEST_INIT_SCRIPT=path)
        self.proc = subprocess.Popen([exe, *args], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                     text=True, errors="replace")
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stderr:
            with self.cond:
                self.lines.append(line.rstrip("\n"))
                self.cond.notify_all()

    def output(self):
        with self.cond:
            return "\n".join(self.lines)

    def wait_line(self, pattern, timeout=30):
        regex = re.compile(pattern)
        limit = Limit(timeout)
        with self.cond:
            seen = self.consumed
            while True:
                for index in range(seen, len(self.lines)):
                    match = regex.search(self.lines[index])
                    if match:
                        self.consumed = index + 1
                        return match
                seen = len(self.lines)
                remaining = limit.remaining()
                if remaining <= 0 or (self.proc.poll() is not None and not self.reader.is_alive()):
                    raise Failure(f"no line matching {pattern!r} (exit code {self.proc.poll()}); output:\n{self.output()}")
                self.cond.wait(min(remaining, 0.2))

    def result(self, timeout=30):
        return json.loads(self.wait_line(r"PEL-RESULT (.*)$", timeout).group(1))

    def wait_exit(self, timeout=15):
        try:
            code = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise Failure("the program did not end; output:\n" + self.output())
        self.reader.join(5)
        return code

    def stop(self):
        """Ends the program the orderly way and gives its exit code."""
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        return self.wait_exit()

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


class Session:
    """Isolated folders and a display for the runs of one case."""

    def __init__(self, exe, display):
        self.exe = exe
        # WebKit's helper processes may still be writing when the folder goes.
        self.dir = tempfile.TemporaryDirectory(prefix="pel-host-", ignore_cleanup_errors=True)
        root = self.dir.name
        runtime = os.path.join(root, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": root,
            "XDG_DATA_HOME": os.path.join(root, "data"),
            "XDG_CONFIG_HOME": os.path.join(root, "config"),
            "XDG_CACHE_HOME": os.path.join(root, "cache"),
            "XDG_RUNTIME_DIR": runtime,
            "DISPLAY": display.name,
            "LIBGL_ALWAYS_SOFTWARE": "1",
            "WEBKIT_DISABLE_COMPOSITING_MODE": "1",
            "NO_AT_BRIDGE": "1",
            "PEL_TEST_SESSION": root,
            "GSETTINGS_BACKEND": "memory",
        }
        self.hosts = []

    def launch(self, script=None, args=(), **env):
        host = Host(self.exe, dict(self.env, **env), script, args)
        self.hosts.append(host)
        return host

    def data_dir(self):
        return os.path.join(self.env["XDG_DATA_HOME"], IDENTIFIER)

    def programs(self):
        """Pids of this session's program processes, also those that a restart
        started and that are no child of ours."""
        marker = ("PEL_TEST_SESSION=" + self.dir.name).encode()
        pids = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                if os.readlink(f"/proc/{entry}/exe") != self.exe:
                    continue
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if marker in f.read().split(b"\0"):
                        pids.append(int(entry))
            except OSError:
                continue
        return pids

    def close(self):
        for host in self.hosts:
            host.kill()
        for pid in self.programs():
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        self.dir.cleanup()


def report(expression):
    """A page script that reports the value of an async expression once."""
    return ("(async () => { let value; try { value = await (%s); } catch (e) { value = {error: String(e)}; }"
            " console.log('PEL-RESULT ' + JSON.stringify(value)); })();" % expression)


# -- cases -------------------------------------------------------------------

def case_bad_config(s):
    for plugins in ['{}', '{"updater": {}}', '{"pel-desktop": {}}', '{"pel-desktop": {"sport": 5}}',
                    '{"pel-desktop": {"sport": null}}', '{"pel-desktop": []}',
                    '{"pel-desktop": ["petanque", "x"]}', '{"pel-desktop": "petanque"}',
                    '{"pel-desktop": 7}']:
        host = s.launch(PEL_TEST_PLUGINS=plugins)
        code = host.wait_exit()
        check(code == 101, f"{plugins}: exit code {code}")
        check(CONFIG_MESSAGE in host.output(), f"{plugins}: stderr was {host.output()!r}")
    # Failures of the framework to build the application.
    failures = [({"PEL_TEST_PLUGINS": '{"pel-desktop": {"sport": "petanque"}, "updater": {"pubkey": 5}}'},
                 "error while running the pel desktop app: invalid updater configuration: "),
                ({"DISPLAY": ""}, "error while running the pel desktop app: failed to initialise GTK")]
    for env, message in failures:
        host = s.launch(**env)
        code = host.wait_exit()
        check(code == 101 and message in host.output(), f"{env}: exit code {code}, stderr {host.output()!r}")


GLOBAL_PROBE = report("""(() => {
  const before = { readyState: document.readyState, scripts: document.scripts.length };
  const g = window.__PEL_DESKTOP__;
  try { g.sport = 'changed'; g.extra = 1; } catch (e) {}
  return { text: JSON.stringify(g), frozen: Object.isFrozen(g), before };
})()""")


def case_desktop_global(s):
    cases = [({}, '{"sport":"petanque","updates":true}'),
             ({"PEL_TEST_PLUGINS": '{"pel-desktop": {"sport": "petanque", "courts": 12}}'},
              '{"sport":"petanque","updates":true}'),
             ({"PEL_TEST_PLUGINS": '{"pel-desktop": ["boules \\"x\\""]}'},
              '{"sport":"boules \\"x\\"","updates":true}')]
    for env, expected in cases:
        host = s.launch(GLOBAL_PROBE, **env)
        value = host.result()
        check(value["text"] == expected, f"{env}: global was {value['text']}")
        check(value["frozen"], "the global is not frozen")
        check(value["before"] == {"readyState": "loading", "scripts": 0},
              f"the global was not defined before page scripts: {value['before']}")
        check(host.stop() == 0, "orderly end did not give exit code 0")


def case_flatpak(s):
    for name, value in [("FLATPAK_ID", "org.example.Boulemark"), ("FLATPAK_ID", ""), ("flatpak_id", "x")]:
        host = s.launch(GLOBAL_PROBE, **{name: value})
        text = host.result()["text"]
        check(text == '{"sport":"petanque","updates":false}', f"{name}={value!r}: global was {text}")
        host.stop()


def case_fetch_display(s):
    host = s.launch(report("""(async () => {
      // Taken at document start, before the application's router can move on.
      const loaded = location.href;
      const display = await fetch('/display');
      const root = await fetch('/');
      return { status: display.status, type: display.headers.get('content-type'),
               same: (await display.text()) === (await root.text()),
               location: loaded };
    })()"""))
    value = host.result()
    check(value["status"] == 200, f"status {value['status']}")
    check(value["type"].startswith("text/html"), f"type {value['type']}")
    check(value["same"], "/display did not answer the start page")
    check(value["location"] == "pel://localhost/", f"main window loaded {value['location']}")
    host.stop()
    # The asset store's fallback lines reach the host log at debug level.
    with open(os.path.join(s.data_dir(), "logs", "Boulemark.log")) as f:
        log = f.read()
    check(re.search(r"\]\[DEBUG\]\[[^\]]+\] Asset `display` not found; fallback to display\.html\n", log),
          f"no fallback line in the log:\n{log}")


def xdotool(display, *args):
    return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display), capture_output=True,
                          text=True, timeout=10).stdout.strip()


def close_window(display, window):
    """Asks a window to close the way a window manager does: a WM_DELETE_WINDOW
    message (xdotool can only destroy a window, which no real close does)."""
    import ctypes

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]

    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    check(connection, f"cannot open display {display}")
    event = Event()
    event.client.type = 33  # ClientMessage
    event.client.window = int(window)
    event.client.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(connection, int(window), 0, 0, ctypes.byref(event))
    x11.XCloseDisplay(connection)  # flushes the request


def case_window(s):
    host = s.launch(report("({ width: innerWidth, height: innerHeight })"))
    value = host.result()
    check(value == {"width": 1280, "height": 800}, f"page viewport {value}")
    display = s.env["DISPLAY"]
    window_id = xdotool(display, "search", "--sync", "--name", "^Boulemark$").split("\n")[0]
    check(window_id, "no window titled Boulemark")
    check(xdotool(display, "getwindowname", window_id) == "Boulemark", "window title")
    geometry = xdotool(display, "getwindowgeometry", window_id)
    check("Geometry: 1280x800" in geometry, f"window geometry: {geometry}")
    hints = subprocess.run(["xprop", "-display", display, "-id", window_id, "WM_NORMAL_HINTS"],
                           capture_output=True, text=True, timeout=10).stdout
    check("minimum size: 800 by 600" in hints, f"size hints: {hints}")
    check("maximum size" not in hints, f"size hints: {hints}")
    host.stop()


def case_log_rotation(s):
    logs = os.path.join(s.data_dir(), "logs")
    os.makedirs(logs)
    path = os.path.join(logs, "Boulemark.log")
    # The kept file leaves room for the records of one start.
    for size, replaced in [(40000, True), (30000, False), (45000, True)]:
        with open(path, "w") as f:
            f.write("x" * size)
        host = s.launch(report("true"))
        host.result()
        check(host.stop() == 0, "orderly end")
        with open(path) as f:
            text = f.read()
        check(re.search(r"^\[\d{4}-\d\d-\d\d\]\[\d\d:\d\d:\d\d\]\[[A-Z]+\]\[[^\]]+\] ", text.lstrip("x"), re.M),
              f"no record in the log after a start with {size} bytes")
        if replaced:
            check(not text.startswith("x"), f"a log of {size} bytes was not replaced")
        else:
            check(text.startswith("x" * size), f"a log of {size} bytes was not kept")


def case_indexeddb_persists(s):
    open_db = """new Promise((resolve, reject) => {
      const r = indexedDB.open('pel-test', 1);
      r.onupgradeneeded = () => r.result.createObjectStore('kv');
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    })"""
    write = report(f"""(async () => {{
      const db = await {open_db};
      await new Promise((resolve, reject) => {{
        const tx = db.transaction('kv', 'readwrite');
        tx.objectStore('kv').put({{ name: 'Spring cup', rounds: 5 }}, 'tournament');
        tx.oncomplete = resolve; tx.onerror = () => reject(tx.error);
      }});
      localStorage.setItem('pel-host-test', 'kept');
      return 'written';
    }})()""")
    host = s.launch(write)
    check(host.result() == "written", "write failed")
    check(host.stop() == 0, "orderly end")
    read = report(f"""(async () => {{
      const db = await {open_db};
      const value = await new Promise((resolve, reject) => {{
        const r = db.transaction('kv').objectStore('kv').get('tournament');
        r.onsuccess = () => resolve(r.result); r.onerror = () => reject(r.error);
      }});
      return {{ value, stored: localStorage.getItem('pel-host-test') }};
    }})()""")
    host = s.launch(read)
    value = host.result()
    check(value == {"value": {"name": "Spring cup", "rounds": 5}, "stored": "kept"},
          f"after restart: {value}")
    host.stop()
    check(os.path.isdir(os.path.join(s.data_dir(), "webview")), "profile not under the data folder")


def case_secure_context(s):
    """The asset origin counts as secure, so the page has the APIs only secure pages get: the
    main-tab election takes its shortcut through a shared Web Lock."""
    host = s.launch(report("""(async () => {
      const held = await navigator.locks.request('pel-host-test', async () =>
        (await navigator.locks.query()).held.map((lock) => lock.name));
      return { secure: isSecureContext, origin: location.origin, held };
    })()"""))
    value = host.result()
    check(value == {"secure": True, "origin": "pel://localhost", "held": ["pel-host-test"]}, f"the page saw {value}")
    host.stop()


def invoke_probe(calls):
    """A script that runs each [command, args, headers] and reports the outcomes."""
    return report("""(async () => {
      const out = [];
      for (const [cmd, args, headers] of %s) {
        const body = args && args.bytes ? new Uint8Array(args.bytes) : args;
        try { out.push(['ok', await __PEL_INTERNALS__.invoke(cmd, body, { headers })]); }
        catch (e) { out.push(['err', e]); }
      }
      return out;
    })()""" % json.dumps(calls))


def case_refusals(s):
    not_granted = os.path.join(s.dir.name, "not-granted.json")
    calls = [
        (["plugin:dialog|message", {}], ["err", "command message missing required key message"]),
        (["plugin:fs|read_file", {"path": "/etc/passwd"}], ["err", "Command plugin:fs|read_file not allowed by ACL"]),
        (["plugin:process|exit", {}], ["err", "Command plugin:process|exit not allowed by ACL"]),
        (["plugin:log|log", {}], ["err", "Command plugin:log|log not allowed by ACL"]),
        (["plugin:Window|get_all_windows", {}], ["err", "Command plugin:Window|get_all_windows not allowed by ACL"]),
        (["Plugin:window|get_all_windows", {}], ["err", "Command Plugin:window|get_all_windows not found"]),
        (["hello", {}], ["err", "Command hello not found"]),
        (["plugin:updater|check", {}], ["err", "plugin updater not found"]),
        (["plugin:app|version", {}], ["err", "plugin app not found"]),
        (["plugin:window|title", {}], ["err", "Command title not found"]),
        (["plugin:window|set_focus", {}], ["err", "command set_focus missing required key label"]),
        (["plugin:window|set_focus", {"label": 5}], ["err-prefix", "invalid args `label` for command `set_focus`: "]),
        (["plugin:webview|create_webview_window", {}],
         ["err", "command create_webview_window missing required key options"]),
        (["plugin:webview|create_webview_window", {"options": {"url": "/display"}}],
         ["err-prefix", "invalid args `options` for command `create_webview_window`: "]),
        # Read before the dialog is built on the main thread, where it could not fail the call.
        (["plugin:dialog|save", {"options": {"filters": [{"name": 5, "extensions": ["json"]}]}}],
         ["err-prefix", "invalid args `options` for command `save`: "]),
        (["plugin:dialog|save", {"options": {"filters": [5]}}],
         ["err-prefix", "invalid args `options` for command `save`: "]),
        (["plugin:window|set_focus", {"label": "nowhere"}], ["err", "window not found"]),
        (["plugin:window|get_all_windows", {}], ["ok", ["main"]]),
        (["plugin:fs|write_file", {"bytes": [1, 2, 3]}, {"path": not_granted, "options": "undefined"}],
         ["err", "forbidden path: " + not_granted]),
        (["plugin:fs|write_file", {"bytes": [1]}, {}], ["err", "missing file path"]),
        (["plugin:opener|open_url", {"url": "file:///etc/passwd"}], ["err", "Not allowed to open url file:///etc/passwd"]),
        (["plugin:opener|open_url", {"url": "javascript:alert(1)"}], ["err", "Not allowed to open url javascript:alert(1)"]),
        (["plugin:opener|open_url", {"url": "https://127.0.0.1/", "with": "sh"}],
         ["err", "Not allowed to open url https://127.0.0.1/ with sh"]),
    ]
    host = s.launch(invoke_probe([c for c, _ in calls]), FLATPAK_ID="")
    results = host.result()
    for (call, expected), got in zip(calls, results):
        if expected[0] == "err-prefix":
            check(got[0] == "err" and got[1].startswith(expected[1]), f"{call}: {got}")
        else:
            check(got == expected, f"{call}: expected {expected}, got {got}")
    check(not os.path.exists(not_granted), "a refused write wrote a file")
    host.stop()


def case_updater_registered(s):
    """Without FLATPAK_ID the updater component takes its commands."""
    host = s.launch(invoke_probe([["plugin:updater|install", {}]]))
    [(kind, text)] = host.result()
    check(kind == "err" and "missing required key" in text, f"plugin:updater|install answered {text}")
    host.stop()


def serve(routes, gate=None, requests=None):
    """A plain HTTP server on loopback answering {path: (media type, bytes)},
    each answer held until `gate` (a threading.Event), when given, is set;
    gives its base address and the server. Requested paths are appended to
    `requests` when given."""
    import http.server

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            if requests is not None:
                requests.append(self.path)
            if gate is not None:
                gate.wait(30)
            if self.path not in routes:
                self.send_error(404)
                return
            media_type, data = routes[self.path]
            self.send_response(200)
            self.send_header("Content-Type", media_type)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return f"http://127.0.0.1:{server.server_address[1]}", server


def signed_release(s, payload, requests=None):
    """Serves `payload` on loopback as release 3.1.0, signed with a throwaway
    key; gives the plugin sections that point the updater at it and the
    server. Requested paths are appended to `requests` when given."""
    import base64
    keys = os.path.join(s.dir.name, "keys")
    os.makedirs(keys)
    pub, sec, package = (os.path.join(keys, n) for n in ("update.pub", "update.key", "package.zip"))
    subprocess.run(["minisign", "-G", "-W", "-p", pub, "-s", sec], check=True, capture_output=True, timeout=30)
    with open(package, "wb") as f:
        f.write(payload)
    subprocess.run(["minisign", "-S", "-s", sec, "-m", package, "-t", "version:3.1.0"], check=True,
                   capture_output=True, timeout=30)
    with open(package + ".minisig", "rb") as f:
        signature = base64.b64encode(f.read()).decode()
    with open(pub, "rb") as f:
        pubkey = base64.b64encode(f.read()).decode()
    routes = {"/package.zip": ("application/zip", payload)}
    base, server = serve(routes, requests=requests)
    routes["/latest.json"] = ("application/json", json.dumps(
        {"version": "3.1.0", "url": base + "/package.zip", "signature": signature}).encode())
    plugins = {"pel-desktop": {"sport": "petanque"},
               "updater": {"endpoints": [base + "/latest.json"], "pubkey": pubkey,
                           "windows": {"installMode": "passive"}, "dangerousInsecureTransportProtocol": True}}
    return plugins, server


def case_update_download(s):
    """A real page checks for an update and downloads it, following its
    progress over a channel; the package is signed with a throwaway key."""
    payload = bytes(range(256)) * 600
    plugins, server = signed_release(s, payload)
    try:
        host = s.launch(report("""(async () => {
          const I = __PEL_INTERNALS__;
          const update = await I.invoke('plugin:updater|check', {});
          const events = [];
          const onEvent = new I.Channel((message) => events.push(message));
          await I.invoke('plugin:updater|download', { rid: update.rid, onEvent });
          return { version: update.version, events };
        })()"""), PEL_TEST_PLUGINS=json.dumps(plugins))
        value = host.result(30)
        check(value.get("version") == "3.1.0", f"check answered {value}")
        events = value["events"]
        check(events[0] == {"event": "Started", "data": {"contentLength": len(payload)}}, f"first event {events[:1]}")
        check(events[-1] == {"event": "Finished"}, f"last event {events[-1:]}")
        chunks = [e["data"]["chunkLength"] for e in events[1:-1]]
        check(all(e["event"] == "Progress" for e in events[1:-1]) and sum(chunks) == len(payload),
              f"progress events {events[1:-1]}")
        host.stop()
    finally:
        server.shutdown()


def case_remote_page(s):
    """Calls are judged by the web view they arrive on: its page address and
    its window's label, which pages cannot choose. A page of another origin
    gets neither the bridge nor its message handler."""
    remote = ("<!doctype html><title>remote</title><script>console.log('PEL-RESULT ' + JSON.stringify({"
              " page: location.href, bridge: typeof window.__PEL_INTERNALS__,"
              " handler: typeof window.webkit.messageHandlers.pelInvoke }));</script>")
    base, server = serve({"/remote.html": ("text/html", remote.encode())})
    url = base + "/remote.html"
    try:
        script = report("""(async () => {
          if (location.protocol !== 'pel:') return new Promise(() => {});
          const I = __PEL_INTERNALS__;
          const page = location.href;  // before the application's router can move on
          if (location.search) {
            try { return { page, answer: await I.invoke('plugin:window|title') }; }
            catch (e) { return { page, refused: e }; }
          }
          const open = (label, url) => I.invoke('plugin:webview|create_webview_window',
            { options: { label, url, title: label, width: 400, height: 300 } });
          // The same asset pages in windows whose labels the table does not name.
          await open('scoreboard', '/?scoreboard');
          await open('Main', '/?Main');
          setTimeout(() => { location.href = %s; }, 300);
          return 'opened';
        })()""" % json.dumps(url))
        host = s.launch(script)
        reports = {}
        for _ in range(4):
            value = host.result()
            reports[value if value == "opened" else value["page"]] = value
        check(reports.get(url) == {"page": url, "bridge": "undefined", "handler": "undefined"},
              f"remote page: {reports.get(url)}")
        for label in ["scoreboard", "Main"]:
            page = "pel://localhost/?" + label
            check(reports.get(page) == {"page": page, "refused": "Command plugin:window|title not allowed by ACL"},
                  f"window {label}: {reports.get(page)}")
        host.stop()
    finally:
        server.shutdown()


# The invoke key of the runs that play a page which has learnt it.
TEST_KEY = "0123456789abcdefghij"


def case_hostile_prototype(s):
    """Page script that changes Object.prototype before calling never sees
    the invoke key while a call is serialised."""
    host = s.launch(report("""(async () => {
      const seen = [];
      const look = (object) => {
        for (const name of Object.getOwnPropertyNames(object)) {
          const value = Object.getOwnPropertyDescriptor(object, name).value;
          if (typeof value === 'string') seen.push(value);
        }
      };
      const hostile = {
        toJSON: { configurable: true, writable: true, value: function () { look(this); return this; } },
        getter: { configurable: true, get() { look(this); return undefined; } },
      };
      const answers = {};
      for (const [name, descriptor] of Object.entries(hostile)) {
        Object.defineProperty(Object.prototype, 'toJSON', descriptor);
        try { answers[name] = await __PEL_INTERNALS__.invoke('plugin:window|get_all_windows', {}); }
        catch (e) { answers[name] = { error: String(e) }; }
        delete Object.prototype.toJSON;
      }
      return { answers, leaked: seen.includes(%s), handler: typeof window.webkit.messageHandlers.pelInvoke };
    })()""" % json.dumps(TEST_KEY)), PEL_TEST_INVOKE_KEY=TEST_KEY)
    value = host.result()
    check(not value["leaked"], f"page script read the invoke key: {value}")
    check(value["handler"] == "undefined", f"page script reaches the invoke handler: {value}")
    check(value["answers"] == {"toJSON": ["main"], "getter": ["main"]}, f"calls under a hostile prototype: {value}")
    host.stop()


def case_remote_frame(s):
    """A frame of another origin inside the main window that knows the key
    cannot call host commands."""
    request = {"cmd": "plugin:webview|create_webview_window", "callback": 1, "error": 2, "key": TEST_KEY,
               "payload": {"json": {"options": {"label": "intruder", "url": "/display", "title": "intruder",
                                                "width": 300, "height": 200}}}, "headers": {}}
    frame = ("<!doctype html><script>let sent;"
             "try { window.webkit.messageHandlers.pelInvoke.postMessage(%s); sent = 'posted'; }"
             " catch (e) { sent = 'no handler'; }"
             "parent.postMessage(sent, '*');</script>" % json.dumps(json.dumps(request))).encode()
    base, server = serve({"/frame.html": ("text/html", frame)})
    try:
        host = s.launch(report("""(async () => {
          if (location.protocol !== 'pel:' || location.pathname !== '/') return new Promise(() => {});
          if (document.readyState === 'loading') await new Promise((r) => addEventListener('DOMContentLoaded', r));
          const frame = document.createElement('iframe');
          const sent = new Promise((r) => addEventListener('message', (e) => {
            if (e.source === frame.contentWindow) r(e.data);
          }));
          frame.src = %s;
          document.body.append(frame);
          const outcome = await sent;
          await new Promise((r) => setTimeout(r, 1500));
          return { outcome, labels: (await __PEL_INTERNALS__.invoke('plugin:window|get_all_windows')).sort() };
        })()""" % json.dumps(base + "/frame.html")), PEL_TEST_INVOKE_KEY=TEST_KEY)
        value = host.result(60)
        check(value["labels"] == ["main"], f"the frame's call ran: {value}")
        host.stop()
    finally:
        server.shutdown()


def case_window_origin(s):
    """New windows load only pages of the application."""
    local_page = os.path.join(s.dir.name, "page.html")
    with open(local_page, "w") as f:
        f.write("<!doctype html><title>local file</title>")
    base, server = serve({"/remote.html": ("text/html", b"<!doctype html><title>remote</title>")})
    urls = ["file://" + local_page, base + "/remote.html", "javascript:alert(1)"]
    try:
        host = s.launch(report("""(async () => {
          if (location.protocol !== 'pel:') return new Promise(() => {});
          const I = __PEL_INTERNALS__;
          const answers = [];
          for (const [i, url] of %s.entries()) {
            const options = { label: 'page-' + i, url, title: 'page ' + i, width: 400, height: 300 };
            try { answers.push(await I.invoke('plugin:webview|create_webview_window', { options })); }
            catch (e) { answers.push(e); }
          }
          return { answers, labels: (await I.invoke('plugin:window|get_all_windows')).sort() };
        })()""" % json.dumps(urls)))
        value = host.result()
        expected = ["url is not a path of the application: " + url for url in urls]
        check(value == {"answers": expected, "labels": ["main"]}, f"windows of other pages: {value}")
        host.stop()
    finally:
        server.shutdown()


def case_swapped_link(s):
    """A link swapped in at a path chosen in the save dialog is not followed."""
    target = os.path.join(s.dir.name, "chosen", "export.json")
    outside = os.path.join(s.dir.name, "outside.txt")
    os.makedirs(os.path.dirname(target))
    with open(outside, "w") as f:
        f.write("kept")
    host = s.launch(report("""(async () => {
      const I = __PEL_INTERNALS__;
      const path = await I.invoke('plugin:dialog|save', { options: { defaultPath: 'export.json' } });
      console.log('PEL-RESULT ' + JSON.stringify(path));
      // The second dialog holds the page while the link is swapped in.
      await I.invoke('plugin:dialog|save', {});
      const headers = { path: encodeURIComponent(path), options: 'undefined' };
      try { return await I.invoke('plugin:fs|write_file', new Uint8Array([1, 2, 3]), { headers }); }
      catch (e) { return { refused: e }; }
    })()"""))
    display = s.env["DISPLAY"]
    answer_save_dialog(display, [("key", "ctrl+a"), ("type", "--delay", "5", target), ("key", "Return")])
    check(host.result() == target, "the dialog did not answer the chosen path")
    os.symlink(outside, target)
    answer_save_dialog(display, [("key", "Escape")])
    value = host.result()
    check(value == {"refused": "forbidden path: " + target}, f"writing through a link answered {value}")
    with open(outside) as f:
        check(f.read() == "kept", "the file behind the link was overwritten")
    host.stop()


def case_open_url_controls(s):
    """Addresses with raw control characters never reach the default handler."""
    recorder = UrlRecorder(s)
    urls = ["https://127.0.0.1/a\nb", "https://127.0.0.1/a\rb", "https://127.0.0.1/a\tb",
            "mailto:club@127.0.0.1\u0000x", "https://127.0.0.1/\u007f", "https://127.0.0.1/\u0085",
            "https://127.0.0.1/clean"]
    host = s.launch(report("""(async () => {
      const out = [];
      for (const url of %s) {
        try { out.push(await __PEL_INTERNALS__.invoke('plugin:opener|open_url', { url })); }
        catch (e) { out.push(e); }
      }
      return out;
    })()""" % json.dumps(urls)))
    value = host.result()
    # A failure text ends at a NUL character.
    expected = ["Not allowed to open url " + url.split("\0")[0] for url in urls[:-1]] + [None]
    check(value == expected, f"answers {value!r}")
    opened = recorder.wait(1)
    check(opened == ["https://127.0.0.1/clean"], f"the default handler got {opened}")
    host.stop()


def find_window(display, name, timeout=10, visible=False):
    """The newest window of that name; with `visible`, only once it is on screen (keys sent to a window
    still being mapped go nowhere)."""
    limit = Limit(timeout)
    while limit.remaining() > 0:
        found = xdotool(display, "search", *(["--onlyvisible"] if visible else []), "--name", name)
        if found:
            return found.split("\n")[-1]
        time.sleep(0.1)
    raise Failure(f"no window named {name!r}")


def answer_save_dialog(display, keys):
    # A dialog takes its time on a loaded machine.
    window = find_window(display, "^Save File$", timeout=30, visible=True)
    xdotool(display, "windowfocus", "--sync", window)
    time.sleep(0.3)  # let the dialog take its first keystrokes
    for step in keys:
        xdotool(display, *step)


SAVE_SCRIPT = report("""(async () => {
  const I = __PEL_INTERNALS__;
  let settled = null;
  const save = I.invoke('plugin:dialog|save', { options: { defaultPath: 'export.json' } })
    .then((v) => (settled = { value: v }), (e) => (settled = { error: e }));
  // Calls run side by side: this one answers while the dialog is still open.
  const labels = await I.invoke('plugin:window|get_all_windows');
  console.log('PEL-RESULT ' + JSON.stringify({ open: labels, settled }));
  await save;
  const path = settled.value;
  const bytes = new Uint8Array(256 * 64).map((_, i) => i % 256);
  await I.invoke('plugin:fs|write_file', bytes, { headers: { path: encodeURIComponent(path), options: 'undefined' } });
  console.log('PEL-RESULT ' + JSON.stringify({ settled, written: bytes.length }));
  const second = await I.invoke('plugin:dialog|save', { options: { defaultPath: 'second.json' } });
  I.invoke('plugin:dialog|save', {});
  return second;
})()""")


def case_save_dialog(s):
    target = os.path.join(s.dir.name, "chosen", "export.json")
    os.makedirs(os.path.dirname(target))
    host = s.launch(SAVE_SCRIPT)
    check(host.result() == {"open": ["main"], "settled": None}, "a call did not answer beside the dialog")
    display = s.env["DISPLAY"]
    answer_save_dialog(display, [("key", "ctrl+a"), ("type", "--delay", "5", target), ("key", "Return")])
    value = host.result()
    check(value["settled"] == {"value": target}, f"the save call got {value['settled']}")
    expected = bytes(i % 256 for i in range(256 * 64))
    with open(target, "rb") as f:
        check(f.read() == expected, "written bytes differ from the page's")
    answer_save_dialog(display, [("key", "Escape")])
    check(host.result() is None, "a cancelled dialog did not answer null")
    # Ending the program while a dialog is open and its call waits.
    find_window(display, "^Save File$")
    check(host.stop() == 0, "no orderly end with a dialog open")


def case_save_dialog_documents(s):
    """A proposed file name without a folder opens the dialog in the user's documents folder, not
    the program's working folder, with the name as it was given."""
    documents = os.path.join(s.env["HOME"], "Documents")
    os.makedirs(documents)
    os.makedirs(s.env["XDG_CONFIG_HOME"], exist_ok=True)
    with open(os.path.join(s.env["XDG_CONFIG_HOME"], "user-dirs.dirs"), "w") as f:
        f.write('XDG_DOCUMENTS_DIR="$HOME/Documents"\n')
    name = "Supermêlée_du_Jeudi_export.json"
    host = s.launch(report("__PEL_INTERNALS__.invoke('plugin:dialog|save', { options: { defaultPath: %s } })" % json.dumps(name)))
    answer_save_dialog(s.env["DISPLAY"], [("key", "Return")])
    chosen = host.result()
    check(chosen == os.path.join(documents, name), f"the dialog answered {chosen!r}")
    host.stop()


def case_answer_after_reload(s):
    """A call still running when its page reloads answers nobody in the new
    page, whose own calls take new ids."""
    gate = threading.Event()
    routes = {"/latest.json": ("application/json", b'{"version": "3.1.0", "url": "http://127.0.0.1/p", "signature": ""}')}
    base, server = serve(routes, gate)
    plugins = {"pel-desktop": {"sport": "petanque"},
               "updater": {"endpoints": [base + "/latest.json"], "pubkey": "unused",
                           "windows": {"installMode": "passive"}, "dangerousInsecureTransportProtocol": True}}
    try:
        host = s.launch(report("""(async () => {
          const I = __PEL_INTERNALS__;
          if (!sessionStorage.getItem('reloaded')) {
            sessionStorage.setItem('reloaded', '1');
            I.invoke('plugin:dialog|save', {});
            setTimeout(() => location.reload(), 300);
            return new Promise(() => {});
          }
          // Held by the server until the old page's dialog has answered.
          console.log('checking');
          const update = await I.invoke('plugin:updater|check', {});
          return { after: update && update.version };
        })()"""), PEL_TEST_PLUGINS=json.dumps(plugins))
        host.wait_line("console: log: checking")
        answer_save_dialog(s.env["DISPLAY"], [("key", "Escape")])
        time.sleep(1)  # the old call's answer reaches the page by now
        gate.set()
        check(host.result() == {"after": "3.1.0"}, "the new page's call took the old call's answer")
        host.stop()
    finally:
        gate.set()
        server.shutdown()


class UrlRecorder:
    """Stands in for the system's default program of outside addresses: the
    session's default handler for the schemes records each address it gets."""

    SCHEMES = ["http", "https", "mailto", "tel"]

    def __init__(self, s):
        self.record = os.path.join(s.dir.name, "opened.txt")
        recorder = os.path.join(s.dir.name, "recorder.sh")
        with open(recorder, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{self.record}"\n')
        os.chmod(recorder, 0o755)
        apps = os.path.join(s.env["XDG_DATA_HOME"], "applications")
        os.makedirs(apps)
        with open(os.path.join(apps, "pel-recorder.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + recorder + " %u\n"
                    "MimeType=" + "".join(f"x-scheme-handler/{x};" for x in self.SCHEMES) + "\n")
        os.makedirs(s.env["XDG_CONFIG_HOME"])
        with open(os.path.join(s.env["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\n" +
                    "".join(f"x-scheme-handler/{x}=pel-recorder.desktop\n" for x in self.SCHEMES))

    def opened(self):
        if not os.path.exists(self.record):
            return []
        with open(self.record) as f:
            return f.read().split()

    def wait(self, count, timeout=10):
        """The addresses opened once `count` have come, or the time is up, and
        a stray further launch has had time to show up."""
        deadline = time.monotonic() + timeout
        while len(self.opened()) < count and time.monotonic() < deadline:
            time.sleep(0.1)
        time.sleep(0.3)
        return self.opened()


def case_open_url(s):
    recorder = UrlRecorder(s)
    host = s.launch(report("""(async () => {
      const I = __PEL_INTERNALS__;
      const out = [];
      for (const url of ['https://127.0.0.1/results?round=2', 'mailto:club@127.0.0.1', 'file:///etc/hosts']) {
        try { out.push(await I.invoke('plugin:opener|open_url', { url })); } catch (e) { out.push(e); }
      }
      if (document.readyState === 'loading') await new Promise((r) => addEventListener('DOMContentLoaded', r));
      const link = document.createElement('a');
      link.href = 'https://127.0.0.1/clicked';
      document.body.append(link);
      link.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, ctrlKey: true }));
      const blank = document.createElement('a');
      blank.href = 'tel:+4930123456';
      blank.target = '_blank';
      document.body.append(blank);
      blank.click();
      // A click that an earlier handler cancelled is the page's business. (No
      // target, so the web application's own handler for target=_blank
      // links, once it runs, leaves it alone as well.)
      const cancelled = document.createElement('a');
      cancelled.href = 'https://127.0.0.1/cancelled';
      cancelled.addEventListener('click', (e) => e.preventDefault());
      document.body.append(cancelled);
      cancelled.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, ctrlKey: true }));
      return out;
    })()"""))
    value = host.result()
    check(value == [None, None, "Not allowed to open url file:///etc/hosts"], f"answers {value}")
    expected = ["https://127.0.0.1/results?round=2", "mailto:club@127.0.0.1", "https://127.0.0.1/clicked",
                "tel:+4930123456"]
    opened = recorder.wait(len(expected))
    check(sorted(opened) == sorted(expected), f"the default handler got {opened}")
    host.stop()


DISPLAY_SCRIPT = report("""(async () => {
  const I = __PEL_INTERNALS__;
  if (location.pathname === '/display') {
    return { page: 'display', size: [innerWidth, innerHeight], global: window.__PEL_DESKTOP__ };
  }
  const options = { label: 'display', url: '/display', title: document.title, width: 1280, height: 720 };
  const first = await I.invoke('plugin:webview|create_webview_window', { options });
  let second;
  try { second = await I.invoke('plugin:webview|create_webview_window', { options }); } catch (e) { second = e; }
  const labels = (await I.invoke('plugin:window|get_all_windows')).sort();
  const focus = await I.invoke('plugin:window|set_focus', { label: 'display' });
  return { page: 'main', first, second, labels, focus };
})()""")


def case_display_window(s):
    host = s.launch(DISPLAY_SCRIPT)
    results = {}
    for _ in range(2):
        value = host.result()
        results[value.pop("page")] = value
    check(results["main"] == {"first": None, "second": "a window with label `display` already exists",
                              "labels": ["display", "main"], "focus": None}, f"main page: {results['main']}")
    check(results["display"] == {"size": [1280, 720], "global": {"sport": "petanque", "updates": True}},
          f"display page: {results['display']}")
    # Closing the display leaves the program running; it ends with 0 once the main window is closed.
    display = s.env["DISPLAY"]
    windows = xdotool(display, "search", "--onlyvisible", "--pid", str(host.proc.pid)).split()
    check(len(windows) == 2, f"windows on screen: {windows}")
    venue, = [w for w in windows if "Geometry: 1280x720" in xdotool(display, "getwindowgeometry", w)]
    main, = [w for w in windows if w != venue]
    close_window(display, venue)
    time.sleep(0.5)
    check(host.proc.poll() is None, "the program ended with its main window still open")
    close_window(display, main)
    check(host.wait_exit() == 0, "closing the main window did not end the program with 0")


def message_box(display, host):
    """The program's window that is neither the main window nor the screen editor: the message box."""
    limit = Limit(20)
    while limit.remaining() > 0:
        windows = xdotool(display, "search", "--onlyvisible", "--pid", str(host.proc.pid)).split()
        boxes = [w for w in windows if xdotool(display, "getwindowname", w) not in ("Boulemark", "Display Editor")]
        if boxes:
            return boxes[0]
        time.sleep(0.2)
    raise Failure("no message box on screen")


EDITOR_SCRIPT = report("""(async () => {
  const I = __PEL_INTERNALS__;
  if (location.pathname === '/') {
    await I.invoke('plugin:webview|create_webview_window',
                   { options: { label: 'display-editor', url: '/display/edit', title: 'Display Editor', width: 900, height: 600 } });
    return { page: 'main' };
  }
  // The screen editor's window: its host commands pass, and alert() and confirm() show a message box.
  const labels = (await I.invoke('plugin:window|get_all_windows')).sort();
  const cancelled = await confirm('Replace the screen?');
  const confirmed = await confirm('Replace the screen?');
  alert('No screens found in config file');
  return { page: 'editor', labels, cancelled, confirmed };
})()""")


def case_editor_window(s):
    """The screen editor's window may call the host commands the application's windows may, and its
    alert() and confirm() show a native message box modal to it that answers the button pressed."""
    host = s.launch(EDITOR_SCRIPT)
    check(host.result() == {"page": "main"}, "the editor window was not created")
    display = s.env["DISPLAY"]
    # Escape cancels the first confirmation, Return accepts the second, then closes the alert.
    from shell_test import save_screenshot  # noqa: E402  (shell_test imports this module)
    for index, key in enumerate(("Escape", "Return", "Return")):
        box = message_box(display, host)
        if index == 0:
            save_screenshot(display, "editor-message-box")
        xdotool(display, "windowfocus", "--sync", box)
        time.sleep(0.3)
        xdotool(display, "key", key)
        limit = Limit(10)
        while limit.remaining() > 0 and box in xdotool(display, "search", "--onlyvisible", "--pid", str(host.proc.pid)).split():
            time.sleep(0.1)
    value = host.result()
    check(value == {"page": "editor", "labels": ["display-editor", "main"], "cancelled": False, "confirmed": True},
          f"the editor window's page: {value}")
    check("not allowed by ACL" not in host.output(), "a call of the editor window was refused")
    host.stop()


def case_close_waits_for_page(s):
    """Closing the window first lets the page finish its own before-close work; a page that never
    finishes is closed after the wait."""
    # The database is open before the page reports, so the work at closing is the slow part and one
    # write, which a busy machine also finishes within the program's wait.
    store = """(db) => (value) => new Promise((resolve, reject) => {
      const tx = db.transaction('kv', 'readwrite');
      tx.objectStore('kv').put(value, 'saved');
      tx.oncomplete = resolve; tx.onerror = () => reject(tx.error);
    })"""
    page = report(f"""(async () => {{
      const db = await new Promise((resolve, reject) => {{
        const r = indexedDB.open('pel-close-test', 1);
        r.onupgradeneeded = () => r.result.createObjectStore('kv');
        r.onerror = () => reject(r.error);
        r.onsuccess = () => resolve(r.result);
      }});
      const store = ({store})(db);
      const slow = new Promise((resolve) => setTimeout(resolve, 400));
      const beforeClose = localStorage.getItem('hang')
        ? () => new Promise((resolve) => setTimeout(resolve, 60000))
        : () => slow.then(() => store('after a slow save'));
      // The program's own page sets its function later; this one stays.
      Object.defineProperty(window, '__PEL_BEFORE_CLOSE__', {{ get: () => beforeClose, set: () => {{}} }});
      localStorage.setItem('hang', '1');
      const saved = await new Promise((resolve) => {{
        const get = db.transaction('kv').objectStore('kv').get('saved');
        get.onsuccess = () => resolve(get.result ?? null);
      }});
      return saved;
    }})()""")
    display = s.env["DISPLAY"]
    for expected in (None, "after a slow save"):
        host = s.launch(page)
        check(host.result() == expected, f"stored before this start: expected {expected!r}")
        window = xdotool(display, "search", "--sync", "--onlyvisible", "--pid", str(host.proc.pid)).split()[0]
        started = time.monotonic()
        close_window(display, window)
        check(host.wait_exit() == 0, "closing the window did not end the program with 0")
        if expected is not None:
            # The second page never finishes: the window closes after the wait, not at once and not never.
            waited = time.monotonic() - started
            check(2.5 < waited < 10, f"a page that never finishes closed after {waited:.1f} s: {host.output()[-3000:]}")


def case_restart(s):
    host = s.launch(report("""(async () => {
      const starts = Number(localStorage.getItem('starts') || 0) + 1;
      localStorage.setItem('starts', String(starts));
      // Late enough for this report to leave the page first.
      if (starts === 1) setTimeout(() => __PEL_INTERNALS__.invoke('plugin:process|restart'), 300);
      return starts;
    })()"""))
    check(host.result() == 1, "first start")
    first_pid = host.proc.pid
    check(host.proc.wait(15) == 0, "the restarted process did not end with 0")
    # The new process writes to the same standard error.
    check(host.result() == 2, "no second start after restart")
    pids = s.programs()
    check(len(pids) == 1 and pids[0] != first_pid, f"programs running after restart: {pids}")
    # The new process is the first instance: a further start hands over to it.
    check(s.launch(None).wait_exit(5) == 0, "a start after the restart did not hand over")
    os.kill(pids[0], signal.SIGTERM)


def focused(display):
    return xdotool(display, "getwindowfocus")


def case_second_start(s):
    display = s.env["DISPLAY"]
    first = s.launch(report("""(async () => {
      if (location.pathname === '/display') return 'display';
      await __PEL_INTERNALS__.invoke('plugin:webview|create_webview_window',
        { options: { label: 'display', url: '/display', title: 'Venue display', width: 640, height: 360 } });
      return 'main';
    })()"""))
    check(sorted([first.result(), first.result()]) == ["display", "main"], "first instance pages")
    main = find_window(display, "^Boulemark$")
    venue = find_window(display, "^Venue display$")
    xdotool(display, "windowfocus", "--sync", venue)
    check(focused(display) == venue, "the display window did not take the focus")
    # A second start must leave the running instance's log alone, also when
    # that log has reached the size at which a start replaces it.
    log = os.path.join(s.data_dir(), "logs", "Boulemark.log")
    with open(log, "a") as f:
        f.write("x" * 40000 + "\n")
    started = time.monotonic()
    second = s.launch(None, args=["--open", "cup.json", ""])
    code = second.wait_exit(10)
    elapsed = time.monotonic() - started
    # Prompt, not instant: on a busy machine starting the process alone can take seconds.
    prompt = 5 * stretch()
    check(code == 0 and elapsed < prompt, f"second start: exit code {code} after {elapsed:.1f} s (limit {prompt:.1f} s)")
    check(len(s.programs()) == 1, "a second program kept running")
    deadline = time.monotonic() + 5
    while focused(display) != main and time.monotonic() < deadline:
        time.sleep(0.05)
    check(focused(display) == main, "main window did not get the focus")
    check(len(xdotool(display, "search", "--name", "^Boulemark$").split()) == 1, "a second main window")
    check(first.proc.poll() is None, "the first instance ended")
    with open(log) as f:
        check("x" * 40000 in f.read(), "the second start replaced the running instance's log")

    # A crashed instance leaves its socket behind; the next start takes over.
    first.proc.kill()
    first.proc.wait()
    runtime = s.env["XDG_RUNTIME_DIR"]
    check(os.path.exists(os.path.join(runtime, IDENTIFIER + "-siw")), "no socket left by the crash")
    third = s.launch(report("'third'"))
    check(third.result() == "third", "the start after a crash did not run")
    fourth = s.launch(None)
    check(fourth.wait_exit(5) == 0, "a start beside the new first instance did not hand over")
    check(third.stop() == 0, "orderly end")
    check(not os.path.exists(os.path.join(runtime, IDENTIFIER + "-siw")), "socket left after an orderly end")


def case_missing_runtime(s):
    host = s.launch(report("'loaded'"), PEL_TEST_WEB_RUNTIME=os.path.join(s.dir.name, "no-webkit"))
    display = s.env["DISPLAY"]
    box = find_window(display, "^Error$")
    # On a loaded machine the box may not take the first key yet: ask again.
    for _ in range(10):
        xdotool(display, "windowfocus", box)
        time.sleep(0.2)
        xdotool(display, "key", "Escape")
        try:
            host.proc.wait(1)
            break
        except subprocess.TimeoutExpired:
            pass
    code = host.wait_exit(10)
    check(code == 101, f"exit code {code}")
    check("Failed to setup app: " in host.output(), f"stderr: {host.output()}")
    check("PEL-RESULT" not in host.output(), "a page loaded without the runtime")


def case_release_has_no_hooks(s):
    """The release program ignores the test build's hooks."""
    s.exe = s.release_exe
    host = s.launch(report("'hooked'"), PEL_TEST_PLUGINS="{}")
    find_window(s.env["DISPLAY"], "^Boulemark$", timeout=30)
    time.sleep(0.5)  # a page hook would have reported by now
    check(host.proc.poll() is None, f"the release program ended: {host.output()}")
    check(host.stop() == 0, "orderly end")
    check("console:" not in host.output() and CONFIG_MESSAGE not in host.output(),
          f"a hook took effect: {host.output()}")


CASES = {name[5:].replace("_", "-"): fn for name, fn in globals().items() if name.startswith("case_")}


# Times MAX_STRETCH below the test's ctest TIMEOUT, so a case that hangs still
# cleans up after itself instead of being killed with its programs left running.
CASE_LIMIT_SECONDS = 75


def keep_orphans():
    """Makes programs whose parent ended (a restart's new process) children
    of this driver, so they stay in its process tree and end with it."""
    import ctypes
    PR_SET_CHILD_SUBREAPER = 36
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def watch_case(seconds):
    """Fails the case once it has used up its limit, checked every second."""
    limit = Limit(seconds)

    def tick(*_):
        if limit.remaining() <= 0:
            signal.setitimer(signal.ITIMER_REAL, 0)
            raise Failure(f"the case ran out of its time limit ({seconds} s of an unloaded machine)")

    signal.signal(signal.SIGALRM, tick)
    signal.setitimer(signal.ITIMER_REAL, 1, 1)


def main(cases=CASES):
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--release-exe")
    parser.add_argument("--web-dist", help="the web application build that the program embeds")
    parser.add_argument("case", choices=sorted(cases))
    args = parser.parse_args()
    keep_orphans()
    # A case that starts more than the program (the local services) may ask for longer.
    watch_case(getattr(cases[args.case], "limit_seconds", CASE_LIMIT_SECONDS))
    with Display() as display:
        session = Session(os.path.abspath(args.exe), display)
        session.release_exe = os.path.abspath(args.release_exe or args.exe)
        session.web_dist = args.web_dist
        try:
            cases[args.case](session)
        except Failure as failure:
            print(f"FAIL {args.case}: {failure}\n({display.state()})", file=sys.stderr)
            return 1
        finally:
            # Before the clean-up, which must not be cut short; and a timer left running would end the
            # driver with SIGALRM once Python restores the default handlers at exit.
            signal.setitimer(signal.ITIMER_REAL, 0)
            session.close()
    print(f"ok {args.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
