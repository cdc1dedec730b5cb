import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideTranslateService } from '@ngx-translate/core';
import { BehaviorSubject, filter, map, Subject } from 'rxjs';

import { editionDisplayConfig } from './config/edition-display-configs';
import { BroadcastChannelAdapter } from './channel/broadcast-channel-adapter';
import { BroadcastChannelService } from './channel/broadcast-channel.service';
import { DisplayChannelMessage as M, type DisplayChannelEnvelope, type MainConfig } from './channel/display-channel-messages';
import { DisplayTournamentService } from './copy/display-tournament.service';
import type { DisplayDataSource } from './channel/display-data-source';
import { SyncApiService } from './channel/sync-api.service';
import { ProDisplayService } from './pro-display/pro-display.service';
import { DisplayConfigService } from '../shell/startup';
import { ResultPageService } from '../sync/account/result-page/result-page.service';
import { USER_DB_SERVICE } from '../sync/user-documents/provide-user-documents';
import { UserTextWidgetComponent } from './widgets/media/user-text-widget.component';

/** The channel as one window sees it: what it posts, and messages arriving from other windows. */
class ChannelStandIn {
  readonly posted: DisplayChannelEnvelope[] = [];
  readonly incoming = new Subject<DisplayChannelEnvelope>();
  listenToMessage(name: M) {
    return this.incoming.pipe(
      filter((envelope) => envelope.name === name),
      map((envelope) => envelope.data),
    );
  }
  emitMessage(name: M, data: unknown) {
    this.posted.push({ name, data } as DisplayChannelEnvelope);
  }
  arrive(name: M, data: unknown) {
    this.incoming.next({ name, data } as DisplayChannelEnvelope);
  }
  postedOf(name: M) {
    return this.posted.filter((envelope) => envelope.name === name).map((envelope) => envelope.data);
  }
}

const config = editionDisplayConfig('petanque');
const state = (screenId: string) => ({ screenId, themeId: 'dark', displayWidgetControlValues: {} });
const mainConfig = (displayId?: string): MainConfig => ({
  displayConfig: config,
  state: state('1'),
  generalConfig: { resultPageUrl: '' },
  ...(displayId ? { displayId } : {}),
});

function setUp() {
  const channel = new ChannelStandIn();
  const saved: unknown[] = [];
  TestBed.configureTestingModule({
    providers: [
      provideTranslateService(),
      { provide: BroadcastChannelService, useValue: channel },
      {
        provide: USER_DB_SERVICE,
        useValue: { displayConfig$: new BehaviorSubject(config), displayConfig: signal(config), saveDisplayConfig: async (c: unknown) => void saved.push(c) },
      },
      { provide: ResultPageService, useValue: { publicAddress: signal('http://127.0.0.1/live/bo_club') } },
    ],
  });
  return { channel, saved };
}

describe('display channel', () => {
  it('a display takes main configurations addressed to it or to all, and every options change for all', () => {
    const { channel } = setUp();
    const adapter = TestBed.inject(BroadcastChannelAdapter);
    const configs: MainConfig[] = [];
    const states: string[] = [];
    adapter.onMainConfigUpdate.subscribe((c) => configs.push(c));
    adapter.onStateUpdate.subscribe((s) => states.push(s.screenId));
    adapter.init();
    adapter.registerDisplay('one', undefined, undefined);
    expect(channel.postedOf(M.DisplayHello)).toEqual([{ displayId: 'one' }]);

    channel.arrive(M.MasterSetMainConfig, mainConfig('two'));
    channel.arrive(M.MasterSetMainConfig, mainConfig('one'));
    channel.arrive(M.MasterSetMainConfig, mainConfig());
    channel.arrive(M.MasterOptionsChange, { displayId: null, state: state('check-in') });
    channel.arrive(M.MasterOptionsChange, { displayId: 'two', state: state('1') });
    channel.arrive(M.MasterOptionsChange, { displayId: null });
    expect(configs.map((c) => c.displayId)).toEqual(['one', undefined]);
    expect(states).toEqual(['check-in']);

    adapter.unregisterDisplay('one');
    channel.arrive(M.MasterSetMainConfig, mainConfig());
    expect(configs.length).toBe(2);
    expect(channel.postedOf(M.DisplayBye)).toEqual([{ displayId: 'one' }]);
  });

  it('an editor takes only the main configuration addressed to it and no options change', () => {
    const { channel } = setUp();
    const adapter = TestBed.inject(BroadcastChannelAdapter);
    const received: unknown[] = [];
    adapter.onMainConfigUpdate.subscribe((c) => received.push(c.displayId));
    adapter.onStateUpdate.subscribe((s) => received.push(s));
    expect(() => adapter.registerEditor('ed')).toThrow(/init\(\) first/);
    adapter.init();
    adapter.registerEditor('ed');
    channel.arrive(M.MasterSetMainConfig, mainConfig());
    channel.arrive(M.MasterSetMainConfig, mainConfig('ed'));
    channel.arrive(M.MasterOptionsChange, { displayId: null, state: state('x') });
    expect(received).toEqual(['ed']);
  });
});

