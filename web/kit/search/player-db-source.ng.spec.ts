import { TestBed } from '@angular/core/testing';
import { provideTranslateService, TranslateService } from '@ngx-translate/core';
import { Subject } from 'rxjs';
import { PLAYER_DB_LOADER, PlayerDBSource } from './player-db-source';
import type { SimplePlayer } from './simple-player';

const player = (id: string, firstName: string, lastName: string): SimplePlayer =>
  ({ _id: id, firstName, lastName, categories: [], type: 'player', source: 'local' });

function setUp() {
  const players$ = new Subject<SimplePlayer[]>();
  TestBed.configureTestingModule({
    providers: [provideTranslateService(), { provide: PLAYER_DB_LOADER, useValue: { players$ } }],
  });
  const translate = TestBed.inject(TranslateService);
  translate.setTranslation('en', { 'CHECK_IN-COMMAND-ENTRY_NO_DATABASE': 'Without Database' });
  translate.use('en');
  return { players$, translate, dbSource: TestBed.inject(PlayerDBSource) };
}

describe('PlayerDBSource', () => {
  it('follows the player list and searches the newest one', () => {
    const { players$, dbSource } = setUp();
    expect([dbSource.loaded(), dbSource.source().search('').items]).toEqual([false, []]);

    players$.next([player('1', 'Anna', 'Müller'), player('2', 'Bert', 'Muller')]);
    expect(dbSource.loaded()).toBe(true);
    const first = dbSource.source();
    expect(first.id).toBe('db-players');
    expect(first.search('muller').items.map((item) => item.id)).toEqual(['1', '2']);
    expect(dbSource.source()).toBe(first); // one index per list, not per read

    players$.next([player('3', 'Carla', 'Muller')]);
    expect(dbSource.source().search('muller').items.map((item) => item.data)).toEqual([player('3', 'Carla', 'Muller')]);
  });

  it('limits the players to 20 and gives them no header', () => {
    const { players$, dbSource } = setUp();
    players$.next(Array.from({ length: 25 }, (_, i) => player(String(i), 'Max', `Muster${i}`)));
    const answer = dbSource.source().search('max');
    expect([answer.items.length, answer.header]).toEqual([20, undefined]);
  });

  it('labels the no-database command in the language of the moment', () => {
    const { dbSource, translate } = setUp();
    expect(dbSource.noDatabaseCommand()).toEqual({
      id: 'no-database', searchText: 'Without Database', renderer: 'command',
      data: { icon: 'link_off', label: 'Without Database', classes: 'muted' },
    });
    translate.setTranslation('de', { 'CHECK_IN-COMMAND-ENTRY_NO_DATABASE': 'Ohne Datenbank' });
    translate.use('de');
    expect(dbSource.noDatabaseCommand().searchText).toBe('Ohne Datenbank');
  });
});
