import { Component, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { MatDialog } from '@angular/material/dialog';
import { TranslateService } from '@ngx-translate/core';
import { firstValueFrom, of } from 'rxjs';

import { LongMatchIndicatorDirective } from '../../kit/pickers/long-match-indicator.directive';
import type { TournamentStatisticsDocument } from '../../management/statistics/tournament-statistics';
import type { MatchId } from '../../store/records/entities';
import { startedTournament } from '../testing/workspace-test-bed';
import { ActiveMatchRowComponent } from './active-match-row.component';
import { storedLayout } from './active-match.component';
import { averageMatchDuration, reannouncementNote } from './match-labels';

const settle = () => new Promise((resolve) => setTimeout(resolve, 40));

/** A swiss round of four matches with two courts: two matches planned on the courts, two waiting. */
async function venue(chosen: { id?: MatchId } = {}) {
  const dialog = { open: () => ({ afterClosed: () => of(chosen.id) }) };
  const bed = await startedTournament('swiss', ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'], { providers: [{ provide: MatDialog, useValue: dialog }] });
  const { manager, reader } = bed;
  await manager.updateTournamentSettings({ matchAnnouncement: 'manual' });
  await manager.ensureCourts(2);
  await manager.saveCourts([]);
  const courts = reader.courtsByTournament(bed.service.tournamentId());
  const onCourt = (n: number) => reader.activeMatchByCourt(bed.service.tournamentId(), courts[n - 1]!._id)?.matchId;
  return { ...bed, courts, onCourt, chosen };
}

async function courtRow(bed: Awaited<ReturnType<typeof venue>>, courtNumber: number) {
  const fixture = TestBed.createComponent(ActiveMatchRowComponent);
  fixture.componentRef.setInput('tournamentId', bed.service.tournamentId());
  fixture.componentRef.setInput('courtId', bed.courts[courtNumber - 1]!._id);
  fixture.detectChanges();
  await settle();
  fixture.detectChanges();
  return fixture;
}

describe('the rows of the match manager', () => {
  it.each<[string, (bed: Awaited<ReturnType<typeof venue>>) => MatchId | undefined, (bed: Awaited<ReturnType<typeof venue>>, before: Before) => void]>([
    [
      'choosing the match planned on court 2 swaps the two courts',
      (bed) => bed.onCourt(2),
      (bed, before) => {
        expect(bed.onCourt(1)).toBe(before.court2);
        expect(bed.onCourt(2)).toBe(before.court1);
      },
    ],
    [
      'choosing a waiting match sends the court’s match back to open',
      (bed) => bed.reader.nextMatchesByCourt(bed.service.tournamentId(), bed.courts[0]!._id, { includeBlocked: true }).find((m) => m._id !== bed.onCourt(1) && m._id !== bed.onCourt(2))?._id,
      (bed, before) => {
        expect(bed.onCourt(1)).not.toBe(before.court1);
        expect(bed.onCourt(2)).toBe(before.court2);
        expect(bed.reader.matchById(before.court1!).state).toBe('open');
        expect(bed.reader.matchById(bed.onCourt(1)!).state).toBe('planned');
      },
    ],
  ])('%s', async (_case, choose, expectAfter) => {
    const bed = await venue();
    const before = { court1: bed.onCourt(1), court2: bed.onCourt(2) };
    expect(before.court1 && before.court2).toBeTruthy();
    bed.chosen.id = choose(bed);
    const row = await courtRow(bed, 1);
    await row.componentInstance.replaceMatch();
    expectAfter(bed, before);
  });

  it('offers changing and announcing a planned match, then result entry and the running clock once announced', async () => {
    const bed = await venue();
    const row = await courtRow(bed, 1);
    const element: HTMLElement = row.nativeElement;
    expect(element.querySelector('.change-match')).not.toBeNull();
    expect(element.querySelector('.announce')).not.toBeNull();
    expect(element.querySelector('.enter-result')).toBeNull();

    await row.componentInstance.announceMatch();
    await settle();
    row.detectChanges();
    const match = bed.reader.matchById(bed.onCourt(1)!);
    expect(match.state).toBe('running');
    expect(match.startTime).toBeTruthy();
    expect(element.querySelector('.enter-result')).not.toBeNull();
    expect(element.querySelector('.time-button.running pel-duration')).not.toBeNull();
    expect(element.querySelector('.announce')).toBeNull();
  });

  it('shows a free court with its badge, the change button and nothing of a match', async () => {
    const bed = await venue();
    await bed.manager.ensureCourts(3);
    const row = await courtRow({ ...bed, courts: bed.reader.courtsByTournament(bed.service.tournamentId()) }, 3);
    const element: HTMLElement = row.nativeElement;
    expect(element.querySelector('.badge')!.textContent!.trim()).toBe('3');
    expect(element.querySelector('app-entry-name')).toBeNull();
    expect(element.querySelector('.change-match')).not.toBeNull();
    expect(element.querySelector('.time-button')!.textContent!.trim()).toBe('');
  });
});

describe('the labels of a court row', () => {
  it('name the stage of its one default group as the print-outs do, and follow a change of language', async () => {
    const bed = await venue();
    const row = await courtRow(bed, 1);
    const translate = TestBed.inject(TranslateService);
    const labels = () => [...row.nativeElement.querySelectorAll('.cell.group, .cell.round')].map((cell: Element) => cell.textContent!.trim());
    translate.setTranslation('en', { 'COMMON-QUALIFICATION': 'Qualification', 'SHORT_COMMON-TOURNAMENT-ROUND_NAME': 'R{{index}}' });
    translate.setTranslation('de', { 'COMMON-QUALIFICATION': 'Vorrunde', 'SHORT_COMMON-TOURNAMENT-ROUND_NAME': 'Rd.{{index}}' });
    await firstValueFrom(translate.use('en'));
    row.detectChanges();
    expect(labels()).toEqual(['Stage', 'R1']);

    await firstValueFrom(translate.use('de'));
    row.detectChanges();
    expect(labels()).toEqual(['Stage', 'Rd.1']);
  });
});

type Before = { court1?: MatchId; court2?: MatchId };

describe('the long-match indicator', () => {
  @Component({
    imports: [LongMatchIndicatorDirective],
    template: `<span [pelLongMatchIndicator]="start()" [averageMatchDuration]="average" [thresholdMinutes]="threshold()" [enabled]="enabled()"></span>`,
  })
  class Host {
    readonly start = signal(0);
    readonly average = 20 * 60_000;
    readonly threshold = signal(0);
    readonly enabled = signal(true);
  }

  afterEach(() => vi.useRealTimers());

  it.each<[string, number, number, boolean, string]>([
    ['no tint up to the average', 0, 20 * 60, true, ''],
    ['none at exactly the limit with a threshold', 5, 25 * 60, true, ''],
    ['half the tint 150 s past the limit', 5, 25 * 60 + 150, true, 'rgba(var(--error-red-rgb), 0.2)'],
    ['the full tint from 300 s past the limit on', 5, 25 * 60 + 900, true, 'rgba(var(--error-red-rgb), 0.4)'],
    ['none when switched off', 0, 60 * 60, false, ''],
  ])('%s', (_case, thresholdMinutes, elapsedSeconds, enabled, tint) => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date('2026-05-01T10:00:00Z'));
    TestBed.configureTestingModule({});
    const fixture = TestBed.createComponent(Host);
    fixture.componentInstance.start.set(Date.now());
    fixture.componentInstance.threshold.set(thresholdMinutes);
    fixture.componentInstance.enabled.set(enabled);
    fixture.detectChanges();
    const span: HTMLElement = fixture.nativeElement.querySelector('span');
    // The tint follows the clock in steps of 5 s.
    vi.advanceTimersByTime(elapsedSeconds * 1000);
    expect(span.style.backgroundColor).toBe(tint);
  });

  it('starts on a running, announced match and stays off for a planned one or when the option is off', async () => {
    const bed = await venue();
    const row = await courtRow(bed, 1);
    expect(row.componentInstance.indicatorOn()).toBe(false);
    await bed.manager.announceMatch(bed.onCourt(1)!);
    await settle();
    // A tournament without a stored value shows the indicator.
    expect(row.componentInstance.indicatorOn()).toBe(true);
    await bed.manager.updateTournamentSettings({ longMatchIndicatorEnabled: false });
    await settle();
    expect(row.componentInstance.indicatorOn()).toBe(false);
  });

  it.each<[string, Partial<Record<'group' | 'stage' | 'tournament', number>>, number]>([
    ['the group’s average', { group: 5, stage: 7, tournament: 9 }, 5],
    ['the stage’s when the group is not listed', { stage: 7, tournament: 9 }, 7],
    ['the tournament’s when the stage is not listed', { tournament: 9 }, 9],
  ])('compares with %s', (_case, { group, stage, tournament }, expected) => {
    const statistics = {
      averageMatchDuration: tournament,
      stages: stage === undefined ? [] : [{ stageId: 's', averageMatchDuration: stage, groups: group === undefined ? [] : [{ groupId: 'g', averageMatchDuration: group }] }],
    } as unknown as TournamentStatisticsDocument;
    expect(averageMatchDuration(statistics, { stageId: 's', groupId: 'g' })).toBe(expected);
  });
});

