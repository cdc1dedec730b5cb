#!/usr/bin/env python3
"""Benchmark, not a test: the real program (its test build) under a private X
server, each run on a fresh profile against the local services. Prints the
time from the program's start to the login page painted with the steps on the
way (the page's navigation begun, its document loaded, the start screen gone),
and the time from the click on "Log in" to the tournament list painted; beside
them the application's own start steps (its "start:<step>" marks) as medians
from the page's navigation, so the steps show where the time goes.

Its yardstick, measured in the same run on the same display and load, each
start alternating with the program's: a bare WebKitGTK window (pel_bare_window,
none of the host's code) showing a bare Angular page (one standalone
component, none of the application's code; built by
e2e/bench/bare-app/build.ts when missing or stale). The login figure is printed
as a ratio to it (aim at most 1.5), with the load average beside each run.
Two more floors show where the rest goes: the program's own window showing,
in place of the application, a static page and the same bare Angular page.
With --baseline-exe OLD (a copy of an earlier build), each run also starts OLD
to the login page beside the program, so a change is measured A/B in one session.
Run after scripts/build.sh: python3 host/tests/desktop_bench.py [--runs N] [--baseline-exe OLD]"""

import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import host_test  # noqa: E402
from shell_test import APP_HELPERS, LOGIN_SCRIPT, ROOT, LocalServices, edition_at  # noqa: E402

# Times are wall-clock milliseconds, so the page's and the driver's agree.
TIMED_SIGN_IN = """
const now = () => performance.timeOrigin + performance.now();
const painted = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
(async () => {
  try {
    const field = (control) => document.querySelector('app-login-form [formcontrolname="' + control + '"] input');
    // The start screen fades for 0.2 s over the page it uncovers; from the fade's start the page beneath is drawn and usable.
    const fading = () => { const screen = document.getElementById('startscreen'); return !screen || screen.style.opacity === '0'; };
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    // The page counts as there once its texts are: the translations may come after its first drawing.
    const worded = () => document.querySelector('app-login-form pel-button.main-button button')?.textContent.trim();
    while (!(location.pathname === '/login' && field('password') && worded() && fading())) await frame();
    await painted();
    const uncovered = now();
    while (document.getElementById('startscreen')) await frame();
    const bootstrapped = now();
    await until(() => location.pathname === '/login' && field('password') && worded(), 'the login form', 60000);
    await painted();
    const login = now();
    const loaded = performance.timeOrigin + performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd;
    // The application's own start steps (user-timing marks "start:<step>"), in ms from the navigation.
    const steps = Object.fromEntries(performance.getEntriesByType('mark').filter((mark) => mark.name.startsWith('start:'))
      .map((mark) => [mark.name.slice('start:'.length), mark.startTime]));
    type('username', %s);
    type('password', %s);
    await pause(300);
    const clicked = now();
    document.querySelector('app-login-form pel-button.main-button button').click();
    await until(() => location.pathname === '/list' && document.querySelector('app-tournament-list table'), 'the tournament list', 60000);
    await painted();
    console.log('PEL-BENCH ' + JSON.stringify({ navigation: performance.timeOrigin, loaded, uncovered, bootstrapped, login, clicked, list: now(), steps }));
  } catch (error) {
    console.log('PEL-BENCH ' + JSON.stringify({ error: String(error) }));
  }
})();
"""

# The floors: before any script of the application's page runs, its loading is
# stopped and the document is given other content, painted in the same window:
# a static page, or the bare Angular page with its script inlined. Each is
# reported once its element is drawn.
REPLACED_PAGE = """
if (!globalThis.pelReplacedPage) {
  globalThis.pelReplacedPage = true;
  window.stop();
  const root = document.documentElement ?? document.appendChild(document.createElement('html'));
  root.innerHTML = %s;
  const script = %s;
  if (script) {
    const element = document.createElement('script');
    element.type = 'module';
    element.textContent = script;
    document.head.append(element);
  }
  const painted = () => requestAnimationFrame(() => requestAnimationFrame(() =>
    console.log('PEL-BENCH ' + JSON.stringify({ painted: performance.timeOrigin + performance.now() }))));
  const drawn = () => (document.querySelector(%s) ? painted() : requestAnimationFrame(drawn));
  drawn();
}
"""


