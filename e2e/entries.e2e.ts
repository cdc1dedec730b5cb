import type { Locator, Page } from 'playwright-core';

import { unexpectedErrors, useBrowserApp, waitForStart } from './support/app-fixture';
import { saveScreenshot } from './support/browser';
import {
  checkInTournament, startDeskServices, type CheckInDiscipline, type DeskServices, type SeededCheckIn,
} from './support/check-in-tournament';
import { writeEventLog } from './support/event-log-seed';
import { storeSession } from './support/signed-in';
import { openCheckInTournament, type DisciplineSpec } from '../web/entries/testing/entries-engine';
import type { EngineTournamentService } from '../web/management/engine';
import { EventLogDatabase, eventLogDatabaseName } from '../web/store/event-log/tournament-db-service';
import type { DisciplineId, Entry } from '../web/store/records/entities';

let desk: DeskServices;
const app = useBrowserApp({ editionConfig: (text) => desk.editionConfig(text) });

beforeAll(async () => {
  desk = await startDeskServices();
});
afterAll(async () => {
  await desk?.services.stop();
});

const SINGLES: CheckInDiscipline = { name: 'Singles', shortName: 'S', entryType: 'single' };
const DOUBLES: CheckInDiscipline = { name: 'Doubles', shortName: 'D', entryType: 'byp', numPlayersPerTeam: 2 };
const TEAMS: CheckInDiscipline = { name: 'Club Teams', shortName: 'T', entryType: 'team_name' };

/** A signed-in tab with the seeded tournament, opened on its bare entries address. */
async function openEntries(seed: SeededCheckIn): Promise<Page> {
  const page = await app.open('/pel-components');
  await waitForStart(page);
  await storeSession(page, desk.storage);
  await writeEventLog(page, seed.rows);
  await page.goto(page.url().replace('/pel-components', `/${seed.tournamentId}/entries`));
  await page.waitForURL((url) => url.pathname.endsWith('/entries/check-in'));
  await page.locator('app-add-entries app-search-field input').waitFor();
  return page;
}

const POTS = [
  {
    categoryId: 'snake_draw_bucket',
    buckets: [
      { bucketId: 'sdb_1', name: 'Seeded', code: '1', color: 'yellow' },
      { bucketId: 'sdb_2', name: 'Unseeded', code: '2', color: 'blue' },
    ],
  },
];

/** A tournament in check-in, made in Node with the desk's own test engine, filled by `fill`, as the organiser's event log. */
async function deskSeed(
  id: string, disciplines: DisciplineSpec[], fill: (tournaments: EngineTournamentService, disciplineId: DisciplineId) => Promise<void> = async () => {},
): Promise<SeededCheckIn> {
  const tournaments = await openCheckInTournament(id, disciplines, { sport: 'table_soccer', userId: desk.userId });
  const tournamentId = tournaments.tournamentId();
  const disciplineIds = tournaments.reader.disciplinesByTournament(tournamentId).map((d) => d._id);
  await fill(tournaments, disciplineIds[0]!);
  await tournaments.persistTournament();
  await tournaments.destroy();
  const db = new EventLogDatabase(eventLogDatabaseName('table_soccer', desk.userId));
  const rows = {
    databaseName: db.name,
    tournamentMeta: await db.tournamentMeta.toArray(),
    tournamentTransactions: (await db.tournamentTransactions.toArray()).filter((t) => t.tournamentId === tournamentId),
  };
  db.close();
  return { tournamentId, disciplineIds, rows };
}

/** A snake-draw singles with three players, two of them in the seeded pot. */
function snakeDrawCheckIn(id: string): Promise<SeededCheckIn> {
  const singles: DisciplineSpec = { name: 'Singles', shortName: 'S', entryType: 'single', mode: 'snake_draw', stageOptions: { bucketCategories: POTS } };
  return deskSeed(id, [singles], async (tournaments, disciplineId) => {
    const players = ['Anna Meier', 'Ben Ott', 'Cem Kaya'].map((name, i) => ({ _id: `p${i}`, type: 'player_name', name }) as Entry);
    await tournaments.manager.addEntriesToDiscipline(players, disciplineId);
    for (const { _id } of players.slice(0, 2)) {
      await tournaments.manager.updateEntryBuckets(_id, disciplineId, [{ categoryId: 'snake_draw_bucket', bucketId: 'sdb_1' }]);
    }
  });
}

