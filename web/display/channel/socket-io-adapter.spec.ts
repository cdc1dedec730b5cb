import { firstValueFrom, take, toArray, type Observable } from 'rxjs';

import { startPresentationStandIn, type PresentationStandIn } from '../../../services/presentation/presentation-stand-in';
import { StandingsCalculator } from '../../management/standings/standings-calculator';
import { TournamentFixture } from '../../management/testing/tournament-fixture';
import { editionDisplayConfig } from '../config/edition-display-configs';
import { DisplayTournamentCopy } from '../copy/display-tournament-copy';
import type { MainConfig } from './display-channel-messages';
import { SocketIoAdapter } from './socket-io-adapter';

const state = { screenId: '1', themeId: 'light', displayWidgetControlValues: {} };
const mainConfig = (): MainConfig => ({ displayConfig: editionDisplayConfig('petanque'), state, generalConfig: { resultPageUrl: '' } });

describe('SocketIoAdapter against a partner display server', () => {
  let server: PresentationStandIn;
  let adapter: SocketIoAdapter;
  let errors: unknown[][];

  beforeEach(async () => {
    server = await startPresentationStandIn();
    adapter = new SocketIoAdapter({ url: server.socketUrl, backendUrl: server.backendUrl });
    errors = [];
    vi.spyOn(console, 'error').mockImplementation((...args: unknown[]) => void errors.push(args));
  });
  afterEach(async () => {
    adapter.unregisterDisplay();
    await server.close();
    vi.restoreAllMocks();
  });

  it('reads the configuration and the tournament on connect, follows pushes, and reads both again after a reconnection', async () => {
    const fixture = await TournamentFixture.create(true);
    await fixture.addGroup('swiss', ['ann', 'bob']);
    await fixture.commit();
    const id = fixture.tournamentId;
    server.setMainConfig(id, mainConfig());
    server.setTournament(id, { ...fixture.persistence.dump('test', 'petanque'), displayState: state });

    const configs = firstValueFrom(adapter.onMainConfigUpdate.pipe(take(2), toArray()));
    const dumps = firstValueFrom(adapter.onFullTournamentUpdate);
    const states = firstValueFrom(adapter.onStateUpdate.pipe(take(2), toArray()));
    adapter.registerDisplay('display1', undefined, id);
    const copy = new DisplayTournamentCopy({ standings: StandingsCalculator });
    copy.loadDump(await dumps);
    expect(copy.reader.tournamentById(id)._id).toBe(id);

    server.pushState(id, { ...state, screenId: 'check-in' });
    expect((await states).map((s) => s.screenId)).toEqual(['1', 'check-in']);

    server.disconnectAll();
    expect((await configs).length).toBe(2);
    expect(server.requests.filter((path) => path.endsWith('/displays/config')).length).toBeGreaterThanOrEqual(2);
    expect(server.requests.filter((path) => path.endsWith(`/${encodeURIComponent(id)}/export`)).length).toBeGreaterThanOrEqual(2);
  });

  it.each<[string, (s: PresentationStandIn, id: string) => void, string]>([
    ['a configuration whose screens are text', (s, id) => s.setMainConfig(id, { ...mainConfig(), displayConfig: { ...mainConfig().displayConfig, screens: 'x' } }), 'main config refused'],
    ['a state without a theme', (s, id) => s.pushState(id, { screenId: '1', displayWidgetControlValues: {} }), 'state refused'],
    ['a tournament without its lists', (s, id) => s.setTournament(id, { tournamentId: id, transactionNumber: 1 }), 'tournament refused'],
    ['transactions without changes', (s, id) => s.pushTransactions(id, [{ tournamentId: id, number: 2 }]), 'transactions refused'],
  ])('refuses %s with a log line and keeps its last good state', async (_case, send, logged) => {
    const id = 'pel:partner';
    server.setMainConfig(id, mainConfig());
    const applied: unknown[] = [];
    const streams: Observable<unknown>[] = [adapter.onMainConfigUpdate, adapter.onStateUpdate, adapter.onFullTournamentUpdate, adapter.onTransactionUpdate];
    for (const stream of streams) {
      stream.subscribe((value: unknown) => applied.push(value));
    }
    const first = firstValueFrom(adapter.onMainConfigUpdate);
    adapter.registerDisplay('display1', undefined, id);
    await first;
    applied.length = 0;

    send(server, id);
    if (logged !== 'state refused' && logged !== 'transactions refused') server.announceTournament(id);
    if (logged === 'main config refused') server.disconnectAll();
    await vi.waitFor(() => expect(errors.some((args) => String(args[0]).includes(logged))).toBe(true), { timeout: 10_000 });
    expect(applied).toEqual([]);
  });

  it('answers an editor and a transaction request as the partner path cannot', () => {
    expect(() => adapter.registerEditor()).toThrow('Editors are not supported by this adapter');
    expect(() => adapter.requestTransactionsSince()).toThrow('Method not implemented.');
  });
});
