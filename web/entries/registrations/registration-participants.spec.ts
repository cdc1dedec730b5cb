import {
  convertParticipantToEntry, entryFitsDiscipline, InvalidRegistrationsError, parseParticipants, splitRegistrations,
} from './registration-participants';

describe('registrations of the club registration service', () => {
  it('splits by external players, keeps the order, and namespaces the ids with the service', () => {
    const [companies, mixed] = splitRegistrations(parseParticipants([
      { _id: 't1', name: 'Nord', type: 'team', hasExternalPlayers: true },
      { _id: 't2', name: 'Süd', type: 'team' },
      { _id: 'p1', name: 'Anna van der Berg', type: 'person', hasExternalPlayers: 'yes' },
    ]));
    expect(companies.entries.map((e) => e._id)).toEqual(['yrd:t2', 'yrd:p1']);
    expect(mixed.entries).toEqual([{ _id: 'yrd:t1', name: 'Nord', type: 'team_name', reference: [{ _id: 't1', database: 'yrd' }] }]);
    expect(companies.entries[1]).toEqual({
      _id: 'yrd:p1', type: 'player', categories: [], firstName: 'Anna', lastName: 'van der Berg', reference: [{ _id: 'p1', database: 'yrd' }],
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

  it.each([
    ['<pel-no-partner>', 'yrd:<pel-no-partner>'],
    ['pel:abc', 'yrd:pel:abc'],
  ])('an id %s of the service cannot take the place of one of ours', (id, expected) => {
    expect(convertParticipantToEntry({ _id: id, name: 'X Y', type: 'person' })._id).toBe(expected);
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
