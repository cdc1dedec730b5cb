import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideTranslateService } from '@ngx-translate/core';

import { CommandItem, DbPlayerItem, type SearchItem } from '../../kit/search/search-item';
import { SearchModel } from '../../kit/search/search-model';
import { createSearchSource, withPinnedItems } from '../../kit/search/search-source';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { PLAYER_DB_LOADER_SERVICE } from '../player-db-tokens';
import type { DBPlayer } from '../records/db-player';
import { SearchFieldComponent, type SearchFieldSelection } from './search-field.component';

const WLMCA = 'playerdb-petanque-wlmca';
/** Two federation players of one name, told apart by their clubs and licences. */
const RECORDS: DBPlayer[] = [
  { _id: 'W-1', source: WLMCA, firstName: 'Anna', lastName: 'Haas', categories: [], nationalId: '10-0001', clubMemberships: [{ club: 'Boule Club Nord' }] },
  { _id: 'W-2', source: WLMCA, firstName: 'Anna', lastName: 'Haas', categories: [], nationalId: '20-0002', clubMemberships: [{ club: 'Pétanque Süd' }] },
];

const player = (id: string, firstName: string, lastName: string, source?: string) =>
  DbPlayerItem.fromPlayer({ _id: id, firstName, lastName, categories: [], type: 'player', ...(source ? { source } : {}) });
const withoutDatabase = CommandItem.fromData('no-database', 'link_off', 'Without Database', 'muted');
const players = (items: SearchItem[]) =>
  withPinnedItems(createSearchSource({ id: 'players', items }), { suffix: [{ item: withoutDatabase, visibility: 'query-only' }] });

function render() {
  TestBed.configureTestingModule({
    providers: [
      provideTranslateService(),
      {
        provide: PLAYER_DB_LOADER_SERVICE,
        useValue: {
          getPlayer: (source: string, id: string) => RECORDS.find((r) => r.source === source && r._id === id),
          getLocalPlayerByRefs: () => undefined,
          getExternalPlayer: () => undefined,
          loadedExternalDatabases: signal([WLMCA]),
        },
      },
      { provide: USER_SETTINGS_SERVICE, useValue: { localPlayerDBSettings: signal(undefined) } },
    ],
  });
  Element.prototype.scrollIntoView = () => undefined;
  const model = new SearchModel();
  model.setSources([players([])]);
  const fixture = TestBed.createComponent(SearchFieldComponent);
  fixture.componentRef.setInput('model', model);
  const selected: SearchFieldSelection[] = [];
  fixture.componentInstance.selected.subscribe((selection) => selected.push(selection));
  fixture.detectChanges();
  model.hasFocus.set(true);
  const host = fixture.nativeElement as HTMLElement;
  const input = host.querySelector('input')!;
  const settle = () => fixture.detectChanges();
  return {
    model, selected, settle,
    type(text: string) {
      input.value = text;
      input.dispatchEvent(new Event('input'));
      settle();
    },
    press(key: string) {
      input.dispatchEvent(new KeyboardEvent('keydown', { key, cancelable: true }));
      settle();
    },
    highlighted: () => host.querySelector('.row.active')?.getAttribute('data-row-id'),
    details: () => host.querySelector('app-db-player-details')?.textContent?.replace(/\s+/g, ' ').trim(),
    hints: () => [...host.querySelectorAll('.footer span')].map((hint) => hint.textContent?.replace(/\s+/g, ' ').trim()),
    drawnRows: () => [...host.querySelectorAll('.row')].map((row) => row.getAttribute('data-row-id')),
  };
}

describe('SearchFieldComponent', () => {
  it('Enter hands on the row drawn highlighted, whatever answers arrived after the typing', () => {
    const field = render();
    field.type('Berger');
    expect(field.highlighted()).toBe('i:players:no-database');

    // The players answer late: they are listed above, the highlight stays where it was drawn.
    field.model.setSources([players([player('felix', 'Felix', 'Berger'), player('greta', 'Greta', 'Berger')])]);
    field.settle();
    expect(field.drawnRows()).toEqual(['i:players:felix', 'i:players:greta', 'i:players:no-database']);
    expect(field.highlighted()).toBe('i:players:no-database');
    field.press('ArrowUp');
    expect(field.highlighted()).toBe('i:players:greta');
    field.press('Enter');
    expect(field.selected).toEqual([{ query: 'Berger', item: expect.objectContaining({ id: 'greta' }) }]);

    // A new answer without the highlighted player: nothing is highlighted, and Enter hands on no row.
    field.model.setSources([players([player('felix', 'Felix', 'Berger')])]);
    field.settle();
    expect(field.highlighted()).toBeUndefined();
    field.press('Enter');
    expect(field.selected.at(-1)).toEqual({ query: 'Berger' });
  });

  it('shows beside the results who the highlighted player is, so two players of one name are told apart', () => {
    const field = render();
    field.model.setSources([players(RECORDS.map((r) => player(r._id, r.firstName, r.lastName, r.source)))]);
    field.type('Anna Haas');
    expect(field.hints()).toEqual(['↓↑ Navigate', '↵ Select', 'esc Dismiss']);
    expect(field.highlighted()).toBe('i:players:W-1');
    expect(field.details()).toContain('Boule Club Nord');
    expect(field.details()).toContain('10-0001');
    field.press('ArrowDown');
    expect(field.highlighted()).toBe('i:players:W-2');
    expect(field.details()).toContain('Pétanque Süd');
    expect(field.details()).not.toContain('Boule Club Nord');
    field.press('Enter');
    expect(field.selected).toEqual([{ query: 'Anna Haas', item: expect.objectContaining({ id: 'W-2' }) }]);
  });
});
