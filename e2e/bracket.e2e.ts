import type { Page } from 'playwright-core';

import { unexpectedErrors, useBrowserApp } from './support/app-fixture';
import { saveScreenshot } from './support/browser';
import { namedPlayers, seedTournament } from './support/engine-seed';
import { saveLeftPoints } from './support/result-entry';
import { openStoredTournament, useSignedInServices } from './support/signed-in';

const app = useBrowserApp();
const poll = <T>(read: () => T | Promise<T>) => expect.poll(read, { timeout: 20_000 });
const session = useSignedInServices();

/** Eight players in a knock-out with a third-place match; the match ids of every round in round order. */
function knockOutOfEight(id: string) {
  return seedTournament({ id }, async (tournaments) => {
    const { manager, reader } = tournaments;
    await manager.updateTournament({ name: 'Bracket Cup' });
    await manager.prepareForCheckIn();
    const discipline = await manager.addDisciplineWithStage('Singles', 'S', 'Knock-out', 'single', 'elimination', { eliminationThirdPlace: true }, {});
    await manager.addEntriesToDiscipline(namedPlayers(['Anna', 'Ben', 'Clara', 'David', 'Emma', 'Felix', 'Greta', 'Hugo']), discipline._id);
    const stage = reader.latestStageByDiscipline(discipline._id);
    await manager.startStages([stage._id], { skipGroupCreation: true });
    const [group] = reader.groupsByStage(stage._id);
    const rounds = [...reader.roundsByGroup(group!._id)].sort((a, b) => a.order - b.order);
    return {
      path: `/${discipline._id}/${stage._id}/main`,
      rounds: rounds.map((round) => reader.matchesByRound(round._id).map((match) => match._id)),
    };
  });
}

async function openBracket(seed: Awaited<ReturnType<typeof knockOutOfEight>>): Promise<Page> {
  const page = await openStoredTournament(app, session(), seed, seed.path);
  await page.locator('app-elimination .elimination-box').first().waitFor();
  return page;
}

/** Clicks the result part of the match's box (not a name), and saves 7 : 3 for the upper side from the dialog. */
async function enterFromBox(page: Page, matchId: string): Promise<void> {
  const box = page.locator(`app-elimination .elimination-box[data-match="${matchId}"]`);
  await poll(() => box.getAttribute('class')).toContain('clickable');
  await box.locator('.result').click();
  await saveLeftPoints(page, '3');
  await poll(() => box.getAttribute('class')).toContain('played');
}

/** The known start-up errors taken out once per load of the page. */
function errorsOfEveryLoad(): string[] {
  let rest = [...app.errors];
  for (let before = -1; before !== rest.length; ) {
    before = rest.length;
    rest = unexpectedErrors(rest);
  }
  return rest;
}

describe('knock-out bracket', () => {
  it('opens the result dialog from every box of a knock-out of eight as the rounds are played, without leaving the page', async () => {
    const seed = await knockOutOfEight('e2e-bracket-cup');
    const page = await openBracket(seed);
    const boxes = page.locator('app-elimination .elimination-box');
    const matchIds = seed.rounds.flat();
    // Four quarter-finals, two semi-finals, the final and the third-place match.
    expect(seed.rounds.map((round) => round.length)).toEqual([4, 2, 1, 1]);
    await poll(() => boxes.count()).toBe(8);
    const url = page.url();

    for (const [index, matchId] of matchIds.entries()) {
      await enterFromBox(page, matchId);
      expect(page.url()).toBe(url);
      if (index === 3) await saveScreenshot(page, 'semi-finals open');
    }
    expect(await page.locator('app-elimination .elimination-box.played').count()).toBe(8);
    await saveScreenshot(page, 'all played');
    expect(errorsOfEveryLoad().filter((error) => !/47311|socket|ERR_CONNECTION_REFUSED|WebSocket/i.test(error))).toEqual([]);
  });
});
