#!/usr/bin/env python3
"""A real page of the host's test build finds, downloads and installs a
release from a loopback server, as the web application does: check, download
over a progress channel, install with the two handles.

Run under `xvfb-run -a`: the program gets isolated HOME, XDG and temporary
folders, echoes page console lines on standard error (`PEL-RESULT <json>` is
the page's report) and takes its updater section from PEL_TEST_PLUGINS."""

import argparse
import base64
import io
import json
import os
import re
import stat
import subprocess
import sys
import time
import types
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests"))
import host_test  # noqa: E402  (the host's own driver: program runs and their output)
from host_test import Failure, check  # noqa: E402

PRODUCT = "Boulemark"
RELEASE = "3.1.0"

PAGE = """(async () => {
  const I = __PEL_INTERNALS__;
  const report = (value) => console.log('PEL-RESULT ' + JSON.stringify(value));
  try {
    const update = await I.invoke('plugin:updater|check', {});
    const events = [];
    const onEvent = new I.Channel((message) => events.push(message.event));
    const bytesRid = await I.invoke('plugin:updater|download', { rid: update.rid, onEvent });
    report({ step: 'downloaded', version: update.version, events: [...new Set(events)] });
    const installed = await I.invoke('plugin:updater|install', { updateRid: update.rid, bytesRid, %(restart)s });
    report({ step: 'installed', value: installed });
  } catch (e) {
    report({ step: 'failed', error: String(e), windows: await I.invoke('plugin:window|get_all_windows', {}) });
  }
})();"""


class Session(host_test.Session):
    """Isolated folders for the runs of one case, on the X server that
    xvfb-run started, with a throwaway release key and a loopback server."""

    def __init__(self, exe):
        super().__init__(exe, types.SimpleNamespace(name=os.environ["DISPLAY"]))
        self.root = self.dir.name
        os.makedirs(os.path.join(self.root, "tmp"))
        os.makedirs(os.path.join(self.root, "keys"))
        self.key = os.path.join(self.root, "keys", "release")
        subprocess.run(["minisign", "-G", "-W", "-f", "-p", self.key + ".pub", "-s", self.key + ".sec"],
                       check=True, capture_output=True, timeout=30)
        self.routes = {}
        self.base, self.server = host_test.serve(self.routes)

    def publish(self, package):
        """Serves `package` as the release, signed for its version."""
        path = os.path.join(self.root, "keys", "package")
        with open(path, "wb") as f:
            f.write(package)
        subprocess.run(["minisign", "-S", "-s", self.key + ".sec", "-m", path, "-t", "version:" + RELEASE],
                       check=True, capture_output=True, timeout=30)
        self.routes["/package"] = ("application/zip", package)
        self.routes["/latest.json"] = ("application/json", json.dumps({
            "version": RELEASE,
            "url": self.base + "/package",
            "signature": base64.b64encode(read(path + ".minisig")).decode(),
        }).encode())

    def launch(self, script=None, args=(), **env):
        plugins = {"pel-desktop": {"sport": "petanque"},
                   "updater": {"endpoints": [self.base + "/latest.json"],
                               "pubkey": base64.b64encode(read(self.key + ".pub")).decode(),
                               "windows": {"installMode": "passive"},
                               "dangerousInsecureTransportProtocol": True}}
        return super().launch(script, args, PEL_TEST_PLUGINS=json.dumps(plugins),
                              TMPDIR=os.path.join(self.root, "tmp"),
                              XAUTHORITY=os.environ.get("XAUTHORITY", ""), **env)

    def close(self):
        self.server.shutdown()
        self.server.server_close()
        super().close()


def reports(host):
    return re.findall(r"PEL-RESULT (.*)$", host.output(), re.M)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def zip_of(entries):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for name, data in entries:
            archive.writestr(name, data)
    return buffer.getvalue()


def wait_for_file(path, timeout=10):
    deadline = time.monotonic() + timeout
    while not os.path.exists(path) and time.monotonic() < deadline:
        time.sleep(0.05)
    return os.path.exists(path)