describe('SyncApiService', () => {
  it('a display whose copy falls out of step asks once for a new dump, and again after one arrived', async () => {
    const transactions = new Subject<never[]>();
    const dumps = new Subject<unknown>();
    const requests: string[] = [];
    const source = {
      onFullTournamentUpdate: dumps,
      onTransactionUpdate: transactions,
      onTournamentClosed: new Subject(),
      onStateUpdate: new Subject(),
      onMainConfigUpdate: new Subject(),
      onRequestState: new Subject(),
      init: () => undefined,
      registerDisplay: () => undefined,
      requestTournamentFullTournament: (displayId: string, tournamentId: string) => requests.push(`${displayId}:${tournamentId}`),
    } as unknown as DisplayDataSource;
    const copy = {
      currentTournamentId$: new BehaviorSubject('pel:t'),
      handleNewTransactions: () => Promise.reject(new Error('Transaction 5 is not the next transaction. Last transaction number was 3')),
      loadDump: () => undefined,
    };
    TestBed.configureTestingModule({
      providers: [
        SyncApiService,
        { provide: DisplayTournamentService, useValue: copy },
        { provide: DisplayConfigService, useValue: { getDisplayConfig: () => config } },
      ],
    });
    const hub = TestBed.inject(SyncApiService);
    hub.init(source);
    const replayed = async () => {
      transactions.next([]);
      await new Promise((resolve) => setTimeout(resolve));
    };

    await replayed();
    await replayed();
    expect(requests).toEqual([`${hub.displayId}:pel:t`]);
    dumps.next({});
    await replayed();
    expect(requests).toHaveLength(2);
  });
});

describe('ProDisplayService', () => {
  it('answers a hello with the display\'s own or the global state, and the remote control updates the records', () => {
    const { channel } = setUp();
    const service = TestBed.inject(ProDisplayService);
    // Created: the configuration goes out to every display at once, with the result-page address.
    expect(channel.postedOf(M.MasterSetMainConfig)).toEqual([
      { displayConfig: config, state: service.globalState, generalConfig: { resultPageUrl: 'http://127.0.0.1/live/bo_club' } },
    ]);

    channel.arrive(M.DisplayHello, { displayId: 'plain' });
    channel.arrive(M.DisplayHello, { displayId: 'own', state: state('check-in') });
    const answers = channel.postedOf(M.MasterSetMainConfig).slice(1) as MainConfig[];
    expect(answers.map((a) => [a.displayId, a.state.screenId])).toEqual([['plain', 'default'], ['own', 'check-in']]);

    service.sendOptionsUpdate('own', '1', 'light', {});
    expect(service.knownDisplays().get('own')!.state.screenId).toBe('1');
    expect(service.knownDisplays().get('plain')!.state.screenId).toBe('default');
    service.sendOptionsUpdate(null, 'check-in', 'dark', { _global: { globalUserText: 'hi' } });
    expect([...service.knownDisplays().values()].map((d) => d.state.screenId)).toEqual(['check-in', 'check-in']);
    expect(service.globalState.screenId).toBe('check-in');

    channel.arrive(M.DisplayBye, { displayId: 'plain' });
    expect([...service.knownDisplays().keys()]).toEqual(['own']);
  });

  it('stores an editor\'s configuration only when it is sound, and tells the editors why it refused one', async () => {
    const { channel, saved } = setUp();
    TestBed.inject(ProDisplayService);
    channel.arrive(M.EditorUpdateDisplayConfig, { ...config, screens: 'x' });
    channel.arrive(M.EditorUpdateDisplayConfig, { ...config, _id: 'display-config' });
    await Promise.resolve();
    await Promise.resolve();
    expect(saved).toEqual([{ ...config, _id: 'display-config' }]);
    expect(channel.postedOf(M.MasterRefusedDisplayConfig)).toEqual([{ reason: 'Invalid display configuration: screens must be a list' }]);
  });
});

describe('the user text widget', () => {
  it('renders the remote message without raw HTML or script links', async () => {
    setUp();
    const fixture = TestBed.createComponent(UserTextWidgetComponent);
    fixture.componentRef.setInput('config', { _id: 'u', type: 'user-text', x: 0, y: 0, cols: 1, rows: 1, options: {} });
    fixture.componentRef.setInput('displayWidgetControlValues', {
      _global: { globalUserText: '**Final** <img src=x onerror=alert(1)>\n[go](javascript:alert(1))' },
    });
    fixture.detectChanges();
    await fixture.whenStable();
    const html = (fixture.nativeElement as HTMLElement).querySelector('.user-text')!.innerHTML;
    expect(html).toContain('<strong>Final</strong>');
    expect(html).not.toContain('<img');
    expect(html).not.toContain('javascript');
    expect(html).toContain('<br>');
  });
});

describe('the result-page QR code', () => {
  it('draws the address, and nothing without one', async () => {
    setUp();
    const { ResultPageQrCodeWidgetComponent } = await import('./widgets/media/qr-code-widgets.component');
    const fixture = TestBed.createComponent(ResultPageQrCodeWidgetComponent);
    fixture.componentRef.setInput('config', { _id: 'q', type: 'result-page-qr-code', x: 0, y: 0, cols: 1, rows: 1, options: {} });
    fixture.componentRef.setInput('generalConfig', { resultPageUrl: 'http://127.0.0.1/live/bo_club' });
    fixture.detectChanges();
    const code = (fixture.nativeElement as HTMLElement).querySelector('.qr-code')!;
    await vi.waitFor(() => expect(code.querySelector('svg')).not.toBeNull());
    fixture.componentRef.setInput('generalConfig', { resultPageUrl: '' });
    fixture.detectChanges();
    await vi.waitFor(() => expect(code.innerHTML).toBe(''));
  });
});