def replaced_page(html, drawn, script=None):
    """The page script that shows `html` (and runs `script`), reported once the element `drawn` is painted."""
    return REPLACED_PAGE % (json.dumps(html), json.dumps(script), json.dumps(drawn))


STATIC_PAGE = replaced_page("<head><title>static</title></head><body><p>A static page</p></body>", "p")


BARE_DRAWN = ".bare-drawn"


def bare_app_folder():
    """The folder of the built bare Angular page, built first when needed."""
    return subprocess.run(["npx", "tsx", os.path.join(ROOT, "e2e", "bench", "bare-app", "build.ts")], cwd=ROOT,
                          check=True, capture_output=True, text=True).stdout.strip().splitlines()[-1]


def bare_angular_page(folder):
    """The page script that shows the bare Angular page of `folder` in the program's window."""
    with open(os.path.join(folder, "index.html")) as f:
        index = f.read()
    # The page's one script, content-named as the build names it.
    with open(os.path.join(folder, re.search(r'<script src="([^"]+)"', index).group(1))) as f:
        script = f.read()
    inner = re.search(r"<html[^>]*>(.*)</html>", re.sub(r"<script[^>]*></script>", "", index), re.S).group(1)
    return replaced_page(inner, BARE_DRAWN, script)


NAVIGATION = "start to the page's navigation"
LOADED = "start to the document loaded"
UNCOVERED = "start to the login page painted under the fading start screen"
BOOTSTRAPPED = "start to the start screen gone"
LOGIN = "start to the login page painted"
LIST = "sign-in to the list painted"
# The login page's start to the bare window's, at most.
RATIO_AIM = 1.5


def one_run(exe, display, services):
    session = host_test.Session(exe, display)
    try:
        started = time.time() * 1000
        host = session.launch(APP_HELPERS + edition_at(services.ports) + LOGIN_SCRIPT +
                              TIMED_SIGN_IN % (json.dumps(services.email), json.dumps(services.password)))
        found = json.loads(host.wait_line(r"PEL-BENCH (.*)$", 180).group(1))
        host_test.check("error" not in found, f"a run failed: {found}")
        host.stop()
        times = {NAVIGATION: found["navigation"] - started, LOADED: found["loaded"] - started,
                 UNCOVERED: found["uncovered"] - started, BOOTSTRAPPED: found["bootstrapped"] - started,
                 LOGIN: found["login"] - started,
                 LIST: found["list"] - found["clicked"]}
        # The page's steps, and the login page painted, in ms from the navigation as the browser benchmarks print them.
        steps = {"document loaded": found["loaded"] - found["navigation"], **found["steps"],
                 "login painted": found["login"] - found["navigation"]}
        return times, steps
    finally:
        session.close()


def step_breakdown(runs):
    """"document loaded 167 ms, election-begun 162 ms, …": each step the page marked, its median over the runs
    that reached it, in the order of those medians."""
    names = {name for steps in runs for name in steps}
    medians = {name: statistics.median(steps[name] for steps in runs if name in steps) for name in names}
    return ", ".join(f"{name} {medians[name]:.0f} ms" for name in sorted(names, key=medians.get))


