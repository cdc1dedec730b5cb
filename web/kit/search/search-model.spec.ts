import { computed } from '@angular/core';
import { handleSearchKey } from './search-keys';
import { SearchModel } from './search-model';
import { CommandItem, type SearchItem } from './search-item';
import { createSearchSource, type SearchSource } from './search-source';

const item = (id: string, disabled = false): SearchItem => ({ ...CommandItem.fromData(id, 'add', `Item ${id}`, ''), disabled });
const source = (id: string, items: SearchItem[], header?: string): SearchSource =>
  createSearchSource({ id, items, header });

function modelWith(...sources: SearchSource[]): SearchModel {
  const model = new SearchModel();
  model.setSources(sources);
  return model;
}

const key = (name: string) => ({ key: name });

describe('SearchModel selection', () => {
  // a header, an enabled item, a disabled one, and two more enabled ones
  const rows = () => source('s', [item('a'), item('b', true), item('c'), item('d')], 'Header');

  it('starts on the first selectable row, skipping the header', () => {
    expect(modelWith(rows()).selectedRowId()).toBe('i:s:a');
    expect(modelWith(source('s', [item('x', true)])).selectedRowId()).toBeUndefined();
  });

  it('moves over selectable rows only and wraps at both ends', () => {
    const model = modelWith(rows());
    const visited = [1, 1, 1, -1, -1].map((delta) => (model.moveSelection(delta), model.selectedRowId()));
    expect(visited).toEqual(['i:s:c', 'i:s:d', 'i:s:a', 'i:s:d', 'i:s:c']);
  });

  it.each([
    [1, 'i:s:a'],
    [-1, 'i:s:d'],
  ])('with nothing selected, a move by %i selects %s', (delta, expected) => {
    const model = modelWith(source('s', [item('gone')]));
    model.setSources([rows()]); // the selected item is no longer listed
    expect(model.selectedRowId()).toBeUndefined();
    model.moveSelection(delta);
    expect(model.selectedRowId()).toBe(expected);
  });

  it('does nothing on a move without selectable rows', () => {
    const model = modelWith(source('s', [item('x', true)]));
    model.moveSelection(1);
    expect(model.selectedRowId()).toBeUndefined();
  });

  it('follows the selected item into new sources and clears the selection when it is gone', () => {
    const model = modelWith(rows());
    model.moveSelection(1);
    model.setSources([source('t', [item('z'), item('c', true)])]);
    expect(model.selectedRowId()).toBe('i:t:c');
    model.setSources([source('u', [item('z')])]);
    expect(model.selectedRowId()).toBeUndefined();
  });

  it('selects the first match of a predicate and the last selectable row', () => {
    const model = modelWith(rows());
    model.selectRowWhere((row) => row.item.id === 'b' || row.item.id === 'd');
    expect(model.selectedRowId()).toBe('i:s:d');
    model.moveSelection(1);
    model.selectLastItemRow();
    expect(model.selectedRowId()).toBe('i:s:d');
  });

  it('reselects the first row when the query changes, but not for the same text', () => {
    const model = modelWith(source('s', [item('1'), item('2'), item('3')]));
    model.moveSelection(1);
    model.setQuery('');
    expect(model.selectedRowId()).toBe('i:s:2');
    model.setQuery('item 3');
    expect(model.selectedRowId()).toBe('i:s:3');
    model.setQuery('nothing');
    expect(model.rows()).toEqual([]);
    expect(model.selectedRowId()).toBeUndefined();
  });

  it('offers the selected item as details item only when it has details', () => {
    const model = modelWith(source('s', [item('a'), { ...item('b'), hasDetails: true }]));
    expect(model.detailsItem()).toBeUndefined();
    model.moveSelection(1);
    expect(model.detailsItem()?.id).toBe('b');
  });
});

describe('SearchModel state', () => {
  it('opens the panel only with focus, and for an empty query only when allowed', () => {
    const model = new SearchModel({ showPanelWhenEmptyQuery: false });
    model.hasFocus.set(true);
    expect(model.panelOpen()).toBe(false);
    model.setQuery('a');
    expect(model.panelOpen()).toBe(true);
    model.panelEnabled.set(false);
    expect(model.panelOpen()).toBe(false);
  });

  it('counts raised errors and resets query and error', () => {
    const model = modelWith(source('s', [item('1'), item('2')]));
    model.raiseError('Duplicate');
    model.raiseError('Duplicate');
    expect([model.error(), model.errorPulse()]).toEqual(['Duplicate', 2]);
    model.setQuery('item 2');
    model.reset();
    expect([model.query(), model.error(), model.selectedRowId()]).toEqual(['', undefined, 'i:s:1']);
  });
  it('reads its signals untracked, so a calling computation does not rerun on selection changes', () => {
    const model = modelWith(source('s', [item('1'), item('2')]));
    let runs = 0;
    const confirmed = computed(() => (runs++, model.confirmSelection()?.id));
    expect(confirmed()).toBe('1');
    model.moveSelection(1);
    expect(confirmed()).toBe('1');
    expect(runs).toBe(1);
  });
});

describe('handleSearchKey', () => {
  it('moves with the arrows, confirms with Enter, dismisses with Escape and ignores the rest', () => {
    const model = modelWith(source('s', [item('1'), item('2')]));
    expect(handleSearchKey(key('ArrowDown'), model)).toEqual({ type: 'handled' });
    expect(model.selectedRowId()).toBe('i:s:2');
    expect(handleSearchKey(key('ArrowUp'), model)).toEqual({ type: 'handled' });
    expect(handleSearchKey(key('Enter'), model)).toMatchObject({ type: 'confirmed', item: { id: '1' } });
    expect(handleSearchKey(key('Escape'), model)).toEqual({ type: 'dismissed' });
    expect(handleSearchKey(key('a'), model)).toEqual({ type: 'ignored' });
  });

  it('answers Enter without a selection with "handled"', () => {
    expect(handleSearchKey(key('Enter'), new SearchModel())).toEqual({ type: 'handled' });
  });
});
