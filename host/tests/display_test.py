#!/usr/bin/env python3
"""The venue display under the real host: a signed-in tournament page opens
the display window through the host, and both windows show the same matches."""

import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import host_test  # noqa: E402
from host_test import check, report, xdotool  # noqa: E402
from shell_test import APP_HELPERS, LOGIN_SCRIPT, ROOT, LocalServices, edition_at, save_screenshot  # noqa: E402

WRITE_ROWS = """
const writeRows = ({ databaseName, tournamentMeta, tournamentTransactions }) => new Promise((resolve, reject) => {
  const request = indexedDB.open(databaseName, 10);
  request.onupgradeneeded = () => {
    const db = request.result;
    if (!db.objectStoreNames.contains('tournamentMeta')) db.createObjectStore('tournamentMeta', { keyPath: '_id' });
    if (!db.objectStoreNames.contains('tournamentTransactions')) {
      const store = db.createObjectStore('tournamentTransactions', { keyPath: '_id' });
      store.createIndex('[tournamentId+sync.deleted+number]', ['tournamentId', 'sync.deleted', 'number']);
    }
  };
  request.onerror = () => reject(request.error);
  request.onsuccess = () => {
    const db = request.result;
    const tx = db.transaction(['tournamentMeta', 'tournamentTransactions'], 'readwrite');
    for (const row of tournamentMeta) tx.objectStore('tournamentMeta').put(row);
    for (const row of tournamentTransactions) tx.objectStore('tournamentTransactions').put(row);
    tx.oncomplete = () => { db.close(); resolve(); };
    tx.onerror = () => reject(tx.error);
  };
});
const courtsIn = (root) => [...root.querySelectorAll('display-app-current-match-row')].map((row) =>
  [row.querySelector('.name.left')?.textContent.trim() ?? '', row.querySelector('.name.right')?.textContent.trim() ?? '']);
const courtsShown = (root) => courtsIn(root).length === 4 && courtsIn(root).every(([left, right]) => left && right);
"""


def seed(script="host/tests/display_seed.ts"):
    tsx = os.path.join(ROOT, "node_modules", ".bin", "tsx")
    done = subprocess.run([tsx, script], cwd=ROOT, capture_output=True, text=True, timeout=90)
    line = next((l for l in done.stdout.splitlines() if l.startswith("PEL-SEED ")), None)
    check(line, f"no seeded tournament: {done.stderr[-2000:]}")
    return json.loads(line[len("PEL-SEED "):])


def case_app_display_tournament(s):
    """Signed in, the tournament's display page opens the display window with
    plugin:webview|create_webview_window; the window follows the chosen
    screen and shows the same matches on the same courts as the page."""
    tournament = seed()
    services = LocalServices(s)
    try:
        script = APP_HELPERS + edition_at(services.ports) + LOGIN_SCRIPT + WRITE_ROWS + report("""(async () => {
          const path = location.pathname;
          await started();
          if (path === '/display') {
            await until(() => courtsShown(document), 'the courts on the display', 60000);
            await pause(1000);
            console.log('PEL-DISPLAY-SHOWN');
            return { page: 'display', courts: courtsIn(document), size: [innerWidth, innerHeight] };
          }
          const seed = %s;
          if (!path.endsWith('/displays')) {
            // First load: sign in, store the tournament, then open its display page.
            await until(() => location.pathname === '/login', 'the login page', 15000);
            await until(() => document.querySelector('app-login-form [formcontrolname="password"] input'), 'the login form');
            type('username', %s);
            type('password', %s);
            await pause(300);
            document.querySelector('app-login-form pel-button.main-button button').click();
            await until(() => localStorage.getItem('pel_user') && location.pathname === '/list', 'the tournament list', 30000);
            // Every user has an event log of their own.
            const userId = JSON.parse(localStorage.getItem('pel_user'))._id;
            await writeRows({ ...seed.rows, databaseName: seed.rows.databaseName.replace(/anonymous$/, userId) });
            location.assign('/' + seed.tournamentId + '/displays');
            return new Promise(() => {});
          }
          await until(() => document.querySelector('app-manage-displays [data-test=display-screen] mat-select'),
                      'the display page (at ' + location.pathname + ')', 30000);
          document.querySelector('[data-test=display-screen] mat-select').click();
          await until(() => [...document.querySelectorAll('mat-option')].some((o) => o.textContent.trim() === 'Matches + Standings'), 'the screens');
          [...document.querySelectorAll('mat-option')].find((o) => o.textContent.trim() === 'Matches + Standings').click();
          const preview = document.querySelector('app-simple-display-manager');
          await until(() => courtsShown(preview), 'the courts in the preview', 30000);
          document.querySelector('app-manage-displays [data-test=open-display] button').click();
          const windows = () => __PEL_INTERNALS__.invoke('plugin:window|get_all_windows');
          for (const end = Date.now() + 20000; !(await windows()).includes('display') && Date.now() < end;) await pause(100);
          return { page: 'main', courts: courtsIn(preview), windows: (await windows()).sort() };
        })()""" % (json.dumps(tournament), json.dumps(services.email), json.dumps(services.password)))
        host = s.launch(script)
        results = {}
        for _ in range(2):
            value = host.result(120)
            if "page" not in value:
                save_screenshot(s.env["DISPLAY"], "app-display-tournament-failed")
                logged = [line for line in host.output().splitlines() if "PEL-RESULT" not in line][-40:]
                check(False, f"a page failed: {value}; the program wrote:\n" + "\n".join(logged))
            check(value["page"] not in results, f"a page reported twice: {value}")
            results[value.pop("page")] = value
        main, display = results["main"], results["display"]
        check(main["windows"] == ["display", "main"], f"windows: {main['windows']}")
        check(display["size"] == [1280, 720], f"display window size: {display['size']}")
        check(display["courts"] == main["courts"], f"display {display['courts']} but page {main['courts']}")
        screen = s.env["DISPLAY"]
        for window in xdotool(screen, "search", "--onlyvisible", "--pid", str(host.proc.pid)).split():
            if "Geometry: 1280x720" in xdotool(screen, "getwindowgeometry", window):
                xdotool(screen, "windowmove", window, "640", "360")
        subprocess.run(["sleep", "1"])
        save_screenshot(screen, "app-display-tournament")
        host.stop()
    finally:
        services.stop()


case_app_display_tournament.limit_seconds = 240

CASES = {name[5:].replace("_", "-"): fn for name, fn in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    sys.exit(host_test.main(CASES))
