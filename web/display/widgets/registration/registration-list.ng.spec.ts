import { TestBed } from '@angular/core/testing';
import { provideTranslateService } from '@ngx-translate/core';
import { BehaviorSubject, of } from 'rxjs';

import type { DisplayWidget } from '../../config';
import { AbstractTournamentService } from '../../../shell/engine';
import { RegistrationListComponent } from './registration-list.component';

const widget: DisplayWidget = { _id: 'registrations', type: 'registration-list', x: 0, y: 0, cols: 24, rows: 14, options: {} };

/** Players registered in two disciplines; Bo in both. */
function registered(players: { _id: string; name: string; color?: string }[]) {
  const byId = new Map(players.map((player) => [player._id, player]));
  const ids = players.map((player) => player._id);
  const service = {
    currentTournamentId$: new BehaviorSubject('pel:t'),
    streams: {
      entriesGroupedByDisciplines: () =>
        of([
          { disciplineId: 'd1', entryIds: ids },
          { disciplineId: 'd2', entryIds: ['bo'] },
        ]),
    },
    reader: {
      entriesByIds: (wanted: string[]) => wanted.map((id) => ({ ...byId.get(id)!, colorPublic: !!byId.get(id)!.color })),
      convertEntryToSimple: (entry: { name: string }) => ({ name: entry.name }),
    },
  };
  TestBed.configureTestingModule({ providers: [provideTranslateService(), { provide: AbstractTournamentService, useValue: service }] });
}

describe('the registration list', () => {
  it('draws one letter block per letter, an accented or lower-case initial among the others', () => {
    registered([
      { _id: 'erik', name: 'Erik Berg' },
      { _id: 'emile', name: 'Émile Roux', color: 'red' },
      { _id: 'bo', name: 'Bo Lind' },
      { _id: 'eduard', name: 'eduard Ahn' },
      { _id: 'anna', name: 'Anna Gray' },
    ]);
    const fixture = TestBed.createComponent(RegistrationListComponent);
    fixture.componentRef.setInput('config', widget);
    fixture.detectChanges();

    const element: HTMLElement = fixture.nativeElement;
    const blocks = [...element.querySelectorAll('.alphabetical.letters .letter-group')].map((block) => [
      block.querySelector('.letter')!.textContent,
      [...block.querySelectorAll('li')].map((line) => line.textContent),
    ]);
    expect(blocks).toEqual([
      ['A', ['Anna Gray']],
      ['B', ['Bo Lind']],
      ['E', ['eduard Ahn', 'Émile Roux', 'Erik Berg']],
    ]);
    expect(element.querySelector('li.highlight-font-red')?.textContent).toBe('Émile Roux');
  });
});
