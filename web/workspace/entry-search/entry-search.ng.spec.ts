import { TestBed } from '@angular/core/testing';
import { MatDialog } from '@angular/material/dialog';
import { Subject } from 'rxjs';

import type { Entry, EntryRelation } from '../../store/records/entities';
import { shortcutLabel } from './cmd-k-button.component';
import { tournamentEntriesSource } from './tournament-entries-source';
import { TournamentSearchService } from './tournament-search.service';

describe('the entry search shortcut', () => {
  function service() {
    const closed = new Subject<void>();
    const ref = { close: vi.fn(() => closed.next()), afterClosed: () => closed };
    const open = vi.fn(() => ref);
    TestBed.configureTestingModule({ providers: [{ provide: MatDialog, useValue: { open } }] });
    return { search: TestBed.inject(TournamentSearchService), open, ref };
  }

  it.each<[string, KeyboardEventInit, boolean]>([
    ['Ctrl+K', { key: 'k', ctrlKey: true }, true],
    ['Cmd+K', { key: 'k', metaKey: true }, true],
    ['Ctrl+Shift+K', { key: 'K', ctrlKey: true, shiftKey: true }, false],
    ['K alone', { key: 'k' }, false],
  ])('%s opens the search: %s', async (_case, init, opens) => {
    const { search, open } = service();
    const event = new KeyboardEvent('keydown', { ...init, cancelable: true });
    search.onGlobalKeyDown(event);
    expect(event.defaultPrevented).toBe(opens);
    // The search's code loads with its first opening.
    if (opens) await vi.waitFor(() => expect(open).toHaveBeenCalledTimes(1), { timeout: 10_000 });
    else expect(open).not.toHaveBeenCalled();
  });

  it('a second press while the search loads opens it once; the next press closes it', async () => {
    const { search, open, ref } = service();
    const first = search.openSearch();
    const second = search.openSearch();
    await Promise.all([first, second]);
    expect(open).toHaveBeenCalledTimes(1);
    await search.openSearch();
    expect(open).toHaveBeenCalledTimes(1);
    expect(ref.close).toHaveBeenCalled();
    expect(search.dialogRef).toBeUndefined();
  });

  it.each<[string, string, string]>([
    ['macOS', 'en', '⌘K'], ['Windows', 'de', 'Strg+k'], ['Linux', 'en', 'Ctrl+k'],
  ])('reads on %s in %s: %s', (os, language, label) => {
    expect(shortcutLabel(os, language)).toBe(label);
  });
});

describe('the tournament entries source', () => {
  const entries: Record<string, Entry> = {
    anna: { _id: 'anna', type: 'player', firstName: 'Anna', lastName: 'Berg' } as Entry,
    ben: { _id: 'ben', type: 'player_name', name: 'Ben Ode' } as Entry,
    team: { _id: 'team', type: 'team', players: ['anna', 'ben'] } as Entry,
    idle: { _id: 'idle', type: 'player_name', name: 'Idle Ida' } as Entry,
  };
  const reader = { entryOrNullById: (id: string) => entries[id] };
  const relations = [{ entryId: 'team' }, { entryId: 'ben' }, { entryId: 'team' }] as EntryRelation[];

  it.each<[string, string, string[]]>([
    ['a team by a member’s name', 'berg', ['team']],
    ['an entry once, however many relations it has', 'ben', ['team', 'ben']],
    ['no entry without a relation in the tournament', 'ida', []],
  ])('finds %s', (_case, query, ids) => {
    expect(tournamentEntriesSource(relations, reader).search(query).items.map((item) => item.id).sort()).toEqual(ids.sort());
  });
});
