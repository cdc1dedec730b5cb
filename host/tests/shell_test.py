#!/usr/bin/env python3
"""The embedded web application itself under the real host (its test build):
start-up, the desktop bridge and the desktop update checks, observed from a
page script, the host's log, the loopback servers and the X server."""

import glob
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import host_test  # noqa: E402  (program runs, displays and their output)
from host_test import UrlRecorder, check, report, signed_release, xdotool  # noqa: E402

TRANSLATIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "i18n", "shared")

# Page helpers, defined at document start in every window. `started()`
# resolves once the application has removed its start screen. The service
# worker container records the registrations the application asks for: the
# host logs no asset requests that it answers, so a registration is the one
# way the worker script would be fetched that the test can see.
APP_HELPERS = """
const swRegistrations = [];
if (navigator.serviceWorker) {
  const register = ServiceWorkerContainer.prototype.register;
  ServiceWorkerContainer.prototype.register = function (url, ...rest) {
    swRegistrations.push(String(url));
    return register.call(this, url, ...rest);
  };
}
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function until(condition, what, ms = 20000) {
  for (const end = Date.now() + ms; Date.now() < end; await pause(50)) {
    if (condition()) return;
  }
  throw new Error('timed out waiting for ' + what);
}
const started = () =>
  until(() => document.readyState !== 'loading' && document.querySelector('app-root') &&
              !document.getElementById('startscreen'), 'the start screen to go');
const bannerText = () => document.querySelector('app-update-banner')?.textContent.trim() ?? '';
"""


def app_script(expression):
    return APP_HELPERS + report(expression)


def host_log(s):
    with open(os.path.join(s.data_dir(), "logs", "Boulemark.log")) as f:
        return f.read()


def case_app_start(s):
    """The start screen goes, the head is written from the edition and the
    desktop build registers no service worker."""
    host = s.launch(app_script("""(async () => {
      await started();
      const favicon = document.getElementById('pel-favicon');
      const worker = navigator.serviceWorker;
      return {
        title: document.title,
        favicon: { rel: favicon.rel, href: favicon.getAttribute('href'), type: favicon.type },
        controller: worker ? worker.controller : null,
        registered: worker ? (await worker.getRegistrations()).length : 0,
        asked: swRegistrations,
      };
    })()"""))
    value = host.result(40)
    check(value["title"] == "Boulemark", f"document title {value['title']!r}")
    build = re.search(r"Version: \S+\+(\d+)", host.output()).group(1)
    favicon = value["favicon"]
    check(re.fullmatch(rf"/shared-assets/{build}/.+\.png", favicon["href"] or ""), f"favicon {favicon}")
    check(favicon["rel"] == "icon" and favicon["type"] == "image/png", f"favicon {favicon}")
    check(value["controller"] is None and value["registered"] == 0 and value["asked"] == [],
          f"service worker: {value}")
    host.stop()


def case_app_external_link(s):
    """A click on an outside link that opens a new browsing context goes to
    the system's default program once; the page stays where it is."""
    recorder = UrlRecorder(s)
    host = s.launch(app_script("""(async () => {
      await started();
      const before = location.href;
      const link = document.createElement('a');
      link.href = 'https://127.0.0.1/results?round=3';
      link.target = '_blank';
      link.textContent = 'Results';
      document.querySelector('app-root').append(link);
      let prevented = null;
      link.addEventListener('click', (e) => { prevented = e.defaultPrevented; });
      link.click();
      await pause(500);
      const windows = await __PEL_INTERNALS__.invoke('plugin:window|get_all_windows');
      return { prevented, stayed: location.href === before, windows };
    })()"""))
    value = host.result(40)
    check(value == {"prevented": True, "stayed": True, "windows": ["main"]}, f"after the click: {value}")
    opened = recorder.wait(1)
    check(opened == ["https://127.0.0.1/results?round=3"], f"the default handler got {opened}")
    host.stop()


def ready_banner_text():
    with open(os.path.join(TRANSLATIONS, "en.json")) as f:
        return json.load(f)["COMMON-UPDATE_BANNER-READY"]


