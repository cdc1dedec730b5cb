import { TestBed } from '@angular/core/testing';
import { provideTranslateService, TranslateService } from '@ngx-translate/core';
import type { Discipline } from '../../store/records/entities';
import {
  BucketItem, CommandItem, DbPlayerItem, DisciplineItem, NoPartnerItem, PlayerNameItem, type SearchItem,
} from './search-item';
import { SearchListComponent } from './search-list.component';
import type { SearchRow } from './search-rows';

const itemRow = (item: SearchItem, sourceId = 's'): SearchRow =>
  ({ kind: 'item', rowId: `i:${sourceId}:${item.id}`, item, sourceId });

function render(rows: SearchRow[], selectedRowId?: string) {
  TestBed.configureTestingModule({ providers: [provideTranslateService()] });
  const translate = TestBed.inject(TranslateService);
  translate.setTranslation('en', { 'COMMON-NO_PARTNER': 'N.N.', 'CHECK_IN-SEARCH_RESULT_NO_PARTNER': 'Add player without partner' });
  translate.use('en');
  const scrolled: string[] = [];
  Element.prototype.scrollIntoView = function (this: Element) { scrolled.push(this.getAttribute('data-row-id') ?? ''); };
  const fixture = TestBed.createComponent(SearchListComponent);
  fixture.componentRef.setInput('rows', rows);
  fixture.componentRef.setInput('selectedRowId', selectedRowId);
  fixture.detectChanges();
  const host = fixture.nativeElement as HTMLElement;
  const row = (rowId: string) => host.querySelector<HTMLElement>(`[data-row-id="${rowId.replace(/["\\]/g, '\\$&')}"]`)!;
  return { fixture, host, row, scrolled };
}

const discipline = { _id: 'd1', name: 'Open Singles', shortName: 'OS', entryType: 'single', order: 1 } as Discipline;
const anna = { _id: 'p1', firstName: 'Anna', lastName: 'Berg', nickName: 'Bee', categories: [], type: 'player' as const };

describe('SearchListComponent', () => {
  it('draws captions and every renderer', () => {
    const { host, row } = render([
      { kind: 'header', rowId: 'h:s', label: 'Players', sourceId: 's' },
      itemRow(DbPlayerItem.fromPlayer(anna)),
      itemRow(PlayerNameItem.fromIdAndName('n1', 'Team Rocket', 'team_name')),
      itemRow(CommandItem.fromData('c1', 'link_off', 'Without Database', 'muted')),
      itemRow(DisciplineItem.fromDiscipline('a1', discipline, '', false, false, true)),
      itemRow({ ...NoPartnerItem.create() }),
      itemRow(BucketItem.notSet('No pot', 'cat')),
      itemRow({ id: 'x', searchText: 'Unknown', renderer: 'other' } as unknown as SearchItem),
    ]);
    expect(host.querySelector('.caption')?.textContent).toBe('Players');
    expect(row('i:s:p1').textContent).toMatch(/Anna Berg\s*Bee/);
    expect(row('i:s:n1').querySelector('pel-icon')?.textContent).toBe('link_off');
    expect(row('i:s:c1').querySelector('app-command-option')?.className).toBe('command muted');
    expect(row('i:s:a1').textContent).toMatch(/warning\s*\[OS\]\s*Open Singles/);
    expect(row('i:s:<pel-no-partner>').textContent).toMatch(/N\.N\.\s*Add player without partner/);
    expect(row('i:s:bucket:cat:not-set').querySelector('pel-bucket-badge')?.classList).toContain('bg-modi-muted');
    expect(row('i:s:x').textContent?.trim()).toBe('');
  });

  it('marks the selected row and scrolls to it, escaping quotes in its id', () => {
    const quoted = PlayerNameItem.fromIdAndName('a"b\\c', 'Quoted', 'player_name');
    const { fixture, row, scrolled } = render([itemRow(PlayerNameItem.fromIdAndName('1', 'One', 'player_name')), itemRow(quoted)], 'i:s:1');
    expect(row('i:s:1').classList).toContain('active');
    fixture.componentRef.setInput('selectedRowId', 'i:s:a"b\\c');
    fixture.detectChanges();
    expect(row('i:s:a"b\\c').classList).toContain('active');
    expect(row('i:s:1').classList).not.toContain('active');
    expect(scrolled).toEqual(['i:s:1', 'i:s:a"b\\c']);
  });

  it('keeps the focus on mouse press and reports clicks, disabled rows too', () => {
    const disabled = { ...PlayerNameItem.fromIdAndName('1', 'One', 'player_name'), disabled: true };
    const { fixture, host, row } = render([itemRow(disabled)]);
    const outer = vi.fn();
    host.addEventListener('click', outer);
    const clicked: string[] = [];
    fixture.componentInstance.rowClicked.subscribe((clickedRow) => clicked.push(clickedRow.rowId));
    const press = new MouseEvent('mousedown', { cancelable: true, bubbles: true });
    row('i:s:1').dispatchEvent(press);
    const click = new MouseEvent('click', { cancelable: true, bubbles: true });
    row('i:s:1').dispatchEvent(click);
    expect([press.defaultPrevented, click.defaultPrevented, clicked]).toEqual([true, true, ['i:s:1']]);
    expect(outer).not.toHaveBeenCalled();
  });
});
