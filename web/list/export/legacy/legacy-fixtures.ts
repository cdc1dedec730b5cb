import type {
  LegacyElimination,
  LegacyMatch,
  LegacyParticipant,
  LegacyRound,
  LegacyTournamentExport,
} from './legacy-tournament-export';

// Small previous-generation exports for the tests of the conversion and the import.

const participant = (id: string, members?: string[]): LegacyParticipant => ({
  _id: id,
  name: `Team ${id}`,
  ...(members ? { players: members.map((m) => ({ _id: m, name: `Player ${m}` })) } : {}),
});

export function legacyMatch(id: string, team1: LegacyParticipant | null, team2: LegacyParticipant | null, result?: [number, number]): LegacyMatch {
  return {
    _id: id,
    team1,
    team2,
    valid: !!result,
    result,
    timeStart: result ? Date.UTC(2024, 4, 1, 14, 3, 7) : 0,
    disciplines: [{ sets: result ? [{ scores: result }] : [], team1Confirmed: !!result, team2Confirmed: !!result }],
  };
}

const round = (id: string, matches: LegacyMatch[], name?: string): LegacyRound => ({ _id: id, name, matches });

/** Four participants in one qualifying group with one played round; brackets on request. */
export function legacyExport(
  settings: { mode?: string; nameType?: LegacyTournamentExport['nameType']; eliminations?: LegacyElimination[] } = {},
): LegacyTournamentExport {
  const nameType = settings.nameType ?? 'single';
  const withMembers = nameType === 'dyp' || nameType === 'monster_dyp';
  const [a, b, c, d] = ['a', 'b', 'c', 'd'].map((id) => participant(id, withMembers ? [`${id}1`, `${id}2`] : undefined));
  return {
    _id: 'old-tournament',
    name: 'Winter Cup',
    createdAt: '2024-05-01T10:00:00.000Z',
    updatedAt: '2024-05-01T18:00:00.000Z',
    version: 8,
    nameType,
    mode: settings.mode ?? 'swiss',
    options: {
      pointsWin: 2,
      pointsDraw: 1,
      disciplines: [{ name: 'Match', numPoints: 7, numSets: 1, draw: false, fastInput: true }],
      tableConfig: [
        { _id: 'points', visible: true },
        { _id: 'bh1', visible: true, renderer: 'float' },
        { _id: 'unknown_column', visible: true },
      ],
      tables: [
        { _id: 't1', name: '7' },
        { _id: 't2', name: 'Centre', deactivated: true },
      ],
    },
    qualifying: [
      {
        _id: 'q1',
        participants: [a, b, c, d],
        rounds: [round('r1', [legacyMatch('m1', a, b, [7, 3]), legacyMatch('m2', c, d, [2, 7])])],
        standings: ['a', 'd', 'b', 'c'].map((id, place) => ({
          _id: id,
          stats: { matches: 1, points: place < 2 ? 2 : 0, won: place < 2 ? 1 : 0, lost: place < 2 ? 0 : 1, place: place + 1 },
        })),
      },
    ],
    eliminations: settings.eliminations ?? [],
  };
}

/** A finished single bracket over the group's participants. */
export function legacyBracket(old: LegacyTournamentExport, settings: { finished?: boolean; double?: boolean } = {}): LegacyElimination {
  const [a, b, c, d] = old.qualifying[0].participants;
  return {
    _id: `e${old.eliminations.length + 1}`,
    name: 'KO',
    finished: settings.finished ?? true,
    double: settings.double ?? false,
    thirdPlace: false,
    levels: [
      round('w1', [legacyMatch('em1', a, c, [7, 1]), legacyMatch('em2', d, b, [7, 5])]),
      round('w2', [legacyMatch('em3', a, d, settings.finished === false ? undefined : [7, 6])]),
    ],
    leftLevels: [],
    options: { disciplines: [{ numPoints: 7, numSets: 1 }] },
    standings: ['a', 'd', 'b', 'c'].map((id, place) => ({ _id: id, stats: { place: place + 1, finalResult: place + 1 } })),
  };
}
