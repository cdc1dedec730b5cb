import { Component, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideTranslateService } from '@ngx-translate/core';
import { BehaviorSubject } from 'rxjs';

import { PLAYER_DB_LOADER } from './player-db-source';
import { SearchAutocompleteComponent } from './search-autocomplete.component';
import type { SimplePlayer } from './simple-player';

const anna: SimplePlayer = { _id: 'p1', firstName: 'Anna', lastName: 'Müller', categories: [], type: 'player' };

@Component({
  imports: [SearchAutocompleteComponent],
  template: `<app-search-autocomplete [playerDbEnabled]="dbOn()" [showNN]="true" (entryChanged)="chosen.push($event)" />`,
})
class HostComponent {
  readonly dbOn = signal(true);
  readonly chosen: SimplePlayer[] = [];
}

async function setUp({ dbOn = true } = {}) {
  TestBed.configureTestingModule({
    providers: [provideTranslateService(), { provide: PLAYER_DB_LOADER, useValue: { players$: new BehaviorSubject([anna]) } }],
  });
  const fixture = TestBed.createComponent(HostComponent);
  fixture.componentInstance.dbOn.set(dbOn);
  fixture.detectChanges();
  await fixture.whenStable();
  const input = (fixture.nativeElement as HTMLElement).querySelector('input')!;
  const type = async (text: string) => {
    input.value = text;
    input.dispatchEvent(new Event('input'));
    fixture.detectChanges();
    await fixture.whenStable();
  };
  const press = async (key: string) => {
    input.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
    fixture.detectChanges();
    await fixture.whenStable();
  };
  const rowIds = () =>
    [...document.querySelectorAll('.search-autocomplete-panel [data-row-id]')].map((row) => row.getAttribute('data-row-id'));
  return { fixture, input, type, press, rowIds, chosen: fixture.componentInstance.chosen };
}

// jsdom has no layout; the list scrolls its selection into view.
beforeAll(() => {
  Element.prototype.scrollIntoView ??= () => {};
});
afterEach(() => TestBed.resetTestingModule());

describe('SearchAutocompleteComponent', () => {
  it('lists N.N. only for an empty query and "Without Database" only for a typed one', async () => {
    const { input, type, press, rowIds } = await setUp();
    input.dispatchEvent(new FocusEvent('focus'));
    await press('Shift');
    expect(rowIds()).toEqual(['i:db-players:<pel-no-partner>', 'i:db-players:p1']);
    await type('ann');
    expect(rowIds()).toEqual(['i:db-players:p1', 'i:db-players:no-database']);
  });

  it('commits the chosen player with Enter and shows the name; "Without Database" gives the typed name', async () => {
    const { input, type, press, chosen } = await setUp();
    await type('mül');
    await press('Enter');
    expect(chosen).toEqual([anna]);
    expect(input.value).toBe('Anna Müller');

    await type('Zoe Zander');
    await press('ArrowDown');
    await press('Enter');
    expect(chosen.at(-1)).toMatchObject({ firstName: 'Zoe Zander', type: 'player_name' });
  });

  it('without the database opens no panel and takes the typed name when the field is left', async () => {
    const { input, type, press, rowIds, chosen } = await setUp({ dbOn: false });
    await type('Bert');
    await press('b');
    expect(rowIds()).toEqual([]);
    input.dispatchEvent(new FocusEvent('blur'));
    expect(chosen).toEqual([expect.objectContaining({ firstName: 'Bert', type: 'player_name' })]);
  });
});