const field = (page: Page) => page.locator('app-add-entries app-search-field input');
const rows = (page: Page) => page.locator('app-check-in-entry-list app-check-in-entry-list-item');

async function tab(page: Page, label: string): Promise<void> {
  await page.locator('app-check-in-entry-list pel-tab').filter({ hasText: label }).click();
}

/** Chooses an option of a kit select by its label. */
async function choose(select: Locator, label: string): Promise<void> {
  await select.locator('mat-select').click();
  await select.page().getByRole('option', { name: label, exact: true }).click();
  await select.page().locator('mat-option').first().waitFor({ state: 'detached' });
}

async function rowNames(page: Page): Promise<string[]> {
  return (await rows(page).locator('app-entry-name').allInnerTexts()).map((text) => text.replace(/\s+/g, ' ').trim());
}

/** Only what the test did wrong: the wording file the table-soccer edition lacks and the absent sync are no errors. */
function errors(): string[] {
  let rest = app.errors.filter((error) => !/127\.0\.0\.1:9\b|socket|ERR_CONNECTION_REFUSED|WebSocket/i.test(error));
  for (let before = -1; before !== rest.length; ) {
    before = rest.length;
    rest = unexpectedErrors(rest);
  }
  return rest;
}

const SINGLE_PLAYERS = [
  'Anna Meier', 'Ben Ott', 'Cem Kaya', 'Dora Linde', 'Emil Fox', 'Frieda Sand', 'Gustav Horn', 'Hanna Wolf',
  'Ida Brandt', 'Jonas Weber', 'Karla Stein', 'Lukas Roth', 'Mia Vogel', 'Noah Keller',
];

