import { TestBed } from '@angular/core/testing';
import { provideTranslateService } from '@ngx-translate/core';

import { CommandItem, DbPlayerItem, type SearchItem } from '../../kit/search/search-item';
import { SearchModel } from '../../kit/search/search-model';
import { createSearchSource, withPinnedItems } from '../../kit/search/search-source';
import { SearchFieldComponent, type SearchFieldSelection } from './search-field.component';

const player = (id: string, firstName: string, lastName: string) =>
  DbPlayerItem.fromPlayer({ _id: id, firstName, lastName, categories: [], type: 'player' });
const withoutDatabase = CommandItem.fromData('no-database', 'link_off', 'Without Database', 'muted');
const players = (items: SearchItem[]) =>
  withPinnedItems(createSearchSource({ id: 'players', items }), { suffix: [{ item: withoutDatabase, visibility: 'query-only' }] });

function render() {
  TestBed.configureTestingModule({ providers: [provideTranslateService()] });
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
});
