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


def check(condition, message):
    if not condition:
        raise Failure(message)


class Display:
    """An Xvfb server on a free display number. Servers started at the same
    time can race for one number and the loser exits, so a server only counts
    once it answers and is still alive."""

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
        ready, _, _ = select.select([read_end], [], [], 15)
        number = os.read(read_end, 64).decode().strip() if ready else ""
        os.close(read_end)
        self.name = ":" + number
        if number:
            probe = subprocess.run(["xprop", "-display", self.name, "-root", "_NET_SUPPORTED"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
            if probe.returncode == 0 and self.proc.poll() is None:
                return True
        self.__exit__()
        return False

    def __exit__(self, *exc):
        if self.proc.poll() is None:
            self.proc.terminate()
        self.proc.wait(5)


class Host:
    """One run of the program with a given environment."""

    def __init__(self, exe, env, script=None):
        self.lines = []
        self.cond = threading.Condition()
        if script is not None:
            path = os.path.join(env["HOME"], "test-script.js")
            with open(path, "w") as f:
                f.write(script)
            env = dict(env, PEL_TEST_INIT_SCRIPT=path)
        self.proc = subprocess.Popen([exe], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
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

    def wait_line(self, pattern, timeout=20):
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        with self.cond:
            seen = 0
            while True:
                for line in self.lines[seen:]:
                    match = regex.search(line)
                    if match:
                        return match
                seen = len(self.lines)
                remaining = deadline - time.monotonic()
                if remaining <= 0 or (self.proc.poll() is not None and not self.reader.is_alive()):
                    raise Failure(f"no line matching {pattern!r} (exit code {self.proc.poll()}); output:\n{self.output()}")
                self.cond.wait(min(remaining, 0.2))

    def result(self, timeout=20):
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
        self.dir = tempfile.TemporaryDirectory(prefix="pel-host-")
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
        }
        self.hosts = []

    def launch(self, script=None, **env):
        host = Host(self.exe, dict(self.env, **env), script)
        self.hosts.append(host)
        return host

    def data_dir(self):
        return os.path.join(self.env["XDG_DATA_HOME"], IDENTIFIER)

    def close(self):
        for host in self.hosts:
            host.kill()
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
      const display = await fetch('/display');
      const root = await fetch('/');
      return { status: display.status, type: display.headers.get('content-type'),
               same: (await display.text()) === (await root.text()),
               location: location.href };
    })()"""))
    value = host.result()
    check(value["status"] == 200, f"status {value['status']}")
    check(value["type"].startswith("text/html"), f"type {value['type']}")
    check(value["same"], "/display did not answer the start page")
    check(value["location"] == "pel://localhost/", f"main window loaded {value['location']}")
    host.stop()


def xdotool(display, *args):
    return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display), capture_output=True,
                          text=True, timeout=10).stdout.strip()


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
    for size, replaced in [(40000, True), (39000, False), (45000, True)]:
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
      localStorage.setItem('pel-language', 'de');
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
      return {{ value, language: localStorage.getItem('pel-language') }};
    }})()""")
    host = s.launch(read)
    value = host.result()
    check(value == {"value": {"name": "Spring cup", "rounds": 5}, "language": "de"},
          f"after restart: {value}")
    host.stop()
    check(os.path.isdir(os.path.join(s.data_dir(), "webview")), "profile not under the data folder")


CASES = {name[5:].replace("_", "-"): fn for name, fn in globals().items() if name.startswith("case_")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    with Display() as display:
        session = Session(os.path.abspath(args.exe), display)
        try:
            CASES[args.case](session)
        except Failure as failure:
            print(f"FAIL {args.case}: {failure}", file=sys.stderr)
            return 1
        finally:
            session.close()
    print(f"ok {args.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
