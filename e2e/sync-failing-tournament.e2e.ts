// A tournament the server keeps refusing must not hold the others. Machine A holds two tournaments the
// server lacks and reaches the backend through a proxy that refuses the first one's transactions (413,
// as the backend refuses a body over its limit). The second still reaches the server and machine B,
// and A's list marks the first as not synchronised, with the reason.
import 'fake-indexeddb/auto';

import { holdingProxy, type HoldingProxy } from './support/backend-proxy';
import { saveScreenshot } from './support/browser';
import { writeEventLog } from './support/event-log-seed';
import { runningTournament, type SeededTournament } from './support/swiss-tournament';
import { databaseName, listRow, openMachine, startTwoMachineBed, withListRow, type Machine, type TwoMachineBed } from './support/two-machines';

let bed: TwoMachineBed;
let proxy: HoldingProxy;
const seeds: SeededTournament[] = [];
const machines: Machine[] = [];

/** The server sorts the tournaments by id: the refused one comes first. */
const seeded = (id: string, name: string) =>
  runningTournament({ id, name, mode: 'swiss', players: ['A', 'B', 'C', 'D'], sport: 'petanque' }).then(withListRow);

beforeAll(async () => {
  bed = await startTwoMachineBed();
  proxy = await holdingProxy(bed.services.backendUrl);
  seeds.push(await seeded('e2e-a-league', 'Winter League'), await seeded('e2e-b-cup', 'Spring Cup'));
}, 120_000);

afterAll(async () => {
  await proxy?.close();
  await bed?.close(machines);
});

describe('a tournament the server refuses', () => {
  it('leaves the others to synchronise and is marked not synchronised with the reason', async () => {
    const [refused] = seeds as [SeededTournament, SeededTournament];
    proxy.refuse(`/tournament/${encodeURIComponent(refused.tournamentId)}/missing`, 413, 'Request body too large');
    const a = await openMachine({ bed, backendUrl: proxy.url });
    machines.push(a);
    for (const seed of seeds) await writeEventLog(a.page, { ...seed.rows, databaseName: databaseName(bed.account) });
    await a.page.reload();
    await listRow(a.page, 'Spring Cup').waitFor();

    const b = await openMachine({ bed });
    machines.push(b);
    await listRow(b.page, 'Spring Cup').waitFor({ timeout: 60_000 });
    expect(await listRow(b.page, 'Winter League').count()).toBe(0);

    const mark = listRow(a.page, 'Winter League').locator('[data-test=not-synchronised]');
    await mark.waitFor({ timeout: 30_000 });
    expect(await listRow(a.page, 'Spring Cup').locator('[data-test=not-synchronised]').count()).toBe(0);
    await mark.hover();
    await a.page.locator('.mat-mdc-tooltip', { hasText: 'Not synchronised: Request body too large (413)' }).waitFor();
    await saveScreenshot(a.page, 'refused tournament marked');
  }, 180_000);
});
