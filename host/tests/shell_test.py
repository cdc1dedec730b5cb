#!/usr/bin/env python3
"""The embedded web application itself under the real host (its test build):
start-up, the desktop bridge and the desktop update checks, observed from a
page script, the host's log, the loopback servers and the X server."""

import base64
import glob
import json
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import host_test  # noqa: E402  (program runs, displays and their output)
from host_test import UrlRecorder, check, close_window, report, signed_release, xdotool  # noqa: E402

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
  // Counted like the driver's limits: longer on a machine that was busy when the program started.
  for (const end = Date.now() + ms * (globalThis.pelLimitStretch ?? 1); Date.now() < end; await pause(50)) {
    if (condition()) return;
  }
  throw new Error('timed out waiting for ' + what);
}
// A whole start of the application, which a window opened later in a test (the display) may make while the
// machine is busier than when the program started.
const started = () =>
  until(() => document.readyState !== 'loading' && document.querySelector('app-root') &&
              !document.getElementById('startscreen'), 'the start screen to go', 60000);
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
      // The router may still move between its own pages meanwhile; the page must not leave the app.
      const before = location.origin;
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
      return { prevented, stayed: location.origin === before, windows };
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


def case_app_update_check_offline(s):
    """A machine without network, or an update server that cannot be found: the start's check
    fails, which the host logs once, as a warning, and the application goes on without a banner."""
    plugins = {"pel-desktop": {"sport": "petanque"},
               "updater": {"endpoints": ["https://updates.invalid/production/petanque/latest.json"], "pubkey": "unused",
                           "windows": {"installMode": "passive"}}}
    host = s.launch(app_script("""(async () => {
      await started();
      return { banner: bannerText() };
    })()"""), PEL_TEST_PLUGINS=json.dumps(plugins))
    check(host.result(40) == {"banner": ""}, "a banner without an update")
    # The application's own line may come before or after the page's report.
    limit = host_test.Limit(60)
    while not re.search(r"\[PwaService\] +Desktop update check failed", host.output()) and limit.remaining() > 0:
        time.sleep(0.2)
    check(re.search(r"\[PwaService\] +Desktop update check failed", host.output()), "the application saw no failed check")
    host.stop()
    lines = [line for line in host_log(s).splitlines()
             if ("updates.invalid" in line or "updater|check" in line) and "[DEBUG]" not in line]
    check(len(lines) == 1 and "[WARN][updater] failed to check for updates: " in lines[0],
          "the failed check in the host's log: " + "\n".join(lines))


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
    check(results["display"] == {"title": "Boulemark – Display", "size": [1280, 720]}, f"display window: {results['display']}")
    display = s.env["DISPLAY"]
    windows = xdotool(display, "search", "--onlyvisible", "--pid", str(host.proc.pid)).split()
    check(len(windows) == 2, f"windows on screen: {windows}")
    focus = xdotool(display, "getwindowfocus", "getwindowgeometry")
    check("Geometry: 1280x720" in focus, f"the focused window: {focus}")
    host.stop()


def case_app_close_main_with_display(s):
    """Closing the main window while the venue display is open ends the
    program, display and all; the next start opens a main window again."""
    script = app_script("""(async () => {
      if (location.pathname === '/display') return { page: 'display' };
      await started();
      const starts = Number(localStorage.getItem('starts') || 0) + 1;
      localStorage.setItem('starts', String(starts));
      if (starts === 1) {
        const bridge = await import(new URL('/%s', location.href).href);
        await bridge.openDisplayWindow(document.title);
      }
      const windows = () => __PEL_INTERNALS__.invoke('plugin:window|get_all_windows');
      for (const end = Date.now() + 15000; starts === 1 && !(await windows()).includes('display') && Date.now() < end;) await pause(50);
      await pause(300);
      return { page: 'main', starts, windows: (await windows()).sort() };
    })()""" % bridge_chunk(s))
    display = s.env["DISPLAY"]
    first = s.launch(script)
    pages = {}
    for _ in range(2):
        value = first.result(40)
        pages[value.pop("page")] = value
    check(pages["main"] == {"starts": 1, "windows": ["display", "main"]}, f"first start: {pages}")
    windows = xdotool(display, "search", "--onlyvisible", "--pid", str(first.proc.pid)).split()
    main, = [w for w in windows if "Geometry: 1280x800" in xdotool(display, "getwindowgeometry", w)]
    close_window(display, main)
    check(first.wait_exit(15) == 0, "closing the main window did not end the program with 0")
    check(s.programs() == [], f"programs left running: {s.programs()}")

    second = s.launch(script)
    value = second.result(40)
    check(value == {"page": "main", "starts": 2, "windows": ["main"]}, f"second start: {value}")
    check(xdotool(display, "search", "--onlyvisible", "--pid", str(second.proc.pid)).split(), "no window on screen")
    save_screenshot(display, "app-close-main-with-display-restarted")
    check(second.stop() == 0, "orderly end")


ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
RESULTS = os.path.join(ROOT, "test-results", "host")


