import type { Entry } from '../../store/records/entities';
import { sortRegistrations } from './import-registrations';
import {
  convertParticipantToEntry, entryFitsDiscipline, InvalidRegistrationsError, parseParticipants, splitRegistrations,
} from './registration-participants';

describe('registrations of the club registration service', () => {
  it('splits by external players, keeps the order, and keeps the participants\' ids', () => {
    const [companies, mixed] = splitRegistrations(parseParticipants([
      { _id: 't1', name: 'Nord', type: 'team', hasExternalPlayers: true },
      { _id: 't2', name: 'Süd', type: 'team' },
      { _id: 'p1', name: 'Anna van der Berg', type: 'person', hasExternalPlayers: 'yes' },
    ]));
    expect(companies.entries.map((e) => e._id)).toEqual(['t2', 'p1']);
    expect(mixed.entries).toEqual([{ _id: 't1', name: 'Nord', type: 'team_name', reference: [{ _id: 't1', database: 'yrd' }] }]);
    expect(companies.entries[1]).toEqual({
      _id: 'p1', type: 'player', categories: [], firstName: 'Anna', lastName: 'van der Berg', reference: [{ _id: 'p1', database: 'yrd' }],
    });
  });

  it.each([
    ['an object instead of a list', { teams: [] }],
    ['a participant without id', [{ name: 'A', type: 'team' }]],
    ['an empty name', [{ _id: 'x', name: ' ', type: 'team' }]],
    ['a number as id', [{ _id: 5, name: 'A', type: 'team' }]],
    ['null in the list', [null]],
  ])('refuses %s', (_case, answer) => {
    expect(() => parseParticipants(answer)).toThrow(InvalidRegistrationsError);
  });

  it('offers only registrations the tournament lacks, and refuses one whose id another entry carries', () => {
    const registration = (id: string) => convertParticipantToEntry({ _id: id, name: `Team ${id}`, type: 'team' });
    const tournament = [
      registration('t1'),
      { _id: 'pel:abc', type: 'player_name', name: 'Anna' },
      { _id: 'yrd:t3', type: 'team_name', name: 'Team t3', reference: [{ _id: 't3', database: 'yrd' }] },
    ] as Entry[];
    const { fresh, refused } = sortRegistrations(['t1', 't2', 't3', 'pel:abc', '<pel-no-partner>'].map(registration), tournament);
    expect(fresh.map((e) => e._id)).toEqual(['t2']);
    expect(refused.map((e) => e._id)).toEqual(['pel:abc', '<pel-no-partner>']);
  });

  it.each([
    ['team', 'team_name', true],
    ['team', 'single', false],
    ['team', 'byp', false],
    ['person', 'single', true],
    ['person', 'team_name', false],
  ] as const)('a %s into a %s discipline: %s', (type, entryType, fits) => {
    expect(entryFitsDiscipline(convertParticipantToEntry({ _id: 'x', name: 'A B', type }), entryType)).toBe(fits);
  });
});