describe('entries at the check-in desk', () => {
  it('checks in 16 players from the keyboard only, typed at full speed, a team with its partner among them, and starts the singles', async () => {
    const seed = await checkInTournament('e2e-desk-cup', [SINGLES, DOUBLES], { userId: desk.userId });
    const page = await openEntries(seed);
    // The desk is keyboard-first: the field has the focus as soon as it opens.
    await page.waitForFunction(() => document.activeElement?.matches('app-add-entries app-search-field input'), undefined, { timeout: 5_000 });
    await saveScreenshot(page, 'empty desk');

    // Name, Enter: the disciplines; Enter: Singles; Enter: Save. No waiting between the players.
    for (const name of SINGLE_PLAYERS.slice(0, 7)) await page.keyboard.type(`${name}\n\n\n`);
    // A team: the player, "Doubles" in the discipline list, the partner, Save.
    await page.keyboard.type('Olga Berg\nDoubles\nPaul Brook\n\n');
    for (const name of SINGLE_PLAYERS.slice(7)) await page.keyboard.type(`${name}\n\n\n`);

    await tab(page, 'All');
    await expect.poll(() => rows(page).count(), { timeout: 30_000 }).toBe(16);
    await tab(page, '[S]');
    await expect.poll(() => rowNames(page)).toEqual([...SINGLE_PLAYERS].reverse());
    await tab(page, '[D]');
    await expect.poll(() => rowNames(page)).toEqual(['Olga Berg / Paul Brook']);
    expect(await field(page).inputValue()).toBe('');
    await saveScreenshot(page, 'sixteen checked in');

    await page.locator('pel-button.start-disciplines button').click();
    const dialog = page.locator('app-start-disciplines-dialog');
    await dialog.waitFor();
    await dialog.locator('.stage-row').filter({ hasText: '[S] Singles' }).click();
    await saveScreenshot(page, 'start dialog');
    await dialog.locator('pel-button.start button').click();
    await page.waitForURL((url) => url.pathname.endsWith('/main') && url.pathname.includes(seed.disciplineIds[0]!));
    await page.locator('app-discipline app-round-list app-match-row').first().waitFor();
    expect(errors()).toEqual([]);
  });

  it('refuses a team name that is already checked in, whatever its case, and goes on checking in the next teams', async () => {
    const seed = await checkInTournament('e2e-desk-repeat', [TEAMS], { userId: desk.userId });
    const page = await openEntries(seed);
    await page.waitForFunction(() => document.activeElement?.matches('app-add-entries app-search-field input'), undefined, { timeout: 5_000 });
    const teams = ['Carreau Sec', 'Les Pointeurs', 'Boule Amis Nord'];
    for (const name of teams) await page.keyboard.type(`${name}\n`);
    await expect.poll(() => rows(page).count(), { timeout: 30_000 }).toBe(3);

    await page.keyboard.type('carreau sec\n');
    const error = page.locator('app-add-entries app-search-field .error');
    await expect.poll(() => error.innerText()).toBe('Player is already registered for this tournament.');
    await saveScreenshot(page, 'repeated team refused');
    expect(await rows(page).count()).toBe(3);

    for (const name of ['Tireurs du Port', 'La Gâchette']) await page.keyboard.type(`${name}\n`);
    await expect.poll(() => rowNames(page), { timeout: 30_000 }).toEqual(['La Gâchette', 'Tireurs du Port', ...[...teams].reverse()]);
    expect(await field(page).inputValue()).toBe('');
    expect(errors()).toEqual([]);
  });

  it('imports a CSV file written in Windows-1252 with umlauts into the singles', async () => {
    const seed = await checkInTournament('e2e-desk-import', [SINGLES, DOUBLES], { userId: desk.userId });
    const page = await openEntries(seed);
    const csv = 'Vorname;Nachname;Verein\nJürgen;Müller;FC Süd\nÄnne;Größer;SV Nord\nZoë;Weiß;TSV Ost\n';
    const bytes = Buffer.from([...csv].map((char) => ({ 'ü': 0xfc, 'Ü': 0xdc, 'ä': 0xe4, 'Ä': 0xc4, 'ö': 0xf6, 'ß': 0xdf, 'ë': 0xeb })[char] ?? char.charCodeAt(0)));

    await page.locator('pel-icon-button.import-entries').click();
    const dialog = page.locator('app-import-entries-dialog');
    await dialog.locator('pel-tab').filter({ hasText: 'CSV File' }).click();
    await dialog.locator('input.chooser').setInputFiles({ name: 'players.csv', mimeType: 'text/csv', buffer: bytes });
    await dialog.locator('app-csv-column-mapping').waitFor();
    await saveScreenshot(page, 'mapping');
    await dialog.locator('pel-button.next button').click();
    await choose(dialog.locator('pel-select.discipline-select'), 'Singles');
    await expect.poll(() => dialog.locator('.review-row .name').allInnerTexts()).toEqual(['Jürgen Müller', 'Änne Größer', 'Zoë Weiß']);
    await saveScreenshot(page, 'review');
    await dialog.locator('pel-button.next button').click();
    await dialog.waitFor({ state: 'detached' });

    await tab(page, '[S]');
    await expect.poll(() => rowNames(page)).toEqual(['Zoë Weiß', 'Änne Größer', 'Jürgen Müller']);
    expect(errors()).toEqual([]);
  });

  it('names the CSV rows it leaves out for want of a name in the review', async () => {
    const seed = await checkInTournament('e2e-desk-import-skipped', [SINGLES], { userId: desk.userId });
    const page = await openEntries(seed);
    const csv = 'Name;Verein;Lizenz;Notiz\nJürgen Müller;FC Süd;;\n;Marseille;;\nZoë Weiß;TSV Ost;;\n';
    await page.locator('pel-icon-button.import-entries').click();
    const dialog = page.locator('app-import-entries-dialog');
    await dialog.locator('pel-tab').filter({ hasText: 'CSV File' }).click();
    await dialog.locator('input.chooser').setInputFiles({ name: 'club.csv', mimeType: 'text/csv', buffer: Buffer.from(csv) });
    await dialog.locator('app-csv-column-mapping').waitFor();
    await dialog.locator('pel-button.next button').click();
    await expect.poll(() => dialog.locator('.review-row .name').allInnerTexts()).toEqual(['Jürgen Müller', 'Zoë Weiß']);
    expect(await dialog.locator('.skipped').innerText()).toBe('Left out, no name in the name columns: row 3 of club.csv.');
    await saveScreenshot(page, 'rows left out');
    expect(errors()).toEqual([]);
  });

  it('imports the checked-in registrations of the club registration service, and a second run finds nothing new', async () => {
    const seed = await checkInTournament('e2e-desk-registrations', [SINGLES, TEAMS], { userId: desk.userId });
    const page = await openEntries(seed);
    const openDialog = async () => {
      await page.locator('pel-icon-button.import-registrations').click();
      const dialog = page.locator('app-import-registrations-dialog');
      await dialog.locator('[data-list="mixed"] .found').waitFor();
      return dialog;
    };
    let dialog = await openDialog();
    const companies = dialog.locator('[data-list="companies"]');
    const mixed = dialog.locator('[data-list="mixed"]');
    expect(await companies.locator('.found').innerText()).toBe('Found 3 registrations');
    expect(await mixed.locator('.found').innerText()).toBe('Found 2 registrations');

    // Teams into singles are refused, and a list with new registrations needs a discipline.
    await choose(companies.locator('pel-select.discipline-select'), 'Singles');
    await expect.poll(() => companies.locator('.problem').innerText()).toContain('teams go only into team disciplines');
    expect(await mixed.locator('.problem').innerText()).toBe('Choose a discipline for this list.');
    expect(await dialog.locator('pel-button.import button').isDisabled()).toBe(true);
    await saveScreenshot(page, 'teams refused');
    await choose(companies.locator('pel-select.discipline-select'), 'Club Teams');
    await choose(mixed.locator('pel-select.discipline-select'), 'Singles');
    await dialog.locator('pel-button.import button').click();
    await dialog.waitFor({ state: 'detached' });

    await tab(page, '[T]');
    await expect.poll(() => rowNames(page)).toEqual(['Les Pointeurs', 'Carreau Crew', 'Boule Amis Nord']);
    await tab(page, '[S]');
    await expect.poll(() => rowNames(page)).toEqual(['Jürgen Müller', 'Anna van der Berg']);

    dialog = await openDialog();
    await expect.poll(() => dialog.locator('.found-new').allInnerTexts()).toEqual(['Found 0 new ones', 'Found 0 new ones']);
    await dialog.locator('pel-button.import button').click();
    await dialog.waitFor({ state: 'detached' });
    expect(errors()).toEqual([]);
  });

  it('moves a player into another pot from the badge of its row, and the legend counts along', async () => {
    const page = await openEntries(await snakeDrawCheckIn('e2e-desk-pots'));
    const legend = page.locator('app-check-in-bucket-legend .row');
    const counts = async () => (await legend.locator('pel-counter-badge').allInnerTexts()).map((text) => text.trim());
    await expect.poll(counts).toEqual(['2', '0', '1']);
    expect(await rows(page).locator('app-check-in-bucket-badges').allInnerTexts()).toEqual(['–', '1', '1']);

    await rows(page).first().locator('app-check-in-bucket-badges .badge').click();
    const menu = page.locator('.cdk-overlay-container .entries-popover');
    expect(await menu.locator('.headline').innerText()).toBe('CHANGE SNAKE DRAW BUCKET TO');
    await saveScreenshot(page, 'pot menu');
    await menu.locator('.choice').filter({ hasText: 'Unseeded' }).click();
    await menu.waitFor({ state: 'detached' });
    await expect.poll(counts).toEqual(['2', '1', '0']);
    expect(await rows(page).locator('app-check-in-bucket-badges').allInnerTexts()).toEqual(['2', '1', '1']);
    await saveScreenshot(page, 'pots');
    expect(errors()).toEqual([]);
  });

  it('removes an entry with × and its confirmation, and the name field has the focus again', async () => {
    const page = await openEntries(await snakeDrawCheckIn('e2e-desk-remove'));
    await expect.poll(() => rows(page).count()).toBe(3);
    await rows(page).first().locator('pel-icon-button.remove button').click();
    await page.locator('pel-icon-button.confirm-remove button').click();
    await expect.poll(() => rows(page).count()).toBe(2);
    await expect.poll(() => page.evaluate(() => document.activeElement?.matches('app-add-entries app-search-field input'))).toBe(true);
    await page.keyboard.type('Dora');
    expect(await field(page).inputValue()).toBe('Dora');
    expect(errors()).toEqual([]);
  });

  it('shows the chosen player of a doubles team on a card, with the place for the partner', async () => {
    const page = await openEntries(await deskSeed('e2e-desk-cards', [{ ...DOUBLES, entryType: 'byp' }]));
    await field(page).focus();
    await page.keyboard.type('Olga Berg\n');
    const cards = page.locator('app-selected-checkin-players');
    await expect.poll(() => cards.locator('app-selected-checkin-db-player .name').allInnerTexts()).toEqual(['Olga Berg']);
    expect(await cards.locator('.not-local').innerText()).toBe('Not in Local Player Database');
    expect(await cards.locator('.placeholder').innerText()).toContain('ADD PLAYER 2');
    await saveScreenshot(page, 'player card');
    expect(errors()).toEqual([]);
  });
});
