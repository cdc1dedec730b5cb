import {
  ELECTORATE_LOCK,
  TabElection,
  type ElectionChannel,
  type ElectionLocks,
  type TabElectionEnvironment,
  type TabElectionMessage,
} from './tab-election';

/** Broadcast channels of one origin: a message reaches every other open channel, a moment later. */
class ChannelHub {
  private readonly open = new Set<ElectionChannel>();
  readonly sent: TabElectionMessage[] = [];

  openChannel(): ElectionChannel {
    const hub = this;
    const channel: ElectionChannel = {
      onmessage: null,
      postMessage(message) {
        hub.sent.push(message);
        for (const other of hub.open) {
          if (other !== channel) setTimeout(() => hub.open.has(other) && other.onmessage?.({ data: message } as MessageEvent), 0);
        }
      },
      close: () => this.open.delete(channel),
    };
    this.open.add(channel);
    return channel;
  }
}

/** The origin's lock manager: shared locks held until their callback's promise settles. */
class LockHub implements ElectionLocks {
  private readonly held: { name: string }[] = [];

  async request(name: string, _options: { mode: 'shared' }, callback: () => Promise<void>): Promise<void> {
    const lock = { name };
    this.held.push(lock);
    try {
      await callback();
    } finally {
      this.held.splice(this.held.indexOf(lock), 1);
    }
  }

  async query() {
    return { held: [...this.held] };
  }

  holders(): number {
    return this.held.filter((lock) => lock.name === ELECTORATE_LOCK).length;
  }
}

class MemoryStorage {
  private readonly items = new Map<string, string>();
  getItem(key: string): string | null {
    return this.items.get(key) ?? null;
  }
  setItem(key: string, value: string): void {
    this.items.set(key, value);
  }
  copy(): MemoryStorage {
    const copy = new MemoryStorage();
    for (const [key, value] of this.items) copy.setItem(key, value);
    return copy;
  }
}

/** A page's listeners, so that tests can hide a tab or close it. */
class FakePage extends EventTarget {
  hidden = false;
}

interface Tab {
  election: TabElection;
  session: MemoryStorage;
  page: FakePage;
  notMainCalls: number;
  /** The log's "I am the main tab" lines. */
  mainAnnouncements: number;
}

interface TabOptions {
  session?: MemoryStorage;
  hidden?: boolean;
  /** The origin's lock manager; a tab without one is of a browser or build that has none. */
  locks?: LockHub;
}

function openTab(hub: ChannelHub, local: MemoryStorage, { session = new MemoryStorage(), hidden = false, locks }: TabOptions = {}): Tab {
  const page = new FakePage();
  page.hidden = hidden;
  const tab = { session, page, notMainCalls: 0, mainAnnouncements: 0 } as Tab;
  const env: TabElectionEnvironment = {
    sessionStorage: session,
    localStorage: local,
    openChannel: () => hub.openChannel(),
    document: page as unknown as TabElectionEnvironment['document'],
    window: page as unknown as TabElectionEnvironment['window'],
    log: { debug: (text: unknown) => void (text === 'I am the main tab: ' && tab.mainAnnouncements++), warn: () => {} },
    onNotMain: () => tab.notMainCalls++,
    locks,
  };
  tab.election = new TabElection(env);
  tab.election.start();
  return tab;
}

const state = (tab: Tab) => tab.election.state.value;

