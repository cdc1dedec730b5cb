import { TestBed } from '@angular/core/testing';
import { provideTranslateService } from '@ngx-translate/core';
import { BehaviorSubject, NEVER, of } from 'rxjs';

import type { DisplayWidget } from '../../config';
import { AbstractTournamentService } from '../../../shell/engine';
import { EliminationTreeWidgetComponent } from './elimination-tree-widget.component';

class ResizeObserverStandIn {
  observe(): void {}
  unobserve(): void {}
  disconnect(): void {}
}
globalThis.ResizeObserver ??= ResizeObserverStandIn as unknown as typeof ResizeObserver;

const widget = (options: Record<string, unknown>): DisplayWidget => ({ _id: 'tree', type: 'elimination-tree', x: 0, y: 0, cols: 24, rows: 14, options });

/** A tournament with one knock-out group whose discipline can be finished. */
function tournamentWithOneBracket(tournamentId = 'pel:t') {
  const disciplines = new BehaviorSubject([{ _id: 'd1', finished: false }]);
  const stage = { _id: 's1', disciplineIds: ['d1'], tournamentMode: 'elimination', options: {} };
  const group = { _id: 'g1', name: 'Final Bracket', stageId: 's1', tournamentMode: 'elimination', options: {} };
  const service = {
    currentTournamentId$: new BehaviorSubject(tournamentId),
    streams: {
      groupsByTournament: () => of([group]),
      disciplines: () => disciplines,
      roundIdsByGroup: () => of([]),
      anyMatchTrigger: () => NEVER,
    },
    reader: { stageOrNullById: () => stage, roundIdsByGroup: () => [], matchesByRound: () => [] },
  };
  TestBed.configureTestingModule({ providers: [provideTranslateService(), { provide: AbstractTournamentService, useValue: service }] });
  return { finish: () => disciplines.next([{ _id: 'd1', finished: true }]), service, group };
}

describe('the elimination-tree widget', () => {
  it('restarts only when rotation is switched, not on other options or control values', () => {
    tournamentWithOneBracket('');
    const started = vi.spyOn(globalThis, 'setInterval');
    const fixture = TestBed.createComponent(EliminationTreeWidgetComponent);
    fixture.componentRef.setInput('config', widget({ enableRotation: true }));
    fixture.detectChanges();
    const rotations = () => started.mock.calls.filter(([, delay]) => delay === 15_000).length;
    expect(rotations()).toBe(1);

    fixture.componentRef.setInput('displayWidgetControlValues', { _screen: { showElapsedTime: false } });
    fixture.detectChanges();
    fixture.componentRef.setInput('config', widget({ enableRotation: true, showTreeName: false }));
    fixture.detectChanges();
    expect(rotations()).toBe(1);

    fixture.componentRef.setInput('config', widget({ enableRotation: false }));
    fixture.detectChanges();
    fixture.componentRef.setInput('config', widget({ enableRotation: true }));
    fixture.detectChanges();
    expect(rotations()).toBe(2);
    started.mockRestore();
  });

  it('keeps the last bracket on the screen when its discipline finishes', () => {
    const { finish } = tournamentWithOneBracket();
    const fixture = TestBed.createComponent(EliminationTreeWidgetComponent);
    fixture.componentRef.setInput('config', widget({}));
    fixture.detectChanges();
    const treeName = () => (fixture.nativeElement as HTMLElement).querySelector('.tree-name')?.textContent?.trim();
    expect(treeName()).toBe('Final Bracket');
    finish();
    fixture.detectChanges();
    expect(treeName()).toBe('Final Bracket');
  });

  it('leaves the frame empty once the tournament closes or the next one has no bracket', () => {
    const { service, group } = tournamentWithOneBracket();
    const groups = new BehaviorSubject([group]);
    service.streams.groupsByTournament = () => groups;
    const fixture = TestBed.createComponent(EliminationTreeWidgetComponent);
    fixture.componentRef.setInput('config', widget({}));
    fixture.detectChanges();
    const drawn = () => (fixture.nativeElement as HTMLElement).querySelector('.elimination-tree')!.textContent!.trim();
    expect(drawn()).toBe('Final Bracket');

    service.currentTournamentId$.next('');
    fixture.detectChanges();
    expect(drawn()).toBe('');

    groups.next([]);
    service.currentTournamentId$.next('pel:without-brackets');
    fixture.detectChanges();
    expect(drawn()).toBe('');

    groups.next([{ ...group, _id: 'g2', name: 'Consolation' }]);
    service.currentTournamentId$.next('pel:with-bracket');
    fixture.detectChanges();
    expect(drawn()).toBe('Consolation');
  });
});
