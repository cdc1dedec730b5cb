#!/usr/bin/env python3
"""A short tournament day under the real host, driven by mouse and keyboard
through the X server: sign in, open a running tournament from the list, enter
one result, open the venue display. The page script only watches: at each step
it reports what it sees and where the next control is, the driver takes a
screenshot and acts with xdotool."""

import glob
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import host_test  # noqa: E402
from host_test import check, xdotool  # noqa: E402
from display_test import WRITE_ROWS, seed  # noqa: E402
from shell_test import APP_HELPERS, RESULTS, LocalServices, edition_at, save_screenshot  # noqa: E402

# Each wait of the page (stretched on a busy machine like the driver's); a
# step that never comes fails with the step's name.
STEP_MS = 60000

WATCHER = """
const step = (name, detail = {}) => console.log('PEL-STEP ' + JSON.stringify({ name, ...detail }));
const failed = (error) => console.log('PEL-STEP ' + JSON.stringify({ name: 'failed', error: String(error), at: location.pathname }));
const wait = (condition, what) => until(condition, what, %(step_ms)d);
const painted = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
/**
 * The element once it stands still: no animation runs on it or around it and its box is the same on two
 * frames. A panel that is still opening moves its options, and a click at a place read then misses.
 */
async function steady(element, what) {
  let last = '';
  await wait(() => {
    const box = JSON.stringify(element.getBoundingClientRect());
    const moving = element.getAnimations({ subtree: true }).length
      || (element.closest('.cdk-overlay-pane')?.getAnimations({ subtree: true }).length ?? 0);
    const still = !moving && box === last;
    last = box;
    return still;
  }, what + ' to stand still');
  await painted();
  return element;
}
const centre = (element) => {
  const box = element.getBoundingClientRect();
  return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];
};
const text = (element) => element?.textContent.trim() ?? '';
const names = (root) => [...root.querySelectorAll('app-entry-name')].map(text);
const rankings = (root) => [...root.querySelectorAll('pel-tournament-standings-table .row:not(.head)')]
  .map((row) => text(row.querySelector('.name')));
const listed = () => [...document.querySelectorAll('tr.tournament-row')].find((row) => row.textContent.includes('Display Cup'));
const openMatch = () => [...document.querySelectorAll('app-active-match-row')].find((row) => row.querySelector('.enter-result'));
const option = (label) => [...document.querySelectorAll('mat-option')].find((o) => text(o) === label);
const backdropGone = () => !document.querySelector('.cdk-overlay-backdrop');
/** Courts shown with both sides named (the played one has left its court). */
const courtsFilled = (root) => courtsIn(root).length > 0 && courtsIn(root).every(([left, right]) => left && right);

/**
 * The driver clicks the field and, once it has the focus, types the text. Keys typed on a busy X server
 * can go missing, so a field that does not come to hold the whole text is cleared and asked for again.
 */
async function fill(input, expected, attempts = 3) {
  for (let attempt = 1; ; attempt++) {
    try {
      step('fill', { field: centre(input), attempt });
      await until(() => document.activeElement === input, 'the field to take the focus', 10000);
      step('focused');
      await until(() => input.value === expected, 'the text typed into the field', 10000);
      step('filled');
      return;
    } catch (error) {
      // What the field holds and where the focus is tell a key gone missing from keys gone elsewhere.
      const focus = document.activeElement;
      if (attempt === attempts) throw new Error(`${error.message}: the field holds ${input.value.length} of ${expected.length} `
        + `characters${input.isConnected ? '' : ', no longer on the page'}, the focus is on ${focus?.tagName} ${focus?.getAttribute('formcontrolname') ?? focus?.className ?? ''}`);
    }
    input.value = '';
    input.dispatchEvent(new Event('input', { bubbles: true }));
  }
}

async function signIn(seed, account) {
  await wait(() => location.pathname === '/login', 'the login page');
  const field = (control) => document.querySelector('app-login-form [formcontrolname="' + control + '"] input');
  await wait(() => field('password'), 'the login form');
  await painted();
  step('login');
  await fill(field('username'), account.email);
  await fill(field('password'), account.password);
  await wait(() => localStorage.getItem('pel_user') && location.pathname === '/list', 'the tournament list');
  // Every user has an event log of their own: the tournament goes into this user's, then the list reads it.
  const userId = JSON.parse(localStorage.getItem('pel_user'))._id;
  // The list row's dates are stored as dates, which the seed's JSON carried as text.
  const tournamentMeta = seed.rows.tournamentMeta.map((row) => Object.fromEntries(Object.entries(row).map(([key, value]) =>
    [key, ['startTime', 'endTime', 'createdAt', 'updatedAt'].includes(key) && typeof value === 'string' ? new Date(value) : value])));
  await writeRows({ ...seed.rows, tournamentMeta, databaseName: seed.rows.databaseName.replace(/anonymous$/, userId) });
  sessionStorage.setItem('pel-day-seeded', '1');
  location.reload();
}

async function openTournament() {
  await wait(() => listed(), 'the tournament in the list');
  // Every run signs in a new account, which is greeted once its settings are read, which may come after the list.
  await wait(() => document.querySelector('app-welcome-dialog'), 'the welcome dialog');
  const welcome = await steady(document.querySelector('app-welcome-dialog'), 'the welcome dialog');
  step('welcome', { keep: centre(welcome.querySelector('pel-checkbox')), close: centre(welcome.querySelector('pel-button')) });
  await wait(() => !document.querySelector('app-welcome-dialog') && backdropGone(), 'the welcome dialog to close');
  await painted();
  step('list', { row: centre(listed()) });
  await wait(() => location.pathname.endsWith('/active') && openMatch(), 'the match manager with its courts');
}

/** From the match manager, where a running tournament opens: the first court's result. */
async function enterResult() {
  await painted();
  const row = openMatch();
  const side = (name) => text(row.querySelector('.cell.match .side.' + name + ' app-entry-name'));
  const [left, right] = [side('left'), side('right')];
  step('match-manager', { match: centre(row.querySelector('.enter-result')), left, right, court: row.dataset.court });
  const dialog = () => document.querySelector('app-points-input-dialog');
  await wait(() => document.activeElement?.matches('app-points-input-dialog .side.left'), 'the points dialog');
  // As at sign-in: a key gone missing is asked for again.
  for (let attempt = 1; ; attempt++) {
    step('points', { attempt });
    try {
      await until(() => /^\s*5\s*:\s*\d+/.test(text(dialog()?.querySelector('.result'))), 'the typed result', 10000);
      break;
    } catch (error) {
      if (attempt === 3) throw error;
    }
  }
  step('typed', { result: text(dialog().querySelector('.result')) });
  const onCourt = () => [...document.querySelectorAll('app-active-match-row')].some((other) => names(other).join() === [left, right].join());
  await wait(() => !dialog() && backdropGone() && !onCourt(), 'the court to be free');
  await painted();
  step('saved', { discipline: centre(document.querySelector('app-sidebar-highlight-item.discipline-item')) });
  const played = () => [...document.querySelectorAll('app-match-row')].find((match) => names(match).join() === [left, right].join());
  await wait(() => location.pathname.endsWith('/main') && played()?.querySelector('pel-match-result') && rankings(document)[0] === right,
             'the result in the standings of the discipline page');
  await painted();
  step('standings', { result: text(played().querySelector('pel-match-result')), standings: rankings(document),
                      displays: centre(document.querySelector('app-sidebar-highlight-item[icon="tv"]')) });
}

async function openDisplay() {
  const select = () => document.querySelector('app-manage-displays [data-test=display-screen] mat-select');
  await wait(() => location.pathname.endsWith('/displays') && select(), 'the display page');
  await painted();
  step('displays', { select: centre(select()) });
  await wait(() => option('Matches + Standings'), 'the screens');
  step('screens', { option: centre(await steady(option('Matches + Standings'), 'the screen choices')) });
  const preview = () => document.querySelector('app-simple-display-manager');
  await wait(() => backdropGone() && preview() && courtsFilled(preview()), 'the courts in the preview');
  await painted();
  step('chosen', { open: centre(document.querySelector('app-manage-displays [data-test=open-display] button')),
                   courts: courtsIn(preview()) });
}

async function showDisplay() {
  const courts = () => courtsIn(document);
  try {
    await wait(() => courtsFilled(document) && rankings(document).length, 'the courts and standings on the display');
  } catch (error) {
    // What the display had by then: its title names the tournament once its copy is loaded, the widgets name its screen.
    const widgets = [...document.querySelectorAll('gridster-item[data-widget]')].map((item) => item.dataset.widget);
    throw new Error(`${error.message}; title "${document.title}", widgets ${widgets.join(',') || 'none'}, `
      + `courts ${JSON.stringify(courts())}, ${rankings(document).length} standings rows`);
  }
  await painted();
  step('display', { courts: courts(), standings: rankings(document), size: [innerWidth, innerHeight] });
}

/**
 * From the match manager, where the tournament opens, to the discipline page: each drawn match row
 * names both sides within a second of the rows' being drawn. The names are read as drawn, at each frame.
 */
async function openDiscipline() {
  await painted();
  step('match-manager', { discipline: centre(document.querySelector('app-sidebar-highlight-item.discipline-item')) });
  const rows = () => [...document.querySelectorAll('app-round-list app-match-row')];
  await wait(() => location.pathname.endsWith('/main') && rows().length, 'the match rows of the discipline page');
  const drawnAt = performance.now();
  // A side counts when its text is there and the web view draws it: content it skips is not painted.
  const drawn = (side) => side.checkVisibility({ contentVisibilityAuto: true, visibilityProperty: true, opacityProperty: true });
  const unnamed = () => rows().filter((row) => {
    const sides = [...row.querySelectorAll('.side')];
    return sides.length !== 2 || sides.some((side) => text(side) === '' || !drawn(side));
  });
  while (unnamed().length && performance.now() - drawnAt < 1000) await painted();
  const filledMs = Math.round(performance.now() - drawnAt);
  step('discipline', { rows: rows().map((row) => [...row.querySelectorAll('.side')].map(text)), filledMs,
                       unnamed: unnamed().length });
}

const WALKS = { day: async () => { await openTournament(); await enterResult(); await openDisplay(); },
                discipline: async () => { await openTournament(); await openDiscipline(); } };

(async () => {
  const path = location.pathname;  // before the application's router can move on
  await started();
  if (path === '/display') return showDisplay();
  if (!sessionStorage.getItem('pel-day-seeded')) return signIn(%(seed)s, %(account)s);
  await WALKS[%(walk)s]();
})().catch(failed);
"""