describe('TabElection', () => {
  let hub: ChannelHub;
  let local: MemoryStorage;

  beforeEach(() => {
    vi.useFakeTimers();
    hub = new ChannelHub();
    local = new MemoryStorage();
  });

  afterEach(() => vi.useRealTimers());

  it('makes a single tab main after the election timeout and keeps its id in the session', async () => {
    const tab = openTab(hub, local);
    const decided = tab.election.isMainTab();
    expect(state(tab)).toBeUndefined();
    await vi.advanceTimersByTimeAsync(499);
    expect(state(tab)).toBeUndefined();
    await vi.advanceTimersByTimeAsync(1);
    await expect(decided).resolves.toBe(true);
    expect(tab.session.getItem('pel-tab-id')).toBe('1');
    expect(local.getItem('pel-main-tab-global-counter')).toBe('1');
  });

  it('keeps the older tab main when a younger one opens', async () => {
    const first = openTab(hub, local);
    await vi.advanceTimersByTimeAsync(600);
    const second = openTab(hub, local);
    expect(second.election.id).toBe(2);
    await vi.advanceTimersByTimeAsync(5);
    expect([state(first), state(second)]).toEqual([undefined, undefined]);
    await vi.advanceTimersByTimeAsync(600);
    expect([state(first), state(second)]).toEqual([true, false]);
    expect(second.notMainCalls).toBeGreaterThan(0);
    // Heartbeats answer the younger tab's keep-alives, so it stays put.
    await vi.advanceTimersByTimeAsync(10_000);
    expect([state(first), state(second)]).toEqual([true, false]);
  });

  it('hands over to a waiting tab when the main tab closes, and back when it is reloaded', async () => {
    const first = openTab(hub, local);
    await vi.advanceTimersByTimeAsync(600);
    const second = openTab(hub, local);
    await vi.advanceTimersByTimeAsync(600);

    first.page.dispatchEvent(new Event('beforeunload'));
    expect(hub.sent.at(-1)).toEqual({ type: 'main_closed', id: 1 });
    expect(first.election.isRunning).toBe(false);
    await vi.advanceTimersByTimeAsync(510);
    expect(state(second)).toBe(true);

    const reloaded = openTab(hub, local, { session: first.session });
    expect(reloaded.election.id).toBe(1);
    await vi.advanceTimersByTimeAsync(600);
    expect([state(reloaded), state(second)]).toEqual([true, false]);
  });

  it('elects a new main tab two seconds after the last heartbeat of a main tab that died', async () => {
    const first = openTab(hub, local);
    await vi.advanceTimersByTimeAsync(600);
    const second = openTab(hub, local);
    await vi.advanceTimersByTimeAsync(1_600);
    expect(state(second)).toBe(false);

    first.election.stop(); // gone without unloading: no main_closed
    await vi.advanceTimersByTimeAsync(1_000);
    expect(state(second)).toBe(false);
    // The last heartbeat came at most 1,000 ms before the stop; watchdog, then election timeout.
    await vi.advanceTimersByTimeAsync(1_500);
    expect(state(second)).toBe(true);
  });

  it('gives a tab that shares its id with another a new one, so that only one becomes main', async () => {
    const first = openTab(hub, local);
    await vi.advanceTimersByTimeAsync(600);
    const copy = openTab(hub, local, { session: first.session.copy() });
    await vi.advanceTimersByTimeAsync(1_200);
    expect(new Set([first.election.id, copy.election.id]).size).toBe(2);
    expect([state(first), state(copy)].filter((main) => main === true)).toHaveLength(1);
  });

  it('lets a hidden tab send nothing periodically', async () => {
    openTab(hub, local, { hidden: true });
    await vi.advanceTimersByTimeAsync(5_000);
    expect(hub.sent.map((message) => message.type)).toEqual(['election']);
  });

  it('sends heartbeats from a main tab that becomes visible, keep-alives from others', async () => {
    const first = openTab(hub, local, { hidden: true });
    await vi.advanceTimersByTimeAsync(600);
    first.page.hidden = false;
    first.page.dispatchEvent(new Event('visibilitychange'));
    hub.sent.length = 0;
    await vi.advanceTimersByTimeAsync(3_000);
    expect(hub.sent.map((message) => message.type)).toEqual(['heartbeat', 'heartbeat', 'heartbeat']);
  });

  describe('with the lock manager', () => {
    let locks: LockHub;
    beforeEach(() => (locks = new LockHub()));

    it('makes a tab that finds no other election running main at once, which the timeout confirms silently', async () => {
      const tab = openTab(hub, local, { locks });
      await vi.advanceTimersByTimeAsync(0);
      expect(state(tab)).toBe(true);
      await expect(tab.election.isMainTab()).resolves.toBe(true);
      await vi.advanceTimersByTimeAsync(600);
      expect([state(tab), tab.mainAnnouncements]).toEqual([true, 1]);
    });

    it('lets a tab wait for the timeout while another election runs, and frees the lock when it stops', async () => {
      const first = openTab(hub, local, { locks });
      await vi.advanceTimersByTimeAsync(600);
      const second = openTab(hub, local, { locks });
      await vi.advanceTimersByTimeAsync(5);
      expect(state(second)).toBeUndefined();
      await vi.advanceTimersByTimeAsync(600);
      expect([state(first), state(second)]).toEqual([true, false]);

      // The first tab shows a display now: the second is the only one left, and reloaded it is main at once.
      first.election.stop();
      second.election.stop();
      await vi.advanceTimersByTimeAsync(0);
      expect(locks.holders()).toBe(0);
      second.election.start();
      await vi.advanceTimersByTimeAsync(0);
      expect(state(second)).toBe(true);
    });

    it('makes one of two tabs that start at the same moment main', async () => {
      const tabs = [openTab(hub, local, { locks }), openTab(hub, local, { locks })];
      await vi.advanceTimersByTimeAsync(1_200);
      expect(tabs.map(state)).toEqual([true, false]);
    });

    it('takes the forecast back when an older tab without the lock answers within the timeout', async () => {
      const older = openTab(hub, local);
      await vi.advanceTimersByTimeAsync(600);
      const younger = openTab(hub, local, { locks });
      await vi.advanceTimersByTimeAsync(0);
      expect(state(younger)).toBe(true);
      // The younger tab's heartbeat, while it thought itself main, makes the older one elect again.
      await vi.advanceTimersByTimeAsync(1_200);
      expect([state(older), state(younger)]).toEqual([true, false]);
      expect(younger.notMainCalls).toBeGreaterThan(0);
    });
  });
});
