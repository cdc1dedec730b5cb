import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideNoopAnimations } from '@angular/platform-browser/animations';

import { PEL_CONTEXT_MENU_DATA } from '../../kit/dialogs';
import type { Entry } from '../../store/records/entities';
import { startedTournament } from '../testing/workspace-test-bed';
import { EntryNameContextMenuComponent, type EntryMenuData } from './entry-name-context-menu.component';

/** The stored mark of entry "a": colour, public, glow. */
const markOf = (reader: { entryById(id: string): Entry }) => {
  const entry = reader.entryById('a');
  return [entry.color, !!entry.colorPublic, !!entry.colorGlow];
};

/** The menu of entry "a", its colour selector open. */
async function openSelector() {
  const data = {
    entry: { data: { _id: 'a' }, names: ['A'] },
    match: signal(undefined),
    discipline: undefined,
    disciplineIds: [],
    numReannouncements: signal(undefined),
    entryFeeEnabled: signal(false),
    isDeactivated: false,
    assignments: signal([]),
    checkIn: signal(false),
    preRegistration: false,
    log: { error: (...args: unknown[]) => console.error(...args) },
  } as unknown as EntryMenuData;
  const tournament = await startedTournament('swiss', ['a', 'b', 'c', 'd'], {
    providers: [provideNoopAnimations(), { provide: PEL_CONTEXT_MENU_DATA, useValue: data }],
  });
  const fixture = TestBed.createComponent(EntryNameContextMenuComponent);
  fixture.detectChanges();
  fixture.componentInstance.openColorSelector();
  fixture.detectChanges();
  const element = fixture.nativeElement as HTMLElement;
  const click = async (selector: string) => {
    (element.querySelector(selector) as HTMLElement).click();
    fixture.detectChanges();
    await fixture.whenStable();
  };
  /** The menu follows the live entry: it shows the unmark item once the colour is stored. */
  const marked = () =>
    vi.waitFor(() => {
      fixture.detectChanges();
      expect(element.querySelector('.menu-item.unmark')).not.toBeNull();
    });
  return { ...tournament, click, marked };
}

describe('EntryNameContextMenuComponent marks', () => {
  it('gives a picked colour the switches set in the selector', async () => {
    const { reader, click } = await openSelector();
    await click('.toggle.public');
    await click('.toggle.glow');
    expect(reader.entryById('a').color).toBeUndefined();

    await click('[data-color="red"]');
    await vi.waitFor(() => expect(reader.entryById('a').color).toBe('red'));
    expect(markOf(reader)).toEqual(['red', true, true]);
  });

  it('rewrites the colour with each switch once the entry is marked', async () => {
    const { reader, click, marked } = await openSelector();
    await click('[data-color="blue"]');
    await marked();
    await click('.toggle.glow');
    await vi.waitFor(() => expect(markOf(reader)).toEqual(['blue', false, true]));
    await click('.toggle.public');
    await vi.waitFor(() => expect(markOf(reader)).toEqual(['blue', true, true]));
  });
});
