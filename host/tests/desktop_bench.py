#!/usr/bin/env python3
"""Benchmark, not a test: the real program (its test build) under a private X
server, each run on a fresh profile against the local services. Prints the
time from the program's start to the login page painted (aim under 2 s) with
the steps on the way (the page's navigation begun, its document loaded, the
start screen gone), and the time from the click on "Log in" to the tournament
list painted. Beside the login figure it prints a floor measured in the same
run: the same program and window showing a static page in place of the
application, and the ratio of the two.
Run after scripts/build.sh: python3 host/tests/desktop_bench.py [--runs N]"""

import argparse
import json
import os
import statistics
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
    await started();
    const bootstrapped = now();
    await until(() => location.pathname === '/login' && field('password'), 'the login form', 60000);
    await painted();
    const login = now();
    const loaded = performance.timeOrigin + performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd;
    type('username', %s);
    type('password', %s);
    await pause(300);
    const clicked = now();
    document.querySelector('app-login-form pel-button.main-button button').click();
    await until(() => location.pathname === '/list' && document.querySelector('app-tournament-list table'), 'the tournament list', 60000);
    await painted();
    console.log('PEL-BENCH ' + JSON.stringify({ navigation: performance.timeOrigin, loaded, bootstrapped, login, clicked, list: now() }));
  } catch (error) {
    console.log('PEL-BENCH ' + JSON.stringify({ error: String(error) }));
  }
})();
"""

# The floor: before any script of the application's page runs, its document is
# replaced by a static one, painted in the same window.
STATIC_PAGE = """
if (!globalThis.pelStaticPage) {
  globalThis.pelStaticPage = true;
  window.stop();
  document.open();
  document.write('<!doctype html><title>static</title><p>A static page</p>');
  document.close();
  requestAnimationFrame(() => requestAnimationFrame(() =>
    console.log('PEL-BENCH ' + JSON.stringify({ painted: performance.timeOrigin + performance.now() }))));
}
"""

NAVIGATION = "start to the page's navigation"
LOADED = "start to the document loaded"
BOOTSTRAPPED = "start to the start screen gone"
LOGIN = "start to the login page painted"
LIST = "sign-in to the list painted"


def one_run(exe, display, services):
    session = host_test.Session(exe, display)
    try:
        started = time.time() * 1000
        host = session.launch(APP_HELPERS + edition_at(services.ports) + LOGIN_SCRIPT +
                              TIMED_SIGN_IN % (json.dumps(services.email), json.dumps(services.password)))
        found = json.loads(host.wait_line(r"PEL-BENCH (.*)$", 180).group(1))
        host_test.check("error" not in found, f"a run failed: {found}")
        host.stop()
        return {NAVIGATION: found["navigation"] - started, LOADED: found["loaded"] - started,
                BOOTSTRAPPED: found["bootstrapped"] - started, LOGIN: found["login"] - started,
                LIST: found["list"] - found["clicked"]}
    finally:
        session.close()


def static_run(exe, display):
    session = host_test.Session(exe, display)
    try:
        started = time.time() * 1000
        host = session.launch(STATIC_PAGE)
        found = json.loads(host.wait_line(r"PEL-BENCH (.*)$", 180).group(1))
        host.stop()
        return found["painted"] - started
    finally:
        session.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", default=os.path.join(ROOT, "build", "host", "boulemark-test"))
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    exe = os.path.abspath(args.exe)
    with host_test.Display() as display:
        services_session = host_test.Session(exe, display)
        services = LocalServices(services_session)
        try:
            runs = []
            floors = []
            for number in range(args.runs):
                floors.append(static_run(exe, display))
                runs.append(one_run(exe, display, services))
                print(f"run {number + 1}: " + ", ".join(f"{name} {value:.0f} ms" for name, value in runs[-1].items())
                      + f"; static page {floors[-1]:.0f} ms (load {os.getloadavg()[0]:.1f})")
        finally:
            services.stop()
            services_session.close()
    print(f"Desktop program, {args.runs} starts on fresh profiles (load {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores):")
    for name, aim in ((NAVIGATION, None), (LOADED, None), (BOOTSTRAPPED, None), (LOGIN, 2000), (LIST, None)):
        values = [run[name] for run in runs]
        print(f"  {name}: median {statistics.median(values):.0f} ms, min {min(values):.0f} ms, max {max(values):.0f} ms"
              + (f" (aim under {aim} ms)" if aim else ""))
    floor = statistics.median(floors)
    ratio = statistics.median(run[LOGIN] for run in runs) / floor
    print(f"  start to a static page painted in the same window: median {floor:.0f} ms;"
          f" login page at {ratio:.1f} times that (aim: at most 2 times a bare framework page, which"
          f" stands above this static floor)")

if __name__ == "__main__":
    try:
        main()
    except host_test.Failure as failure:
        print(f"benchmark failed: {failure}", file=sys.stderr)
        sys.exit(1)
