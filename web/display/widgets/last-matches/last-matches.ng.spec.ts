import { TestBed } from '@angular/core/testing';
import { provideTranslateService } from '@ngx-translate/core';

import { TournamentFixture } from '../../../management/testing/tournament-fixture';
import type { TournamentExport } from '../../../store/export';
import type { DisplayWidget } from '../../config';
import { TournamentNameComponent } from '../media/tournament-name.component';
import { matchResult, participantName } from './match-texts';
import { PrevMatchesComponent } from './prev-matches.component';

const widget = (type: DisplayWidget['type'], options: Record<string, unknown> = {}): DisplayWidget => ({ _id: type, type, x: 0, y: 0, cols: 4, rows: 4, options });

describe('the last-matches texts', () => {
  it.each([
    ['two players of a team', [{ name: ['Ann', 'Bo'] }], 'Ann / Bo'],
    ['two participants', [{ name: ['Ann'] }, { name: ['Cid', 'Dan'] }], 'Ann / Cid / Dan'],
    ['nothing', undefined, ''],
  ])('participantName of %s', (_case, participants, text) => {
    expect(participantName(participants)).toBe(text);
  });

  it.each([
    [[13, 7], undefined, '13 : 7'],
    [[13, 7], '-', '13 - 7'],
    [[13, 7], '', '13 7'],
    [undefined, ':', ''],
  ])('result of %j with %j', (points, separator, text) => {
    expect(matchResult(points, separator)).toBe(text);
  });
});

describe('the last-matches list and the tournament name', () => {
  async function playedTournament(): Promise<TournamentExport> {
    const fixture = await TournamentFixture.create();
    const { stageId, groupId } = await fixture.addGroup('swiss', ['ann', 'bob', 'cid', 'dan']);
    await fixture.writer.updateStage(stageId, { state: 'running' });
    const [first, second] = await fixture.addRound(groupId, 0, [['ann', 'bob'], ['cid', 'dan']]);
    await fixture.play(first!._id, [[13, 7]]);
    await fixture.play(second!._id, [[4, 13]]);
    await fixture.writer.updateMatch(first!._id, { endTime: '2026-06-01T10:00:00.000Z' });
    await fixture.writer.updateMatch(second!._id, { endTime: '2026-06-01T11:00:00.000Z' });
    return fixture.reader.exportTournament(fixture.tournamentId) as TournamentExport;
  }

  it('lists every played match, newest first, with names and result', async () => {
    TestBed.configureTestingModule({ providers: [provideTranslateService()] });
    const list = TestBed.createComponent(PrevMatchesComponent);
    list.componentRef.setInput('config', widget('prev-matches'));
    list.componentRef.setInput('data', [await playedTournament()]);
    list.detectChanges();
    const element: HTMLElement = list.nativeElement;
    expect(element.querySelector('h2')?.textContent).toBe('DISPLAY-EXTERNAL-PREV_MATCHES');
    const rows = [...element.querySelectorAll('.last-match-row')].map((row) =>
      [...row.querySelectorAll('span')].map((cell) => cell.textContent?.trim()),
    );
    expect(rows).toEqual([
      ['cid', '4 : 13', 'dan'],
      ['ann', '13 : 7', 'bob'],
    ]);
  });

  it("draws the tournaments' names as a first-level headline at the configured size", () => {
    const headline = TestBed.createComponent(TournamentNameComponent);
    headline.componentRef.setInput('config', widget('tournament-name', { fontSize: 40 }));
    headline.componentRef.setInput('data', [{ name: 'Summer Cup' }, { name: 'Winter Cup' }]);
    headline.detectChanges();
    const h1 = (headline.nativeElement as HTMLElement).querySelector('h1')!;
    expect(h1.textContent?.trim()).toBe('Summer Cup, Winter Cup');
    expect(h1.style.fontSize).toBe('40px');
  });
});
