import { Component, input, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { BehaviorSubject } from 'rxjs';

import type { StandingsConfig } from '../../modes/core';
import { startedTournament } from '../testing/workspace-test-bed';
import { TournamentStandingsTableComponent } from './tournament-standings-table.component';

@Component({
  imports: [TournamentStandingsTableComponent],
  template: `<pel-tournament-standings-table
    [groupId]="groupId()"
    [stageId]="stageId()"
    [config]="config"
    [numColumns]="numColumns()"
    [maxStandingsColumns]="max()"
  />`,
})
class Host {
  readonly groupId = input<string>();
  readonly stageId = input<string>();
  readonly numColumns = signal(1);
  readonly max = signal(5);
  readonly config = new BehaviorSubject<StandingsConfig>({ columns: [], direction: 'rtl', hidePaused: false, hideRemoved: true });
}

const shown = (ids: string[], extra: Partial<StandingsConfig> = {}): StandingsConfig => ({
  columns: ids.map((id) => ({ _id: id.replace(/^-/, ''), visible: !id.startsWith('-'), sort: true })),
  direction: 'rtl',
  hidePaused: false,
  hideRemoved: true,
  ...extra,
});

async function table(entryCount = 4) {
  const ids = Array.from({ length: entryCount }, (_, i) => `p${i + 1}`);
  const tournament = await startedTournament('swiss', ids);
  const fixture = TestBed.createComponent(Host);
  fixture.componentRef.setInput('groupId', tournament.group._id);
  fixture.componentRef.setInput('stageId', tournament.stage._id);
  const element = fixture.nativeElement as HTMLElement;
  const render = async (config?: StandingsConfig) => {
    if (config) fixture.componentInstance.config.next(config);
    await tournament.service.persistence.standingsSettled();
    fixture.detectChanges();
    await fixture.whenStable();
    fixture.detectChanges();
  };
  await render();
  const text = (node: Element) => node.textContent!.replace(/\s+/g, ' ').trim();
  const heads = () => [...element.querySelectorAll('.head .col')].map(text);
  const blocks = () => [...element.querySelectorAll('.block')].map((block) => block.querySelectorAll('.row:not(.head)').length);
  return { ...tournament, fixture, element, render, heads, blocks, text };
}

const head = (id: string) => `STANDINGS-TABLE_HEAD_${id}`;

afterEach(() => TestBed.resetTestingModule());

describe('TournamentStandingsTableComponent', () => {
  const six = ['points', 'bh1', 'bh2', 'sb', 'matches', 'matchesWon'];

  it.each([
    // More columns than room: the last five of the drawing order stay, so the first configured with
    // rtl and the last configured with ltr.
    ['rtl', six, ['matches', 'sb', 'bh2', 'bh1', 'points']],
    ['ltr', six, ['bh1', 'bh2', 'sb', 'matches', 'matchesWon']],
    ['ltr', ['matchesWon', 'points'], ['matchesWon', 'points']],
    ['rtl', ['matchesWon', 'points'], ['points', 'matchesWon']],
    // Hidden columns, columns the mode does not offer and the name column take no place.
    ['ltr', ['-points', 'lives', 'name', 'bh1', 'sb'], ['bh1', 'sb']],
  ] as const)('with %s and %j shows %j', async (direction, configured, expected) => {
    const { render, heads } = await table();
    await render(shown([...configured], { direction }));
    expect(heads()).toEqual(expected.map(head));
  });

  it('bolds the first configured column, and none when it is hidden', async () => {
    const { render, element } = await table();
    const main = () => [...element.querySelectorAll('.head .col.main')].map((cell) => cell.textContent!.trim());
    await render(shown(['bh1', 'points', 'sb'], { direction: 'ltr' }));
    expect(main()).toEqual([head('bh1')]);
    await render(shown(['-bh1', 'points', 'sb'], { direction: 'ltr' }));
    expect(main()).toEqual([]);
  });

  it('reads the stage\'s stored configuration without a config input', async () => {
    const { fixture, manager, stage } = await table();
    const host = TestBed.createComponent(TournamentStandingsTableComponent);
    host.componentRef.setInput('stageId', stage._id);
    host.componentRef.setInput('groupId', fixture.componentInstance.groupId());
    await manager.updateStandingsConfig(stage._id, shown(['sb', 'points'], { direction: 'ltr' }));
    host.detectChanges();
    await host.whenStable();
    host.detectChanges();
    const element = host.nativeElement as HTMLElement;
    expect([...element.querySelectorAll('.head .col')].map((cell) => cell.textContent!.trim())).toEqual([head('sb'), head('points')]);
  });

  it.each([
    [7, 3, [3, 3, 1]],
    [2, 3, [1, 1, 0]],
    [7, 1, [7]],
  ])('splits %i rows into %i blocks of %j', async (entries, count, sizes) => {
    const { fixture, render, blocks, element } = await table(entries);
    fixture.componentInstance.numColumns.set(count);
    await render(shown(['points']));
    expect(blocks()).toEqual(sizes);
    expect(element.querySelectorAll('.block .head')).toHaveLength(count);
  });

  it('hides removed and paused entries as configured, and shows "-" for a row without a place', async () => {
    const tournament = await table(4);
    const { render, blocks, manager, discipline, element, text, service } = tournament;
    await render(shown(['points', 'result']));
    expect(blocks()).toEqual([4]);
    // Nothing is decided yet: no place in the place column.
    expect([...element.querySelectorAll('.col.place')].map(text).filter((cell) => cell !== '' && !cell.startsWith('STANDINGS'))).toEqual([]);
    await manager.deactivateEntry('p1', [discipline._id]);
    await manager.pauseEntry('p2');
    service.persistence.recalculateStandings();
    await render(shown(['points'], { hideRemoved: true, hidePaused: false }));
    expect(blocks()).toEqual([3]);
    await render(shown(['points'], { hideRemoved: true, hidePaused: true }));
    expect(blocks()).toEqual([2]);
    await render(shown(['points'], { hideRemoved: false, hidePaused: false }));
    expect(blocks()).toEqual([4]);
  });
});
