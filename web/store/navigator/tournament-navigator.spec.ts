import type { Tournament, TournamentState } from '../records/entities';
import { TournamentNavigator, type DisciplineView, type NavigatorRouter } from './tournament-navigator';

const TID = 'pel:T1';

function navigatorFor(state: string, wizzard?: string) {
  const tournament = { _id: TID, state: state as TournamentState, wizzard } as Tournament;
  const router: NavigatorRouter = { navigateByUrl: vi.fn(async () => true) };
  const wizzards = { getSettingsUrl: vi.fn((name: string) => (name === 'gnvb-challenger' ? 'wizard/gnvb-challenger/settings' : undefined)) };
  const navigator = new TournamentNavigator(TID, { tournamentById: () => tournament }, router, wizzards);
  const visited = () => vi.mocked(router.navigateByUrl).mock.calls.map(([url, extras]) => ({ url, extras }));
  return { navigator, visited };
}

describe('TournamentNavigator', () => {
  it.each([
    ['planned', false, `/${TID}/settings`],
    ['check-in', false, `/${TID}/entries/check-in`],
    ['pre-registration', false, `/${TID}/entries/pre-registration`],
    ['running', true, `/${TID}/active`],
    ['ready', true, `/${TID}/active`],
    ['running', false, `/${TID}/d1/s1/main`],
    ['finished', true, `/${TID}/d1/s1/main`],
    ['cancelled', false, `/${TID}/d1/s1/main`],
  ])('toTournament in %s (initial %s) goes to %s, replacing the history entry', async (state, initial, url) => {
    const { navigator, visited } = navigatorFor(state);
    await navigator.toTournament('d1', 's1', { initial });
    expect(visited()).toEqual([{ url, extras: { replaceUrl: true } }]);
  });

  it('does not move for a state it does not know, and says so on the console', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { navigator, visited } = navigatorFor('archived');
    expect(await navigator.toTournament('d1', 's1')).toBe(false);
    expect(visited()).toEqual([]);
    expect(error).toHaveBeenCalledWith('Unreachable case: "archived"');
    error.mockRestore();
  });

  it('warns and moves nowhere for a tournament that is not there, or a main view without a stage', async () => {
    const router: NavigatorRouter = { navigateByUrl: vi.fn(async () => true) };
    const missing = () => {
      throw new Error('Tournament not found (undefined)');
    };
    const navigator = new TournamentNavigator(TID, { tournamentById: missing }, router, { getSettingsUrl: () => undefined });
    expect(await navigator.toTournament()).toBe(false);
    expect(await navigatorFor('running').navigator.toTournament()).toBe(false);
    expect(router.navigateByUrl).not.toHaveBeenCalled();
  });

  it.each([
    [undefined, `/${TID}/settings`],
    ['gnvb-challenger', `/${TID}/wizard/gnvb-challenger/settings`],
    ['other-wizard', `/${TID}/settings`],
  ])('getSettingsUrl with the wizard %s is %s', (wizzard, url) => {
    expect(navigatorFor('planned', wizzard).navigator.getSettingsUrl()).toBe(url);
    expect(navigatorFor('planned').navigator.getSettingsUrl({ _id: TID, wizzard })).toBe(url);
  });

  it('opens the settings of the wizard a tournament was made with', async () => {
    const wizard = navigatorFor('planned', 'gnvb-challenger');
    await wizard.navigator.toTournament('d1', 's1');
    await wizard.navigator.toAllSettings();
    expect(wizard.visited().map((v) => v.url)).toEqual([`/${TID}/wizard/gnvb-challenger/settings`, `/${TID}/settings`]);
    const unknown = navigatorFor('planned', 'other-wizard');
    await unknown.navigator.toSettings();
    expect(unknown.visited().map((v) => v.url)).toEqual([`/${TID}/settings`]);
  });

  it('offers the fixed screens and the discipline views', async () => {
    const { navigator, visited } = navigatorFor('pre-registration');
    await navigator.toEntries();
    await navigator.toCourts();
    await navigator.toMessages();
    await navigator.toScreens();
    await navigator.toCreateElimination('d1', 's1');
    await navigator.toCreatePoules('d1', 's1');
    for (const view of ['main', 'edit-groups', 'create-elimination', 'create-poules'] as const) await navigator.toDisciplineView('d1', 's1', view);
    expect(visited().map((v) => v.url.slice(TID.length + 2))).toEqual([
      'entries/pre-registration',
      'courts',
      'messages',
      'displays',
      'd1/s1/create-elimination',
      'd1/s1/create-poules',
      'd1/s1/main',
      'd1/s1/edit-groups',
      'd1/s1/create-elimination',
      'd1/s1/create-poules',
    ]);
    expect(() => navigator.toDisciplineView('d1', 's1', 'bracket' as DisciplineView)).toThrow('Unreachable case: "bracket"');
    const checkIn = navigatorFor('running');
    await checkIn.navigator.toEntries();
    expect(checkIn.visited()[0]!.url).toBe(`/${TID}/entries/check-in`);
  });
});