def floor_run(exe, display, page_script=None, args=()):
    """Start to the floor's page painted: the program showing `page_script`, or another program run with `args`."""
    session = host_test.Session(exe, display)
    try:
        started = time.time() * 1000
        host = session.launch(page_script, args)
        found = json.loads(host.wait_line(r"PEL-BENCH (.*)$", 180).group(1))
        host.stop()
        return found["painted"] - started
    finally:
        session.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", default=os.path.join(ROOT, "build", "host", "boulemark-test"))
    parser.add_argument("--bare-window", default=os.path.join(ROOT, "build", "host", "pel_bare_window"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--baseline-exe", help="an earlier build, started to the login page in each run beside --exe")
    args = parser.parse_args()
    exe = os.path.abspath(args.exe)
    baseline = args.baseline_exe and os.path.abspath(args.baseline_exe)
    bare_window = os.path.abspath(args.bare_window)
    host_test.check(os.access(bare_window, os.X_OK), f"no bare window program at {bare_window}: run scripts/build.sh")
    bare_folder = bare_app_folder()
    bare_page = bare_angular_page(bare_folder)
    with host_test.Display() as display:
        services_session = host_test.Session(exe, display)
        services = LocalServices(services_session)
        try:
            runs = []
            steps = []
            windows = []
            statics = []
            bares = []
            loads = []
            baselines = []
            baseline_steps = []
            for number in range(args.runs):
                windows.append(floor_run(bare_window, display, args=(bare_folder, BARE_DRAWN)))
                times, marked = one_run(exe, display, services)
                runs.append(times)
                steps.append(marked)
                if baseline:
                    times, marked = one_run(baseline, display, services)
                    baselines.append(times)
                    baseline_steps.append(marked)
                statics.append(floor_run(exe, display, STATIC_PAGE))
                bares.append(floor_run(exe, display, bare_page))
                loads.append(os.getloadavg()[0])
                print(f"run {number + 1}: " + ", ".join(f"{name} {value:.0f} ms" for name, value in runs[-1].items())
                      + f"; bare window {windows[-1]:.0f} ms (login at {runs[-1][LOGIN] / windows[-1]:.2f} times that);"
                      + f" in the program's window: static page {statics[-1]:.0f} ms, bare Angular page {bares[-1]:.0f} ms"
                      + (f"; baseline: login {baselines[-1][LOGIN]:.0f} ms ({baselines[-1][LOGIN] / windows[-1]:.2f} times"
                         f" the bare window)" if baseline else "")
                      + f" (load {loads[-1]:.1f})")
        finally:
            services.stop()
            services_session.close()
    print(f"Desktop program, {args.runs} starts on fresh profiles:")
    for name, aim in ((NAVIGATION, None), (LOADED, None), (UNCOVERED, None), (BOOTSTRAPPED, None), (LOGIN, 2000), (LIST, None)):
        values = [run[name] for run in runs]
        print(f"  {name}: median {statistics.median(values):.0f} ms, min {min(values):.0f} ms, max {max(values):.0f} ms"
              + (f" (aim under {aim} ms)" if aim else ""))
    print(f"  the page's start steps (median ms from its navigation): {step_breakdown(steps)}")
    login = statistics.median(run[LOGIN] for run in runs)
    window = statistics.median(windows)
    # Each run's pair started one after the other, under much the same load: their ratio is the figure.
    ratio = statistics.median(run[LOGIN] / floor for run, floor in zip(runs, windows))
    print(f"  start to a bare Angular page painted in a bare WebKitGTK window: median {window:.0f} ms;"
          f" login page at {ratio:.2f} times that, the median of the runs' ratios"
          f" (aim at most {RATIO_AIM}, {'met' if ratio <= RATIO_AIM else 'not met'}),"
          f" at load {statistics.median(loads):.1f} (from {min(loads):.1f} to {max(loads):.1f}) on {os.cpu_count()} cores")
    if baseline:
        old_ratio = statistics.median(run[LOGIN] / floor for run, floor in zip(baselines, windows))
        print(f"  baseline {baseline}: login page painted at median"
              f" {statistics.median(run[LOGIN] for run in baselines):.0f} ms, {old_ratio:.2f} times the bare window;"
              f" its start steps: {step_breakdown(baseline_steps)}")
    uncovered = statistics.median(run[UNCOVERED] for run in runs) / window
    print(f"  the login page painted under the fading start screen (its 0.2 s fade not counted) at {uncovered:.2f} times"
          f" the bare window")
    static = statistics.median(statics)
    bare = statistics.median(bares)
    print(f"  in the program's own window: a static page painted at median {static:.0f} ms, the bare Angular page at"
          f" {bare:.0f} ms ({bare / window:.2f} times the bare window); the login page at {login / bare:.2f} times that")


if __name__ == "__main__":
    try:
        main()
    except host_test.Failure as failure:
        print(f"benchmark failed: {failure}", file=sys.stderr)
        sys.exit(1)
