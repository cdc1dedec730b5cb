// This module is part of the start's first code (see `election-start.ts`): it imports no library,
// so the election can begin before the framework's code has arrived.

export type TabElectionMessageType = 'election' | 'vote' | 'heartbeat' | 'main_closed' | 'keepalive';

export interface TabElectionMessage {
  type: TabElectionMessageType;
  id: number;
}

/** true: this tab is main; false: another tab is; undefined: an election runs or has not begun. */
export type MainTabState = boolean | undefined;

export const TAB_CHANNEL_NAME = 'tab-main-channel';
export const TAB_ID_KEY = 'pel-tab-id';
export const TAB_COUNTER_KEY = 'pel-main-tab-global-counter';
export const ELECTION_TIMEOUT = 500;
export const KEEP_ALIVE_INTERVAL = 1_000;
const HEARTBEAT_WATCHDOG = 2 * KEEP_ALIVE_INTERVAL;
/** The shared lock every running election holds; the browser drops it with the page, however that ends. */
export const ELECTORATE_LOCK = 'pel-tab-electorate';

export interface ElectionChannel {
  postMessage(message: TabElectionMessage): void;
  close(): void;
  onmessage: ((event: MessageEvent<TabElectionMessage>) => void) | null;
}

type Storage = Pick<globalThis.Storage, 'getItem' | 'setItem'>;

/** What the election needs of the page's lock manager: to hold a lock and to see who holds one. */
export interface ElectionLocks {
  request(name: string, options: { mode: 'shared' }, callback: () => Promise<void>): Promise<unknown>;
  query(): Promise<{ held?: readonly { name?: string }[] }>;
}

/** What the election needs of the page; the browser's own objects in production. */
export interface TabElectionEnvironment {
  sessionStorage: Storage;
  localStorage: Storage;
  openChannel(name: string): ElectionChannel;
  /** The page (visibility changes, `hidden`). */
  document: Pick<Document, 'hidden' | 'addEventListener' | 'removeEventListener'>;
  /** The window (page unload). */
  window: Pick<Window, 'addEventListener' | 'removeEventListener'>;
  log: { debug(...args: unknown[]): void; warn(...args: unknown[]): void };
  /** Called when this tab learns that another tab is main. */
  onNotMain(): void;
  /** The page's lock manager, where the browser has one. */
  locks?: ElectionLocks;
}

export function browserElectionEnvironment(
  log: TabElectionEnvironment['log'],
  onNotMain: () => void,
): TabElectionEnvironment {
  return {
    sessionStorage: globalThis.sessionStorage,
    localStorage: globalThis.localStorage,
    openChannel: (name) => new BroadcastChannel(name) as ElectionChannel,
    document: globalThis.document,
    window: globalThis.window,
    log,
    onNotMain,
    locks: globalThis.navigator?.locks,
  };
}

/** A value with listeners told of each value set, the current one first (as a behaviour subject). */
export class ElectionState<T> {
  private readonly listeners = new Set<(value: T) => void>();

  constructor(private current: T) {}

  get value(): T {
    return this.current;
  }

  next(value: T): void {
    this.current = value;
    for (const listener of [...this.listeners]) listener(value);
  }

  /** The first value, the current one included, that passes the test. */
  first<S extends T>(test: (value: T) => value is S): Promise<S> {
    const current = this.current;
    if (test(current)) return Promise.resolve(current);
    return new Promise((resolve) => {
      const stop = this.listen((value) => {
        if (!test(value)) return;
        stop();
        resolve(value);
      });
    });
  }

  /** Tells the listener the current value at once, then every new one; the answer stops it. */
  listen(listener: (value: T) => void): () => void {
    this.listeners.add(listener);
    listener(this.current);
    return () => this.listeners.delete(listener);
  }
}

/**
 * Elects one main tab among the tabs of this origin: the lowest tab id that answers within
 * ELECTION_TIMEOUT wins. Tabs share one local database and one sync connection, so only the
 * main tab may work on tournaments.
 */
export class TabElection {
  readonly state = new ElectionState<MainTabState>(undefined);

  private tabId: number;
  private running = false;
  private lowestIdSeen = Number.MAX_SAFE_INTEGER;
  private isVisible = false;
  private channel: ElectionChannel | undefined;
  private electionTimeout: ReturnType<typeof setTimeout> | undefined;
  private heartbeatWatchdog: ReturnType<typeof setTimeout> | undefined;
  private heartbeatSender: ReturnType<typeof setInterval> | undefined;
  private keepAliveSender: ReturnType<typeof setInterval> | undefined;
  private stopAnnouncing: (() => void) | undefined;
  private leaveElectorate: (() => void) | undefined;
  /** Counts the starts, so that a lock granted to an earlier run decides nothing. */
  private runs = 0;
  private heardOthers = false;

  private readonly onUnload = () => this.unload();
  private readonly onVisibilityChange = () => this.followVisibility();

  constructor(private readonly env: TabElectionEnvironment) {
    const stored = Number(env.sessionStorage.getItem(TAB_ID_KEY));
    this.tabId = Number.isInteger(stored) && stored > 0 ? stored : this.drawTabId();
  }

  get id(): number {
    return this.tabId;
  }

  get isRunning(): boolean {
    return this.running;
  }

  /** Starts the election when it is not running; resolves with the first decided state. */
  isMainTab(): Promise<boolean> {
    this.start();
    return this.state.first((state): state is boolean => state !== undefined);
  }

