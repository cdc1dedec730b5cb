import { IDBFactory, IDBKeyRange } from 'fake-indexeddb';
import { ErrorHandler } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { provideTranslateService } from '@ngx-translate/core';
import { BehaviorSubject } from 'rxjs';

import { TOURNAMENT_ENGINE } from '../../shell/engine';
import { TournamentDbService } from '../../store/event-log';
import { createTransactionRecord, type StoredTransaction } from '../../store/transactions/transaction';
import { SyncState } from '../full-sync/sync-state';
import { ConflictResulutionDialogComponent } from './conflict-resolution-dialog.component';
import type { ConflictResolutionResult } from './conflict-resolution';

let databases = 0;

async function openDialog(fork: boolean) {
  const db = new TournamentDbService({ sport: 'petanque', user$: new BehaviorSubject({ _id: `dialog-${++databases}` }), clock: { now: () => 1 }, machineId: () => 'm', indexedDb: { indexedDB: new IDBFactory(), IDBKeyRange } });
  const append = async (after: StoredTransaction | undefined) =>
    (await db.saveTournament('t', [createTransactionRecord('t', Date.now(), [{ change: 'ADD_COURTS', courts: [] } as never], 'ADD_COURTS', after?.number, after?.internalId)]))[0]!;
  const chain: StoredTransaction[] = [];
  if (fork) {
    for (let i = 0; i < 3; i++) chain.push(await append(chain.at(-1)));
    chain.push(await append(chain[2]), await append(chain[2]));
  }
  const closed: ConflictResolutionResult[] = [];
  const errors: unknown[] = [];
  const dialogRef = { disableClose: false, close: (result: ConflictResolutionResult) => closed.push(result) };
  TestBed.configureTestingModule({
    // A failed click goes to the application's error handler, as in the application.
    rethrowApplicationErrors: false,
    providers: [
      provideTranslateService(),
      { provide: TOURNAMENT_ENGINE, useValue: { db } },
      { provide: MatDialogRef, useValue: dialogRef },
      { provide: MAT_DIALOG_DATA, useValue: { tournamentId: 't', errorDetail: 'TRANSACTION-BASED-ON-INVALID-TRANSACTION' } },
      { provide: ErrorHandler, useValue: { handleError: (error: unknown) => errors.push(error) } },
    ],
  });
  const fixture = TestBed.createComponent(ConflictResulutionDialogComponent);
  const synced: string[] = [];
  TestBed.inject(SyncState).triggerFullTournamentSync$.subscribe((id) => synced.push(id));
  const settle = async () => {
    await new Promise((resolve) => setTimeout(resolve, 50));
    await fixture.whenStable();
  };
  await settle();
  const element = fixture.nativeElement as HTMLElement;
  const node = (transaction: StoredTransaction) =>
    element.querySelector(`[data-transaction-id="${transaction.internalId}"] circle`) as SVGCircleElement;
  const resolveButton = () => element.querySelectorAll('pel-button button')[1] as HTMLButtonElement;
  return { db, chain, fixture, element, closed, errors, synced, dialogRef, settle, node, resolveButton, append };
}

describe('ConflictResulutionDialogComponent', () => {
  it('keeps the clicked branch, soft-deletes the other and closes with the kept ones in chain order', async () => {
    const { db, chain, closed, synced, dialogRef, settle, node, resolveButton } = await openDialog(true);
    expect(dialogRef.disableClose).toBe(true);
    expect(resolveButton().disabled).toBe(true);
    node(chain[4]!).dispatchEvent(new MouseEvent('click', { bubbles: true }));
    await settle();
    expect(resolveButton().disabled).toBe(false);
    resolveButton().click();
    // Resolving writes to the database several times: on a busy machine that takes longer than one settle.
    await vi.waitFor(() => expect(closed).toHaveLength(1), { timeout: 10_000, interval: 50 });
    const kept = [...chain.slice(0, 3), chain[4]!].map((transaction) => transaction.internalId);
    expect(closed).toEqual([{ action: 'resolved', transactions: expect.any(Array) }]);
    expect((closed[0] as { transactions: StoredTransaction[] }).transactions.map((transaction) => transaction.internalId)).toEqual(kept);
    expect((await db.getTransactions('t')).map((transaction) => transaction.internalId)).toEqual(kept);
    expect(synced).toEqual(['t']);
  });

  it('keeps the chosen path when transactions arrive while it is open; resolving then drops them with the other path', async () => {
    const { db, chain, closed, settle, node, resolveButton, append, element } = await openDialog(true);
    node(chain[3]!).dispatchEvent(new MouseEvent('click', { bubbles: true }));
    await settle();
    const arrived = await append(chain[4]);
    await settle();
    expect(element.querySelector(`[data-transaction-id="${arrived.internalId}"]`)).not.toBeNull();
    expect(node(chain[3]!).classList.contains('selected')).toBe(true);
    expect(resolveButton().disabled).toBe(false);
    resolveButton().click();
    await vi.waitFor(() => expect(closed).toHaveLength(1), { timeout: 10_000, interval: 50 });
    const live = (await db.getTransactions('t')).map((transaction) => transaction.internalId);
    expect(live).toEqual(chain.slice(0, 4).map((transaction) => transaction.internalId));
  });

  it('keeps the previous choice after a click on a transaction before the fork', async () => {
    const { chain, errors, settle, node, resolveButton } = await openDialog(true);
    node(chain[4]!).dispatchEvent(new MouseEvent('click', { bubbles: true }));
    await settle();
    node(chain[2]!).dispatchEvent(new MouseEvent('click', { bubbles: true }));
    await settle();
    expect(errors).toEqual([expect.objectContaining({ message: 'Branch has multiple children' })]);
    expect(resolveButton().disabled).toBe(false);
    expect(node(chain[4]!).classList.contains('selected')).toBe(true);
  });

  it('shows no graph for a tournament without transactions; only Cancel is of use', async () => {
    const { element, closed, resolveButton } = await openDialog(false);
    expect(element.querySelector('app-transaction-timeline')).toBeNull();
    expect(resolveButton().disabled).toBe(true);
    (element.querySelectorAll('pel-button button')[0] as HTMLButtonElement).click();
    expect(closed).toEqual([{ action: 'cancel' }]);
  });
});
