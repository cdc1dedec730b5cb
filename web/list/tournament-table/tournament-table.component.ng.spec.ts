import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { MatTooltip } from '@angular/material/tooltip';
import { By } from '@angular/platform-browser';
import { provideTranslateService } from '@ngx-translate/core';
import { BehaviorSubject, of } from 'rxjs';

import { DateService } from '../../shell/i18n';
import type { TournamentMeta } from '../../store/event-log';
import { LIST_SYNC_STATE } from '../list-ports';
import { TournamentProcessorService } from '../tournament-processor/tournament-processor.service';
import { tournamentRow } from './tournament-row.fixture';
import { TournamentTableComponent } from './tournament-table.component';

function meta(index: number, fields: Partial<TournamentMeta> = {}): TournamentMeta {
  return tournamentRow(`Cup ${index}`, { _id: `pel:cup${index}`, startTime: new Date(Date.UTC(2026, 0, 1 + index)), ...fields });
}

/** The table of `count` tournaments, Cup 0 the oldest; the second newest is marked stale. */
async function setUp(count: number) {
  const list$ = new BehaviorSubject<TournamentMeta[]>(Array.from({ length: count }, (_, index) => meta(index)));
  const notSynchronised = signal<ReadonlyMap<string, string>>(new Map());
  TestBed.configureTestingModule({
    providers: [
      provideTranslateService(),
      { provide: DateService, useValue: { format: (value: Date) => value.toISOString().slice(0, 10) } },
      { provide: TournamentProcessorService, useValue: { staleTournamentIds$: new BehaviorSubject(new Set([`pel:cup${count - 2}`])) } },
      { provide: LIST_SYNC_STATE, useValue: { notSynchronised } },
    ],
  });
  const fixture = TestBed.createComponent(TournamentTableComponent);
  fixture.componentRef.setInput('data', list$);
  fixture.componentRef.setInput('searchQuery', of(''));
  const host = fixture.nativeElement as HTMLElement;
  document.body.append(host);
  const settle = async () => {
    for (let turn = 0; turn < 3; turn++) {
      await new Promise((resolve) => requestAnimationFrame(resolve));
      await fixture.whenStable();
    }
  };
  await settle();
  const clicked: TournamentMeta[] = [];
  fixture.componentInstance.tournamentClicked.subscribe((row) => clicked.push(row));
  const rows = () => [...host.querySelectorAll<HTMLElement>('tr.tournament-row')];
  const names = () => rows().map((row) => row.querySelector('td.name > span')!.textContent);
  return { fixture, host, list$, settle, clicked, rows, names, notSynchronised };
}

afterEach(() => TestBed.resetTestingModule());

describe('TournamentTableComponent', () => {
  it('of 500 tournaments draws only the rows on screen, newest first, and the oldest once scrolled to the end', async () => {
    const { host, settle, names } = await setUp(500);
    expect(host.getAttribute('data-rows')).toBe('500');
    expect(names().length).toBeGreaterThan(5);
    expect(names().length).toBeLessThan(40);
    expect(names()[0]).toBe('Cup 499');
    // The test page has no layout: the viewport is told its size and scrolled by hand.
    const viewport = host.querySelector('cdk-virtual-scroll-viewport')!;
    Object.defineProperty(viewport, 'scrollTop', { value: 500 * 52 - 400 });
    viewport.dispatchEvent(new Event('scroll'));
    await settle();
    expect(names().at(-1)).toBe('Cup 0');
    expect(names().length).toBeLessThan(40);
  });

  it('a click or Enter on a row opens it; Enter on its buttons does not', async () => {
    const { rows, clicked, settle } = await setUp(3);
    rows()[1]!.click();
    rows()[2]!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    rows()[0]!.querySelector('[data-test=delete-tournament]')!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    await settle();
    expect(clicked.map((row) => row.name)).toEqual(['Cup 1', 'Cup 0']);
  });

  it('sorts by a clicked header, marks the stale row, and a changed row is redrawn while the others stay', async () => {
    const { fixture, host, list$, settle, rows, names } = await setUp(3);
    const name = [...host.querySelectorAll<HTMLElement>('th')].find((th) => th.textContent?.includes('TOURNAMENT_LIST-TABLE_HEADER-NAME'))!;
    name.querySelector<HTMLElement>('.mat-sort-header-container')!.click();
    await settle();
    expect(names()).toEqual(['Cup 0', 'Cup 1', 'Cup 2']);
    expect(rows().map((row) => row.querySelector('[data-test=stale-row]') !== null)).toEqual([false, true, false]);

    const before = rows();
    const disciplines = [1, 2].map((n) => ({ _id: `d${n}`, name: `Open ${n}`, shortName: `O${n}`, modes: ['swiss'], entryType: 'team' }));
    list$.next([meta(0), meta(1, { name: 'Cup 1 renamed', disciplines }), meta(2)]);
    await settle();
    expect(names()).toEqual(['Cup 0', 'Cup 1 renamed', 'Cup 2']);
    expect(rows()).toEqual(before);
    // Several disciplines keep the row one line high: a count, their names in the cell's tooltip.
    expect(rows()[1]!.querySelector('td.mode')!.textContent).toContain('COMMON-NUM-DISCIPLINES');
    const tooltips = fixture.debugElement.queryAll(By.css('td.mode')).map((cell) => cell.injector.get(MatTooltip).message);
    expect(tooltips).toEqual(['', '[O1] Open 1, [O2] Open 2', '']);
  });

  it('marks a tournament that could not be synchronised, with the reason in its tooltip, until it gets through', async () => {
    const { fixture, settle, rows, notSynchronised } = await setUp(3);
    notSynchronised.set(new Map([['pel:cup1', 'Request body too large']]));
    await settle();
    const marks = () => rows().map((row) => row.querySelector('[data-test=not-synchronised]') !== null);
    expect(marks()).toEqual([false, true, false]);
    const mark = fixture.debugElement.query(By.css('[data-test=not-synchronised]'));
    expect(mark.injector.get(MatTooltip).message).toContain('TOURNAMENT_LIST-TOOLTIP-NOT_SYNCHRONISED');
    notSynchronised.set(new Map());
    await settle();
    expect(marks()).toEqual([false, false, false]);
  });
});