class LocalServices:
    """The local services started the way scripts/start.sh starts them: the
    organiser account first (its password printed once), then the process,
    here on free ports and in the session's own data folder."""

    def __init__(self, s):
        self.data_dir = os.path.join(s.dir.name, "services")
        os.makedirs(self.data_dir, mode=0o700)
        tsx = os.path.join(ROOT, "node_modules", ".bin", "tsx")
        created = subprocess.run([tsx, "services/accounts-cli.ts", "create-organiser", "--data-dir", self.data_dir],
                                 cwd=ROOT, capture_output=True, text=True, timeout=60)
        check(created.returncode == 0, f"no organiser account: {created.stderr}")
        self.email = re.search(r"e-mail: +(\S+)", created.stdout).group(1)
        self.password = re.search(r"password: +(\S+)", created.stdout).group(1)
        self.proc = subprocess.Popen([tsx, "services/main.ts", "--data-dir", self.data_dir, "--identity-port", "0",
                                      "--backend-port", "0", "--document-port", "0", "--presentation-port", "0"],
                                     cwd=ROOT, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        wait = 60 * host_test.stretch()
        line = host_test.read_line(self.proc.stdout.fileno(), wait)
        while line and not line.startswith("services ready"):
            line = host_test.read_line(self.proc.stdout.fileno(), wait)
        check(line.startswith("services ready"), "the local services did not start")
        self.ports = json.loads(line[len("services ready "):])

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
        self.proc.wait(15)


def edition_at(ports):
    """A page helper that points the edition configuration at the services'
    ports, as a deployment's configuration would."""
    return """
const servicePorts = %s;
const plainFetch = window.fetch.bind(window);
window.fetch = async (input, init) => {
  const response = await plainFetch(input, init);
  if (!String(input).endsWith('/pel-app-config.json')) return response;
  const config = await response.json();
  const both = (url) => ({ development: url, production: url });
  config.backendUrl = both('http://127.0.0.1:' + servicePorts.backend + '/v1');
  config.socketUrl = both('ws://127.0.0.1:' + servicePorts.backend);
  config.couchDb = both('http://127.0.0.1:' + servicePorts.document);
  config.awsConfig.Auth.endpoint = 'http://127.0.0.1:' + servicePorts.identity + '/';
  return new Response(JSON.stringify(config), { status: 200, headers: { 'content-type': 'application/json' } });
};
""" % json.dumps({k: ports[k] for k in ("identity", "backend", "document")})


def save_screenshot(display, name):
    """The whole X screen as a PNG under test-results/host/ (no image tool
    needed: the pixels come from the X server, the file is written here)."""
    import ctypes
    import struct
    import zlib
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.c_void_p
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XGetPixel.restype = ctypes.c_ulong
    x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class XImage(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                    ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                    ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]

    dpy = x11.XOpenDisplay(display.encode())
    check(dpy, f"cannot open display {display}")
    width, height = 1920, 1080
    pointer = x11.XGetImage(dpy, x11.XDefaultRootWindow(dpy), 0, 0, width, height, 0xFFFFFFFF, 2)  # ZPixmap
    image = ctypes.cast(pointer, ctypes.POINTER(XImage)).contents
    check(image.bits_per_pixel == 32, f"unexpected pixel size {image.bits_per_pixel}")
    raw = ctypes.string_at(image.data, image.bytes_per_line * height)
    rows = bytearray()
    for y in range(height):
        line = raw[y * image.bytes_per_line:y * image.bytes_per_line + width * 4]
        rows.append(0)
        # BGRX to RGB
        pixels = bytearray(width * 3)
        pixels[0::3], pixels[1::3], pixels[2::3] = line[2::4], line[1::4], line[0::4]
        rows += pixels
    x11.XCloseDisplay(dpy)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    os.makedirs(RESULTS, exist_ok=True)
    path = os.path.join(RESULTS, name + ".png")
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))
    return path


def one_page_pdf(text):
    """A PDF of one A4 page with a line of text, its cross-reference table in order."""
    content = b"BT /F1 36 Tf 72 720 Td (%s) Tj ET" % text.encode()
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >>"
        b" /Contents 4 0 R >>",
        b"<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content),
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]
    pdf, offsets = b"%PDF-1.4\n", []
    for number, body in enumerate(objects, 1):
        offsets.append(len(pdf))
        pdf += b"%d 0 obj\n%s\nendobj\n" % (number, body)
    xref = len(pdf)
    pdf += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    pdf += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
    pdf += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return pdf


