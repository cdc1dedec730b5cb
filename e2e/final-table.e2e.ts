// A poules day of sixteen run on to its principale and complémentaire from the discipline page: the
// trees' places as the screen shows them and as the final table prints them.
import type { Page } from 'playwright-core';

import { defaultStageOptions } from '../web/modes/core';
import { PoulesService } from '../web/modes/poules';
import { unexpectedErrors, useBrowserApp } from './support/app-fixture';
import { saveScreenshot } from './support/browser';
import { namedPlayers, seedTournament } from './support/engine-seed';
import { printFinalTable } from './support/print-final-table';
import { openStoredTournament, useSignedInServices } from './support/signed-in';

const app = useBrowserApp();
const session = useSignedInServices();
const poll = <T>(read: () => T | Promise<T>) => expect.poll(read, { timeout: 30_000 });
const TEAMS = Array.from({ length: 16 }, (_, i) => `Team ${String.fromCharCode(65 + i)}`);

/** Four poules of four played to their end through the manager, the left side winning 13 : 5. */
function playedPoules(id: string) {
  return seedTournament({ id }, async (tournaments) => {
    const { manager, reader } = tournaments;
    await manager.updateTournament({ name: 'Poules Day' });
    await manager.prepareForCheckIn();
    const discipline = await manager.addDisciplineWithStage('Doublettes', 'D', 'Swiss', 'single', 'swiss', {}, {});
    const teams = namedPlayers(TEAMS, 'p');
    await manager.addEntriesToDiscipline(teams, discipline._id);
    const options = defaultStageOptions({ numPoints: 13 });
    const seeds = PoulesService.snakeDistribution(teams.map((team) => team._id)).map((ids, k) => ({
      name: PoulesService.pouleName(k), tournamentMode: 'poules' as const, options, seed: PoulesService.createPouleSeed(ids), newEntries: [],
    }));
    const stage = await manager.createStageFromSeeds(discipline._id, 'COMMON-POULES', {}, seeds);
    await manager.startStages([stage._id], { skipGroupCreation: true });
    for (let pass = 0; pass < 10; pass++) {
      const open = reader.matchesByStage(stage._id).filter((match) => match.state === 'open' || match.state === 'running');
      if (open.length === 0) break;
      for (const match of open) await manager.saveMatchResult(match._id, [[[13, 5]]], true);
    }
    return { path: `/${discipline._id}/${stage._id}/main` };
  });
}

/**
 * Plays the trees' fifteen matches from their rows (the principale's eight with its game for third
 * place, the complémentaire's seven): the dialog's left side 5, so the right side wins 13 : 5.
 */
async function playTrees(page: Page): Promise<void> {
  const playable = page.locator('app-match-row button.centre:not([disabled])').filter({ has: page.locator('.vs, .enter-result') });
  const dialog = page.locator('app-points-input-dialog');
  for (let played = 0; played < 15; played++) {
    // A saved result draws the next round's match a moment later.
    await playable.first().click();
    await page.waitForFunction(() => document.activeElement?.matches('app-points-input-dialog .side.left'));
    await page.keyboard.type('5');
    await dialog.locator('.result', { hasText: '5 : 13' }).waitFor();
    await page.keyboard.press('Enter');
    await dialog.waitFor({ state: 'detached' });
  }
  await poll(() => page.locator('app-match-row pel-match-result').count()).toBe(15);
}

/** The places of the shown tree's standings, top to bottom. */
async function shownPlaces(page: Page): Promise<string[]> {
  return page.locator('app-standings-table').first().locator('.row:not(.head) .position').allInnerTexts();
}

describe('the trees after poules', () => {
  it("rank, print and name each tree with the places its settings give, shared places shared", async () => {
    const seed = await playedPoules('e2e-poules-day');
    const page = await openStoredTournament(app, session(), seed, seed.path);

    // The organiser's way on: "Start Elimination" on the poules, then on the proposed trees.
    await page.locator('app-main pel-button', { hasText: 'Start Elimination' }).click();
    await page.locator('app-create-elimination').waitFor();
    await saveScreenshot(page, 'proposed trees');
    await page.locator('app-create-elimination .start-elimination button').click();
    const tabs = page.locator('app-main pel-tabs.group-tabs pel-tab');
    await poll(async () => (await tabs.allTextContents()).map((name) => name.trim())).toEqual(['Principale', 'Complémentaire']);
    // The list view holds the matches of both trees and a standings tab per tree, named.
    await page.locator('app-main pel-view-switcher .segment').last().click();
    await page.locator('app-match-row').first().waitFor();
    await playTrees(page);
    const standingsTabs = page.locator('app-standings-table pel-tab');
    await poll(async () => (await standingsTabs.allTextContents()).map((name) => name.trim())).toEqual(['Principale', 'Complémentaire']);
    await standingsTabs.nth(1).click();
    // The complémentaire of 8 without a game for third place, settings "9 to 16": 9, 10, 11 twice, 13 four times.
    await poll(() => shownPlaces(page)).toEqual(['9', '10', '11', '11', '13', '13', '13', '13']);
    await saveScreenshot(page, 'complementaire ranked');
    await standingsTabs.nth(0).click();
    await poll(() => shownPlaces(page)).toEqual(['1', '2', '3', '4', '5', '5', '5', '5']);

    const printed = printedLines(await printFinalTable(page, { stage: 'Elimination' }));
    const heading = (name: string) => printed.indexOf(name);
    expect(heading('Principale'), printed.join('\n')).toBeGreaterThan(-1);
    expect(heading('Complémentaire')).toBeGreaterThan(heading('Principale'));
    const placesOf = (from: number, to: number) => printed.slice(from + 1, to).map((line) => line.match(/^(\d+)\s/)?.[1] ?? '');
    // A shared place is printed on its first row only.
    expect(placesOf(heading('Principale'), heading('Complémentaire'))).toEqual(['1', '2', '3', '4', '5', '', '', '']);
    expect(placesOf(heading('Complémentaire'), heading('Complémentaire') + 9)).toEqual(['9', '10', '11', '', '13', '', '', '']);
    expect(unexpectedErrors(app.errors)).toEqual([]);
  });
});

/** The printed text line by line, without the title, the stage name and the footer's date. */
function printedLines(text: string): string[] {
  return text
    .split('\n')
    .map((line) => line.trim().replace(/\s+/g, ' '))
    .filter((line) => line && !/^(Poules Day|Elimination)$/.test(line) && !/\b20\d\d$/.test(line));
}