class Walk:
    """The driver's side: waits for the page's steps and acts on the screen."""

    def __init__(self, s, host):
        self.s, self.host = s, host
        self.screen = s.env["DISPLAY"]
        self.shots = 0

    def step(self, *names, timeout=90):
        """The page's next step, which must be one of `names`."""
        found = json.loads(self.host.wait_line(r"PEL-STEP (.*)$", timeout).group(1))
        if found["name"] not in names:
            save_screenshot(self.screen, "day-failed")
            logged = [line for line in self.host.output().splitlines() if "PEL-STEP" not in line][-40:]
            check(False, f"expected the step {' or '.join(names)}, the page reported {found}; the program wrote:\n"
                  + "\n".join(logged))
        return found

    def screenshot(self, name):
        self.shots += 1
        save_screenshot(self.screen, f"day-{self.shots}-{name}")

    def window(self):
        windows = xdotool(self.screen, "search", "--onlyvisible", "--pid", str(self.host.proc.pid)).split()
        check(len(windows) == 1, f"windows of the program: {windows}")
        return windows[0]

    def click(self, window, at):
        xdotool(self.screen, "mousemove", "--window", window, str(at[0]), str(at[1]), "click", "1")

    def fill(self, window, text):
        """Types into the field the page asks for, as often as it asks."""
        ask = self.step("fill")
        while ask["name"] == "fill":
            self.click(window, ask["field"])
            ask = self.step("focused", "fill")
            if ask["name"] == "focused":
                self.type(window, text=text)
                ask = self.step("filled", "fill")

    def type(self, window, *keys, text=None):
        xdotool(self.screen, "windowfocus", "--sync", window)
        if text is not None:
            xdotool(self.screen, "type", "--delay", "20", text)
        if keys:
            xdotool(self.screen, "key", *keys)