def visible_windows(display, host):
    """The program's windows on screen, in the order they were made."""
    found = xdotool(display, "search", "--onlyvisible", "--pid", str(host.proc.pid)).split()
    return sorted(found, key=int)


def case_app_print_window(s):
    """A PDF the application made opens in a window of its own, which shows it, has no host
    commands and stays on its document; other addresses open no window. Closing it leaves the
    program and its main window as they were; the main window still ends the program."""
    pdf = base64.b64encode(one_page_pdf("Score sheet, round 3")).decode()
    host = s.launch(app_script("""(async () => {
      await started();
      const blobOf = (parts, type) => URL.createObjectURL(new Blob(parts, { type }));
      const address = blobOf([Uint8Array.from(atob('%s'), (c) => c.charCodeAt(0))], 'application/pdf');
      const printed = window.open(address, '_blank');
      const refused = ['https://example.invalid/', location.origin + '/', 'about:blank']
        .filter((url) => window.open(url, '_blank') !== null);
      // A page of the application's own origin is not shown: it would run beside the main window.
      const page = window.open(blobOf(['<p>page</p>'], 'text/html'), '_blank');
      await until(() => page.closed, 'the window of a page to close', 10000);
      await pause(1000);  // the PDF document is in place
      printed.location.href = location.origin + '/';
      await pause(1000);
      const result = {
        printed: printed !== null, refused, stayed: printed.location.href === address,
        commands: typeof printed.__PEL_INTERNALS__,
      };
      console.log('PEL-RESULT ' + JSON.stringify(result));
      await until(() => printed.closed, 'the PDF window to close', 30000);
      return { windows: await __PEL_INTERNALS__.invoke('plugin:window|get_all_windows') };
    })()""" % pdf))
    value = host.result(40)
    check(value == {"printed": True, "refused": [], "stayed": True, "commands": "undefined"},
          f"the print window: {value}")
    display = s.env["DISPLAY"]
    windows = visible_windows(display, host)
    check(len(windows) == 2, f"windows on screen: {windows}")
    main, printed = windows
    check(xdotool(display, "getwindowname", printed) == "Boulemark", "the PDF window's title")
    geometry = xdotool(display, "getwindowgeometry", printed)
    check("Geometry: 1000x800" in geometry, f"the PDF window: {geometry}")
    time.sleep(3 * host_test.stretch())  # the viewer draws the page
    save_screenshot(display, "print-window")
    host_test.close_window(display, printed)
    check(host.result(20) == {"windows": ["main"]}, "the main window's page after the PDF window closed")
    check(visible_windows(display, host) == [main], "windows left on screen")
    host_test.close_window(display, main)
    check(host.wait_exit(20) == 0, "closing the main window did not end the program with 0")
    # With a PDF window open, closing the main window still ends the program.
    host = s.launch(app_script("""(async () => {
      await started();
      const pdf = new Blob([Uint8Array.from(atob('%s'), (c) => c.charCodeAt(0))], { type: 'application/pdf' });
      return window.open(URL.createObjectURL(pdf), '_blank') !== null;
    })()""" % pdf))
    check(host.result(40) is True, "no PDF window opened in the second run")
    limit = host_test.Limit(10)
    while len(windows := visible_windows(display, host)) < 2 and limit.remaining() > 0:
        time.sleep(0.1)
    check(len(windows) == 2, f"windows on screen in the second run: {windows}")
    host_test.close_window(display, windows[0])
    check(host.wait_exit(20) == 0, "closing the main window beside a PDF window did not end the program with 0")


def documents_folder(s):
    """The session's documents folder, named as the desktop names it (user-dirs.dirs)."""
    documents = os.path.join(s.env["HOME"], "Documents")
    os.makedirs(documents, exist_ok=True)
    os.makedirs(s.env["XDG_CONFIG_HOME"], exist_ok=True)
    with open(os.path.join(s.env["XDG_CONFIG_HOME"], "user-dirs.dirs"), "w") as f:
        f.write('XDG_DOCUMENTS_DIR="$HOME/Documents"\n')
    return documents