describe('the reannouncement note of a side', () => {
  const record = (entryId: string, calls: number, active = true) => ({
    _id: entryId, entryId, active, matchId: 'm', reannouncements: Array.from({ length: calls }, (_, i) => ({ time: `2026-05-01T10:0${i}:00Z`, cleared: false })),
  }) as never;

  it.each<[string, unknown[], string | string[], { num: number; time: string } | undefined]>([
    ['counts every call of the record, with the time of the last', [record('a', 2)], 'a', { num: 2, time: '2026-05-01T10:01:00Z' }],
    ['takes the most-called member of a team', [record('a', 1), record('b', 3)], ['a', 'b'], { num: 3, time: '2026-05-01T10:02:00Z' }],
    ['shows nothing once the calls are cleared', [record('a', 2, false)], 'a', undefined],
    ['shows nothing for the other side', [record('a', 2)], 'c', undefined],
  ])('%s', (_case, records, side, expected) => {
    expect(reannouncementNote(records as never, side)).toEqual(expected);
  });
});

describe('the stored layout of the match manager', () => {
  it.each<[string, string | null, string]>([
    ['no entry', null, 'default'],
    ['the header hidden', 'noheader', 'noheader'],
    ['an unknown value', 'wide', 'default'],
  ])('%s gives %s', (_case, stored, layout) => {
    const storage = { getItem: (key: string) => (key === 'pel-active-matches-view-t1' ? stored : 'noheader') };
    expect(storedLayout(storage, 't1')).toBe(layout);
  });
});