def case_install_starts_the_installer(s):
    """The web application's own call, and one asking for a restart, which
    hands the program's arguments on."""
    record = os.path.join(s.root, "installer-args.txt")
    # Written aside and moved, so that a reader never sees half a record.
    installer = f"#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '{record}.part'\nmv '{record}.part' '{record}'\n"
    s.publish(zip_of([("README.txt", "Boulemark " + RELEASE), (PRODUCT + "-" + RELEASE + ".sh", installer)]))
    cases = [("", [], ["/P", "/UPDATE"]),
             ("restartAfterInstall: true", ["--edition", "petanque"],
              ["/P", "/UPDATE", "/R", "/ARGS", "--edition", "petanque"])]
    for restart, args, expected in cases:
        name = restart or "no restart"
        if os.path.exists(record):
            os.remove(record)
        host = s.launch(PAGE % {"restart": restart}, args)
        downloaded = host.result()
        check(downloaded == {"step": "downloaded", "version": RELEASE, "events": ["Started", "Progress", "Finished"]},
              f"{name}: download reported {downloaded}")
        code = host.wait_exit()
        check(code == 0, f"{name}: the host ended with {code}; output:\n{host.output()}")
        check(wait_for_file(record), f"{name}: the installer did not run")
        lines = read(record).decode().splitlines()
        check(lines[1:] == expected, f"{name}: installer arguments {lines[1:]}")
        folder = os.path.dirname(lines[0])
        check(os.path.dirname(folder) == os.path.join(s.root, "tmp") and
              re.fullmatch(re.escape(f"{PRODUCT}-{RELEASE}-updater-") + r"[A-Za-z0-9]{6}", os.path.basename(folder)),
              f"{name}: installer started from {lines[0]}")
        check(os.stat(lines[0]).st_mode & stat.S_IXUSR, f"{name}: the installer is not executable")
        # The host ends instead of answering, so the page's restart request never runs.
        check(len(reports(host)) == 1, f"{name}: the install call was answered: {reports(host)}")


def case_junk_package_is_refused(s):
    s.publish(b"this is no installer at all")
    host = s.launch(PAGE % {"restart": ""})
    check(host.result()["step"] == "downloaded", "the junk package was not downloaded")
    failed = host.result()
    check(failed == {"step": "failed", "error": "invalid updater binary format", "windows": ["main"]},
          f"install of a junk package reported {failed}")
    check(host.proc.poll() is None, "the host ended after a refused install")
    check(os.listdir(os.path.join(s.root, "tmp")) == [], "a refused package left an update folder")
    check(host.stop() == 0, "orderly end after the refusal")


HANDLES_PAGE = """(async () => {
  const I = __PEL_INTERNALS__;
  const report = (value) => console.log('PEL-RESULT ' + JSON.stringify(value));
  const outcome = (call) => call.then((value) => ['ok', value], (error) => ['err', String(error)]);
  const download = (rid) => outcome(I.invoke('plugin:updater|download', { rid, onEvent: new I.Channel() }));
  const close = (rid) => outcome(I.invoke('plugin:resources|close', { rid }));
  const earlier = new URLSearchParams(location.search).get('update');
  if (earlier !== null) {
    report({ step: 'reloaded', download: await download(Number(earlier)) });
    return;
  }
  const update = await I.invoke('plugin:updater|check', {});
  const [, bytesRid] = await download(update.rid);
  const first = await close(bytesRid);
  const second = await close(bytesRid);
  const install = await outcome(I.invoke('plugin:updater|install', { updateRid: update.rid, bytesRid }));
  const again = await download(update.rid);
  report({ step: 'closed', rid: update.rid, bytesRid, first, second, install, again: again[0] });
  location.replace('/?update=' + update.rid);
})();"""


def case_closed_handles_are_gone(s):
    """The page closes its package handle, and a new document in the window
    finds none of the old handles."""
    s.publish(b"this is no installer at all")
    host = s.launch(HANDLES_PAGE)
    closed = host.result()
    invalid = lambda rid: ["err", f"resource id {rid} is invalid"]  # noqa: E731
    check(closed.get("step") == "closed", f"the page reported {closed}")
    check(closed["first"] == ["ok", None], f"closing the package answered {closed['first']}")
    check(closed["second"] == invalid(closed["bytesRid"]), f"closing it twice answered {closed['second']}")
    check(closed["install"] == invalid(closed["bytesRid"]), f"installing a closed package answered {closed['install']}")
    check(closed["again"] == "ok", "the update handle did not outlive the closed package")
    reloaded = host.result()
    check(reloaded == {"step": "reloaded", "download": invalid(closed["rid"])},
          f"after a new document the old update handle gave {reloaded}")
    check(host.stop() == 0, "orderly end")


CASES = {name[5:].replace("_", "-"): fn for name, fn in globals().items() if name.startswith("case_")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    session = Session(os.path.abspath(args.exe))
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
