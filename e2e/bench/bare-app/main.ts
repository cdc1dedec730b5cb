// The bare framework page the screen benchmarks set their figures against: one standalone
// component with signals and none of the application's code. It reads the same records as the
// screen does (a fetched transaction log, or its own indexed database) and draws as many rows.
import { ChangeDetectionStrategy, Component, computed, provideZonelessChangeDetection, signal } from '@angular/core';
import { bootstrapApplication } from '@angular/platform-browser';

const DATABASE = 'bare-floor';

type BareRecord = Record<string, unknown>;

interface BareRow {
  readonly key: string;
  readonly cells: readonly string[];
}

function request<T>(make: () => IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    const pending = make();
    pending.onsuccess = () => resolve(pending.result);
    pending.onerror = () => reject(pending.error);
  });
}

function openDatabase(): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const opening = indexedDB.open(DATABASE, 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore('records', { autoIncrement: true });
    opening.onsuccess = () => resolve(opening.result);
    opening.onerror = () => reject(opening.error);
  });
}

async function fetchedRecords(): Promise<BareRecord[]> {
  return JSON.parse(await (await fetch('/records')).text()) as BareRecord[];
}

async function storedRecords(): Promise<BareRecord[]> {
  const database = await openDatabase();
  return request(() => database.transaction('records').objectStore('records').getAll() as IDBRequest<BareRecord[]>);
}

/** Replaces the database's records by the served ones, ahead of the measured runs. */
async function storeRecords(): Promise<void> {
  const records = await fetchedRecords();
  const database = await openDatabase();
  const transaction = database.transaction('records', 'readwrite');
  const store = transaction.objectStore('records');
  store.clear();
  for (const record of records) store.add(record);
  await new Promise((resolve, reject) => {
    transaction.oncomplete = resolve;
    transaction.onerror = () => reject(transaction.error);
  });
}

function rowsOf(records: readonly BareRecord[], tables: readonly number[]): BareRow[][] {
  let at = 0;
  return tables.map((count, table) =>
    Array.from({ length: count }, (_, row) => {
      const record = records.length ? records[at++ % records.length]! : {};
      const name = String(record['_id'] ?? record['name'] ?? row);
      // A member as a cell: a transaction may be large, and its text per row would be work no screen does.
      return { key: `${table}-${row}`, cells: [String(row + 1), name, String(record['number'] ?? record['startTime'] ?? '')] };
    }),
  );
}

@Component({
  selector: 'bare-page',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @for (table of tables(); track $index) {
      <div class="bare-table">
        @for (row of table; track row.key) {
          <div class="bare-row">
            @for (cell of row.cells; track $index) {
              <span>{{ cell }}</span>
            }
          </div>
        }
      </div>
    }
    @if (stored()) {
      <p class="bare-stored">stored</p>
    }
    @if (ready()) {
      <p class="bare-ready">started</p>
    }
    @if (drawn()) {
      <p class="bare-drawn">{{ count() }} rows</p>
    }
  `,
  styles: `
    .bare-row { display: flex; gap: 8px; height: 36px; align-items: center; border-bottom: 1px solid #ddd; font: 14px sans-serif; }
  `,
})
export class BarePage {
  protected readonly tables = signal<BareRow[][]>([]);
  protected readonly stored = signal(false);
  protected readonly drawn = signal(false);
  protected readonly ready = signal(false);
  protected readonly count = computed(() => this.tables().reduce((sum, rows) => sum + rows.length, 0));

  constructor() {
    const params = new URLSearchParams(location.search);
    if (params.get('store')) {
      void storeRecords().then(() => this.stored.set(true));
      return;
    }
    if (params.get('started')) {
      // Started and idle: the page reads and draws on its own navigation, as an application does
      // when a link inside it is followed.
      addEventListener('popstate', () => this.show(new URLSearchParams(location.search)));
      this.ready.set(true);
      return;
    }
    this.show(params);
  }

  private show(params: URLSearchParams): void {
    const tables = (params.get('tables') ?? '').split(',').filter(Boolean).map(Number);
    const source = params.get('source');
    const read = source === 'fetch' ? fetchedRecords() : source === 'indexeddb' ? storedRecords() : Promise.resolve([]);
    void read.then((records) => {
      this.tables.set(rowsOf(records, tables));
      this.drawn.set(true);
    });
  }
}

bootstrapApplication(BarePage, { providers: [provideZonelessChangeDetection()] }).catch((error: unknown) => console.error(error));
