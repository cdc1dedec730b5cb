// Long team names in the match manager and on the discipline page, at the desktop window's sizes:
// each side is shown in full or shortened at its end with an ellipsis, never cut at its start.
import type { Page } from 'playwright-core';

import { useBrowserApp, waitForStart } from './support/app-fixture';
import { saveScreenshot } from './support/browser';
import { namedPlayers, seedTournament } from './support/engine-seed';
import { writeEventLog } from './support/event-log-seed';
import { inUserDatabase, routeIdentity, storeSession, useSignedInServices } from './support/signed-in';

const app = useBrowserApp();
const session = useSignedInServices();

const PLAYERS = [
  'François Lefèvre', 'Maëlys Roux', 'Renée Côté', 'Anaïs Dupré', 'Jean-Baptiste Delacroix-Fontaine', 'Éloïse Marchetti',
  'Gwendoline Beauchamp', 'Théophile Vandenberghe', 'Marie-Christine Lemaître', 'Bartholomé Quennehen', 'Clémentine Abadie', 'Ophélie Garnier',
  'Maximilien Desrosiers', 'Léonie Fitzgerald', 'Hippolyte Castagnède', 'Noémie Rousseau-Lambert',
];

/** A running doubles super mêlée whose first round is announced on four courts. */
function superMelee(id: string) {
  return seedTournament({ id, sport: 'table_soccer' }, async (tournaments) => {
    const manager = tournaments.manager;
    await manager.updateTournament({ name: 'Jeudi' });
    await manager.prepareForCheckIn();
    const discipline = await manager.addDisciplineWithStage('Mêlée', 'M', 'Mêlée', 'single', 'monster_dyp', { numPlayersPerTeam: 2 }, {});
    await manager.addEntriesToDiscipline(namedPlayers(PLAYERS), discipline._id);
    const stage = tournaments.reader.latestStageByDiscipline(discipline._id);
    await tournaments.finishCheckInForStage(stage._id, false);
    await manager.addCourts(4);
    const courts = tournaments.reader.courtsByTournament(tournaments.tournamentId()).sort((a, b) => a.number - b.number);
    const matches = tournaments.reader.allNextMatches(tournaments.tournamentId(), { limit: 4, includePlanned: true });
    for (const [index, match] of matches.entries()) {
      if (!tournaments.reader.activeMatchByMatchId(match._id).length) await manager.assignMatch(match._id, courts[index]!._id);
    }
    await manager.announceAllMatches();
    return { disciplineId: discipline._id, stageId: stage._id };
  });
}

interface DrawnSide {
  full: string;
  /** The drawn text starts where the side starts: its beginning is not cut off. */
  startShown: boolean;
  /** The names stay within their side, and the side within what clips it (the list, the card). */
  within: boolean;
  /** All of it is shown, or it ends in an ellipsis with the full names on hover. */
  shownOrShortened: boolean;
}

/** What the sides in `rows` draw, read from the page's layout. */
function drawnSides(page: Page, rows: string): Promise<DrawnSide[]> {
  return page.locator(rows).evaluateAll((found) =>
    found.flatMap((row) =>
      [...row.querySelectorAll<HTMLElement>('.side app-entry-name')].map((names) => {
        const sideElement = names.closest<HTMLElement>('.side')!;
        const side = sideElement.getBoundingClientRect();
        const box = names.getBoundingClientRect();
        let right = side.right;
        for (let parent = sideElement.parentElement; parent; parent = parent.parentElement) {
          if (getComputedStyle(parent).overflowX !== 'visible') right = Math.min(right, parent.getBoundingClientRect().right);
        }
        const first = names.querySelector('.name')!.getBoundingClientRect();
        const full = [...names.querySelectorAll('.name')].map((name) => name.textContent!.trim()).join(' / ');
        const cut = names.scrollWidth > names.clientWidth + 1;
        return {
          full,
          startShown: first.left >= box.left - 1,
          within: box.left >= side.left - 1 && box.right <= right + 1,
          shownOrShortened: !cut || (getComputedStyle(names).textOverflow === 'ellipsis' && names.title === full),
        };
      }),
    ),
  );
}

describe('team names at the desktop window sizes', () => {
  it.each([
    { width: 1280, height: 800 },
    { width: 1280, height: 720 },
  ])('are shown whole or shortened at their end at $width×$height', async (size) => {
    const seed = await superMelee(`e2e-names-${size.height}`);
    const page = await app.open('/pel-components');
    await page.setViewportSize(size);
    await waitForStart(page);
    await routeIdentity(page, session().services);
    await storeSession(page, session().storage);
    await writeEventLog(page, inUserDatabase(seed.rows, session()));
    await page.goto(page.url().replace('/pel-components', `/${seed.tournamentId}/active`));
    await page.locator('app-active-match-row .side app-entry-name .name').first().waitFor();
    await expect.poll(() => page.locator('app-active-match-row .side app-entry-name').count()).toBe(8);

    const courts = await drawnSides(page, 'app-active-match-row');
    await saveScreenshot(page, `match manager ${size.height}`);
    expect(courts.filter((side) => !side.startShown || !side.within || !side.shownOrShortened)).toEqual([]);
    expect(courts.every((side) => side.full.includes(' / '))).toBe(true);

    await page.locator('app-sidebar-highlight-item.discipline-item').click();
    await page.locator('app-round-list app-match-row .side app-entry-name .name').first().waitFor();
    const rows = await drawnSides(page, 'app-round-list app-match-row');
    await saveScreenshot(page, `discipline page ${size.height}`);
    expect(rows.length).toBe(8);
    expect(rows.filter((side) => !side.startShown || !side.within || !side.shownOrShortened)).toEqual([]);
  }, 240_000);
});
