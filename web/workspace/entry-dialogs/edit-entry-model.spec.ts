import { NO_PARTNER_ID, SimplePlayer } from '../../kit/search/simple-player';
import { checkedInReplacements, fieldErrors, preRegistrationEntries, toEntry } from './edit-entry-model';

const player = (id: string, firstName = id, lastName = ''): SimplePlayer => ({ _id: id, firstName, lastName, categories: [], type: 'player_name' });
const anna = player('anna', 'Anna');
const ben = player('ben', 'Ben');
const clara = player('clara', 'Clara');

describe('edit entry: field errors', () => {
  it.each([
    ['no discipline given', [anna, ben], [], new Set<string>(), ['CHECK_IN-ERROR-NO_DISCIPLINE_SELECTED', 'CHECK_IN-ERROR-NO_DISCIPLINE_SELECTED']],
    ['an empty name', [player('x', ' ', ''), ben], ['d'], new Set<string>(), ['CHECK_IN-ERROR-EMPTY_NAME', undefined]],
    ['the same player in both fields', [anna, anna], ['d'], new Set<string>(), ['CHECK_IN-ERROR-SAME_PLAYER_AS_PARTNER', 'CHECK_IN-ERROR-SAME_PLAYER_AS_PARTNER']],
    ['a newcomer who already plays', [anna, clara], ['d'], new Set(['anna', 'ben', 'clara']), [undefined, 'CHECK_IN-ERROR-PLAYER_ALREADY_IN_DISCIPLINE']],
    ['a starting member who plays (of course)', [anna, ben], ['d'], new Set(['anna', 'ben']), [undefined, undefined]],
    ['the no-partner placeholder, which has no name', [anna, SimplePlayer.fromNoPartner()], ['d'], new Set<string>(), [undefined, undefined]],
  ])('%s', (_case, selected, disciplineIds, playingIds, expected) => {
    expect(fieldErrors({ selected, starting: [anna, ben], disciplineIds, playingIds })).toEqual(expected);
  });
});

describe('edit entry: what is saved', () => {
  it('replaces a single player, and nothing when the player stayed', () => {
    expect(checkedInReplacements('anna', [anna], [clara], 'single')).toEqual([{ oldId: 'anna', entry: { _id: 'clara', type: 'player_name', name: 'Clara' } }]);
    expect(checkedInReplacements('anna', [anna], [anna], 'single')).toEqual([]);
  });

  it('replaces each changed member, then the team by the team of the chosen members', () => {
    const replacements = checkedInReplacements('anna_ben', [anna, ben], [anna, clara], 'dyp');
    expect(replacements.map(({ oldId, entry }) => [oldId, entry._id])).toEqual([
      ['ben', 'clara'],
      ['anna_ben', 'anna_clara'],
    ]);
    expect(replacements[1]!.entry).toMatchObject({ type: 'team', players: ['anna', 'clara'] });
    expect(checkedInReplacements('anna_ben', [anna, ben], [anna, ben], 'dyp')).toEqual([]);
  });

  it('replaces a pre-registration by the players and their team, the placeholder among the members', () => {
    const entries = preRegistrationEntries([anna, SimplePlayer.fromNoPartner()], 'dyp');
    expect(entries.map((entry) => [entry._id, entry.type])).toEqual([
      ['anna', 'player_name'],
      [NO_PARTNER_ID, 'pre-registration-no-partner'],
      [`${NO_PARTNER_ID}_anna`, 'team'],
    ]);
  });

  it.each([
    ['a named player in a team-name discipline becomes a team name', player('t', 'The', 'Team'), 'team_name', { _id: 't', type: 'team_name', name: 'The Team', reference: [] }],
    [
      'a database player keeps its record',
      { ...player('p', 'Pia', 'Meyer'), type: 'player', source: 'club-db' } as SimplePlayer,
      'single',
      { _id: 'p', type: 'player', firstName: 'Pia', lastName: 'Meyer', categories: [], reference: [{ _id: 'p', database: 'club-db' }] },
    ],
    ['a typed name stays a name', player('n', 'Nora'), 'single', { _id: 'n', type: 'player_name', name: 'Nora' }],
  ] as const)('%s', (_case, chosen, entryType, expected) => {
    expect(toEntry(chosen, entryType)).toEqual(expected);
  });
});