def case_app_update_ready(s):
    """Outside a sandbox the application checks at start, downloads the whole
    offered package and then shows the banner of a ready update."""
    requests = []
    plugins, server = signed_release(s, b"package " * 4096, requests)
    try:
        host = s.launch(app_script("""(async () => {
          await started();
          await until(() => bannerText().includes(%s), 'the ready banner');
          return { language: document.documentElement.lang, banner: bannerText() };
        })()""" % json.dumps(ready_banner_text())), PEL_TEST_PLUGINS=json.dumps(plugins))
        value = host.result(40)
        check(value["language"] == "en", f"the application runs in {value['language']!r}")
        check(requests == ["/latest.json", "/package.zip"], f"requests to the release server: {requests}")
        check(re.search(r"\[PwaService\] +Downloading desktop version 3\.1\.0", host.output()),
              "the application did not log the download")
        host.stop()
        log = host_log(s)
        check("plugin:updater|" not in log, f"an updater command failed:\n{log}")
    finally:
        server.shutdown()


def case_app_sandboxed_no_update(s):
    """In a sandbox the updates come from the sandbox: the application makes
    no updater call and shows no banner, though a release is offered."""
    requests = []
    plugins, server = signed_release(s, b"package", requests)
    try:
        host = s.launch(app_script("""(async () => {
          await started();
          await pause(1500);  // the start-up check runs before the first route opens
          return { updates: window.__PEL_DESKTOP__.updates, banner: bannerText() };
        })()"""), PEL_TEST_PLUGINS=json.dumps(plugins), FLATPAK_ID="org.example.Boulemark")
        value = host.result(40)
        check(value == {"updates": False, "banner": ""}, f"in the sandbox: {value}")
        check(requests == [], f"requests to the release server: {requests}")
        host.stop()
        output = host.output() + host_log(s)
        check("plugin:updater|" not in output and "PwaService" not in output, f"an update check ran:\n{output}")
    finally:
        server.shutdown()


def bridge_chunk(s):
    """The lazily loaded module of the application that calls the host."""
    check(s.web_dist, "--web-dist is needed to find the application's host module")
    for path in sorted(glob.glob(os.path.join(s.web_dist, "*.js"))):
        with open(path) as f:
            if " as openDisplayWindow" in f.read():
                return os.path.basename(path)
    raise host_test.Failure(f"no module with openDisplayWindow in {s.web_dist}")


def case_app_display_window(s):
    """The application's own openDisplayWindow, used twice, leaves one
    display window of 1280 by 720 that runs the application at /display."""
    host = s.launch(app_script("""(async () => {
      const path = location.pathname;  // before the application's router can move on
      await started();
      if (path === '/display') {
        return { page: 'display', title: document.title, size: [innerWidth, innerHeight] };
      }
      const I = __PEL_INTERNALS__;
      // The same address as the application's own import, so the same module.
      const bridge = await import(new URL('/%s', location.href).href);
      const windows = () => I.invoke('plugin:window|get_all_windows');
      await bridge.openDisplayWindow(document.title);
      for (const end = Date.now() + 15000; !(await windows()).includes('display') && Date.now() < end;) await pause(50);
      // With the main window in front, the second call has to bring the display back.
      await I.invoke('plugin:window|set_focus', { label: 'main' });
      await until(() => document.hasFocus(), 'the main window to take the focus', 5000);
      await bridge.openDisplayWindow(document.title);
      await until(() => !document.hasFocus(), 'the display window to take the focus', 5000);
      await pause(300);  // a second display window would be listed by now
      return { page: 'main', windows: (await windows()).sort() };
    })()""" % bridge_chunk(s)))
    results = {}
    for _ in range(2):
        value = host.result(40)
        check("page" in value and value["page"] not in results, f"a page failed: {value}")
        results[value.pop("page")] = value
    check(results["main"] == {"windows": ["display", "main"]}, f"main window: {results['main']}")
    check(results["display"] == {"title": "Boulemark", "size": [1280, 720]}, f"display window: {results['display']}")
    display = s.env["DISPLAY"]
    windows = xdotool(display, "search", "--onlyvisible", "--pid", str(host.proc.pid)).split()
    check(len(windows) == 2, f"windows on screen: {windows}")
    focus = xdotool(display, "getwindowfocus", "getwindowgeometry")
    check("Geometry: 1280x720" in focus, f"the focused window: {focus}")
    host.stop()


CASES = {name[5:].replace("_", "-"): fn for name, fn in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    sys.exit(host_test.main(CASES))