def signed_in_walk(s, walk_name):
    """The program with the seeded tournament and the local services, signed in by keyboard and on
    the tournament list: the walk, the services and the list's step."""
    tournament = seed("host/tests/day_seed.ts")
    services = LocalServices(s)
    script = APP_HELPERS + edition_at(services.ports) + WRITE_ROWS + \
        WATCHER % {"step_ms": STEP_MS, "seed": json.dumps(tournament), "walk": json.dumps(walk_name),
                   "account": json.dumps({"email": services.email, "password": services.password})}
    walk = Walk(s, s.launch(script))
    walk.step("login")
    main = walk.window()
    walk.screenshot("login")
    for text in (services.email, services.password):
        walk.fill(main, text)
    walk.type(main, "Return")

    welcome = walk.step("welcome", timeout=120)
    walk.screenshot("welcome")
    walk.click(main, welcome["keep"])
    walk.click(main, welcome["close"])
    list_step = walk.step("list")
    walk.screenshot("list")
    return walk, services, main, list_step


def case_app_tournament_day(s):
    """Sign-in by keyboard, the seeded tournament opened from the list into
    its match manager, one result entered there, the discipline page's
    standings led by the winner, and the venue display opened from the
    display page, showing the courts still playing and the same standings."""
    for old in glob.glob(os.path.join(RESULTS, "day-*.png")):
        os.remove(old)
    walk, services, main, list_step = signed_in_walk(s, "day")
    try:
        walk.click(main, list_step["row"])

        match = walk.step("match-manager")
        walk.screenshot("match-manager")
        walk.click(main, match["match"])
        typed = walk.step("points")
        while typed["name"] == "points":
            walk.type(main, text="5")
            typed = walk.step("typed", "points")
        walk.screenshot("result-typed")
        points = typed["result"].replace(" ", "")
        check(re.fullmatch(r"5:\d+", points) and int(points[2:]) > 5, f"the dialog shows {typed['result']!r}")
        walk.type(main, "Return")
        walk.click(main, walk.step("saved")["discipline"])
        saved = walk.step("standings")
        walk.screenshot("standings")
        check(saved["result"].replace(" ", "") == points, f"the match shows {saved['result']!r}, not {points}")
        check(saved["standings"][0] == match["right"] and len(saved["standings"]) == 8,
              f"{match['right']} won and leads: {saved['standings']}")

        walk.click(main, saved["displays"])
        walk.click(main, walk.step("displays")["select"])
        walk.click(main, walk.step("screens")["option"])
        chosen = walk.step("chosen")
        walk.screenshot("display-page")
        walk.click(main, chosen["open"])
        shown = walk.step("display")
        check(shown["size"] == [1280, 720], f"display window size: {shown['size']}")
        check(sorted(map(tuple, shown["courts"])) == sorted(map(tuple, chosen["courts"])) and len(shown["courts"]) == 3,
              f"display {shown['courts']} but page {chosen['courts']}")
        check(shown["standings"] == saved["standings"], f"display standings {shown['standings']}")
        for window in xdotool(walk.screen, "search", "--onlyvisible", "--pid", str(walk.host.proc.pid)).split():
            if "Geometry: 1280x720" in xdotool(walk.screen, "getwindowgeometry", window):
                xdotool(walk.screen, "windowmove", window, "640", "360")
        walk.screenshot("display")
        walk.host.stop()
    finally:
        services.stop()


case_app_tournament_day.limit_seconds = 240


def case_app_discipline_after_match_manager(s):
    """The tournament opened from the list into its match manager, then its discipline page from the
    sidebar: every drawn match row names both sides within a second of being drawn."""
    walk, services, main, list_step = signed_in_walk(s, "discipline")
    try:
        walk.click(main, list_step["row"])
        walk.click(main, walk.step("match-manager")["discipline"])
        shown = walk.step("discipline")
        walk.screenshot("discipline")
        check(shown["unnamed"] == 0 and shown["rows"] and all(all(side) for side in shown["rows"]),
              f"match rows without drawn names {shown['filledMs']} ms after they were drawn: {shown['rows']}")
        walk.host.stop()
    finally:
        services.stop()


case_app_discipline_after_match_manager.limit_seconds = 240

CASES = {name[5:].replace("_", "-"): fn for name, fn in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    sys.exit(host_test.main(CASES))