  start(): void {
    if (this.running) return;
    this.running = true;
    this.runs++;
    this.heardOthers = false;
    this.lowestIdSeen = this.tabId;
    this.channel = this.env.openChannel(TAB_CHANNEL_NAME);
    this.channel.onmessage = (event) => this.receive(event.data);
    this.env.window.addEventListener('beforeunload', this.onUnload);
    this.beginElection();
    this.env.document.addEventListener('visibilitychange', this.onVisibilityChange);
    this.followVisibility();
    this.stopAnnouncing = this.state.listen((state) => this.announce(state));
    this.joinElectorate();
  }

  /** The state keeps its last value until the next start. */
  stop(): void {
    if (!this.running) return;
    this.running = false;
    this.channel?.close();
    this.channel = undefined;
    clearTimeout(this.electionTimeout);
    clearTimeout(this.heartbeatWatchdog);
    this.stopSenders();
    this.stopAnnouncing?.();
    this.leaveElectorate?.();
    this.leaveElectorate = undefined;
    this.env.window.removeEventListener('beforeunload', this.onUnload);
    this.env.document.removeEventListener('visibilitychange', this.onVisibilityChange);
  }

  /**
   * Holds the electorate's lock while the election runs. A tab that then finds no other holder is the
   * only one that could answer its election, so it is main at once instead of when the timeout
   * fires; the timeout still runs and decides as it always does, which corrects this forecast
   * should a tab of a build without the lock have answered.
   */
  private joinElectorate(): void {
    const locks = this.env.locks;
    if (!locks) return;
    const run = this.runs;
    const held = new Promise<void>((release) => (this.leaveElectorate = release));
    locks
      .request(ELECTORATE_LOCK, { mode: 'shared' }, async () => {
        const { held: holders = [] } = await locks.query();
        const alone = holders.filter((lock) => lock.name === ELECTORATE_LOCK).length === 1;
        if (alone && run === this.runs && this.running && !this.heardOthers && this.state.value === undefined) this.state.next(true);
        return held;
      })
      .catch((error: unknown) => this.env.log.debug('The election runs without its lock: ', error));
  }

  private drawTabId(): number {
    const last = Number(this.env.localStorage.getItem(TAB_COUNTER_KEY)) || 0;
    const id = last + 1;
    this.env.localStorage.setItem(TAB_COUNTER_KEY, String(id));
    this.env.sessionStorage.setItem(TAB_ID_KEY, String(id));
    return id;
  }

  private announce(state: MainTabState): void {
    if (state === true) {
      this.env.log.debug('I am the main tab: ', state);
      clearTimeout(this.heartbeatWatchdog);
    } else if (state === false) {
      this.env.log.warn('I am not the main tab: ', state);
      this.env.onNotMain();
    } else {
      clearTimeout(this.heartbeatWatchdog);
    }
  }

  private send(type: TabElectionMessageType): void {
    this.channel?.postMessage({ type, id: this.tabId });
  }

  private beginElection(): void {
    this.lowestIdSeen = this.tabId;
    this.state.next(undefined);
    this.send('election');
    this.armElectionTimeout();
  }

  private armElectionTimeout(): void {
    this.state.next(undefined);
    clearTimeout(this.electionTimeout);
    this.electionTimeout = setTimeout(() => {
      const main = this.tabId <= this.lowestIdSeen;
      // A forecast the timeout confirms is not announced twice.
      if (main !== this.state.value) this.state.next(main);
    }, ELECTION_TIMEOUT);
  }

  private receive(message: TabElectionMessage): void {
    this.heardOthers = true;
    // A tab never hears itself, so its own id means a second tab holds it: a copied session
    // storage or two tabs that drew from the counter at once. Two tabs with one id would both
    // become main, so this one draws a new id and starts over.
    if (message.id === this.tabId) {
      this.tabId = this.drawTabId();
      this.beginElection();
      return;
    }
    switch (message.type) {
      case 'election':
        return this.receiveElection(message.id);
      case 'vote':
        this.lowestIdSeen = Math.min(this.lowestIdSeen, message.id);
        return;
      case 'heartbeat':
        return this.receiveHeartbeat(message.id);
      case 'keepalive':
        if (this.state.value === true) this.send('heartbeat');
        return;
      case 'main_closed':
        return this.beginElection();
    }
  }

  private receiveElection(starterId: number): void {
    clearTimeout(this.electionTimeout);
    this.lowestIdSeen = this.tabId;
    if (this.tabId > starterId) {
      this.state.next(false);
      return;
    }
    this.armElectionTimeout();
    this.send('vote');
  }

  private receiveHeartbeat(senderId: number): void {
    if (senderId > this.tabId) this.beginElection();
    clearTimeout(this.heartbeatWatchdog);
    this.heartbeatWatchdog = setTimeout(() => {
      this.env.log.debug('Did not receive heartbeat, starting election');
      this.beginElection();
    }, HEARTBEAT_WATCHDOG);
  }

  private followVisibility(): void {
    this.isVisible = !this.env.document.hidden;
    if (!this.isVisible) this.stopSenders();
    else if (this.state.value === true) this.startSender('heartbeat');
    else this.startSender('keepalive');
  }

  /** Heartbeats and keep-alives exclude each other, and a hidden page sends neither. */
  private startSender(type: 'heartbeat' | 'keepalive'): void {
    this.stopSenders();
    const sender = setInterval(() => this.send(type), KEEP_ALIVE_INTERVAL);
    if (type === 'heartbeat') this.heartbeatSender = sender;
    else this.keepAliveSender = sender;
  }

  private stopSenders(): void {
    clearInterval(this.heartbeatSender);
    clearInterval(this.keepAliveSender);
    this.heartbeatSender = this.keepAliveSender = undefined;
  }

  private unload(): void {
    if (this.state.value === true) this.send('main_closed');
    this.stop();
  }
}