def case_app_print_window_save(s):
    """The PDF window's save (Ctrl+S in its viewer) opens the native save dialog with the
    document's name in the user's documents; Return there writes the PDF."""
    documents = documents_folder(s)
    pdf_bytes = one_page_pdf("Score sheet, round 3")
    pdf = base64.b64encode(pdf_bytes).decode()
    host = s.launch(app_script("""(async () => {
      await started();
      const address = URL.createObjectURL(new Blob([Uint8Array.from(atob('%s'), (c) => c.charCodeAt(0))], { type: 'application/pdf' }));
      // As the print service names it in the desktop program: a part of its own, then the file name.
      return window.open(address, crypto.randomUUID() + '/score-sheets.pdf') !== null;
    })()""" % pdf))
    check(host.result(40) is True, "no PDF window opened")
    display = s.env["DISPLAY"]
    limit = host_test.Limit(20)
    while len(windows := visible_windows(display, host)) < 2 and limit.remaining() > 0:
        time.sleep(0.1)
    check(len(windows) == 2, f"windows on screen: {windows}")
    printed = windows[1]
    time.sleep(3 * host_test.stretch())  # the viewer draws the page
    target = os.path.join(documents, "score-sheets.pdf")
    for _ in range(3):  # a key can go missing while the viewer still loads
        xdotool(display, "windowactivate", "--sync", printed)
        xdotool(display, "mousemove", "--window", printed, "500", "400", "click", "1")
        xdotool(display, "key", "ctrl+s")
        try:
            dialog = host_test.find_window(display, "^Save File$", timeout=10)
            break
        except host_test.Failure:
            continue
    else:
        save_screenshot(display, "print-window-save-failed")
        check(False, "the viewer's save opened no save dialog; the program wrote:\n" + host.output()[-3000:])
    save_screenshot(display, "print-window-save-dialog")
    xdotool(display, "windowfocus", "--sync", dialog)
    time.sleep(0.3)
    xdotool(display, "key", "Return")
    limit = host_test.Limit(20)
    while not (os.path.exists(target) and os.path.getsize(target) == len(pdf_bytes)) and limit.remaining() > 0:
        time.sleep(0.2)
    check(os.listdir(documents) == ["score-sheets.pdf"], f"the documents folder holds {os.listdir(documents)}; the program wrote:\n"
          + "\n".join(line for line in host_log(s).splitlines() if "pdf_window" in line))
    with open(target, "rb") as f:
        check(f.read() == pdf_bytes, "the saved file is not the document")
    check(not os.path.exists(os.path.join(s.env["HOME"], "output.pdf")), "a file went to the working folder")
    host.stop()


LOGIN_SCRIPT = """
const type = (control, text) => {
  const input = document.querySelector('app-login-form [formcontrolname="' + control + '"] input');
  input.value = text;
  input.dispatchEvent(new Event('input', { bubbles: true }));
};
"""


def case_app_login(s):
    """Started as scripts/start.sh starts it (services first), the program
    shows the login page; the printed organiser account signs in and the
    program goes on to the tournament list."""
    services = LocalServices(s)
    try:
        host = s.launch(APP_HELPERS + edition_at(services.ports) + LOGIN_SCRIPT + report("""(async () => {
          await started();
          // The start's redirect to /list meets the forced-login guard, which opens the login page.
          await until(() => location.pathname === '/login', 'the login page', 30000);
          const field = (control) => document.querySelector('app-login-form [formcontrolname="' + control + '"] input');
          await until(() => field('password'), 'the login form');
          const heading = document.querySelector('app-login-form h1').textContent.trim();
          type('username', %s);
          type('password', %s);
          await until(() => field('username').value && field('password').value, 'the typed account in the form');
          await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
          console.log('PEL-LOGIN-SHOWN');
          await pause(700);  // the driver's screenshot shows the filled form before the sign-in
          document.querySelector('app-login-form pel-button.main-button button').click();
          await until(() => localStorage.getItem('pel_user') && location.pathname === '/list' && document.querySelector('app-tournament-list'),
                      'the signed-in user on the tournament list', 30000);
          await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
          const stored = JSON.parse(localStorage.getItem('pel_user'));
          return { heading, path: location.pathname, email: stored.email };
        })()""" % (json.dumps(services.email), json.dumps(services.password))))
        host.wait_line("PEL-LOGIN-SHOWN", 45)
        save_screenshot(s.env["DISPLAY"], "app-login-page")
        value = host.result(60)
        save_screenshot(s.env["DISPLAY"], "app-login-signed-in")
        check(value.get("heading") == "Welcome back!", f"login page: {value}")
        check(value["email"] == services.email, f"not signed in: {value}")
        check(value["path"] == "/list", f"did not go on to the list: {value}")
        host.stop()
    finally:
        services.stop()



# Starts the local services (a Node process) before the program.
case_app_login.limit_seconds = 150

CASES = {name[5:].replace("_", "-"): fn for name, fn in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    sys.exit(host_test.main(CASES))
