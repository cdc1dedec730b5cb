import Loki from 'lokijs';
import { seededRandom } from '../../modes/core';
import type { Match, MatchState } from '../records/entities';
import { byRoundOrder, MatchRepo } from './match-repo';

const STATES: MatchState[] = ['open', 'planned', 'running', 'played', 'skipped'];
const GROUPS = ['g0', 'g1', 'g2'];

function match(i: number, random: () => number): Match {
  return {
    _id: `m${i}`,
    tournamentId: 't',
    stageId: 's',
    groupId: GROUPS[i % GROUPS.length]!,
    roundId: `r${i % 5}`,
    roundOrder: Math.floor(random() * 4),
    order: i,
    state: STATES[Math.floor(random() * STATES.length)]!,
    entries: ['a', 'b'],
    entryIds: ['a', 'b'],
    encounters: [],
  } as unknown as Match;
}

describe('MatchRepo group look-ups', () => {
  it('agree with scans of the whole collection through inserts, updates, removals and a clear', () => {
    const random = seededRandom(3);
    const repo = new MatchRepo(new Loki('matches.db'));
    const all = () => repo.findAll('t');
    const scanned = (groupId: string, states: MatchState[]) =>
      all()
        .filter((m) => m.groupId === groupId && states.includes(m.state))
        .sort(byRoundOrder)
        .map((m) => m._id);
    const latestStart = (groupId: string) =>
      all()
        .filter((m) => m.groupId === groupId && m.startTime)
        .reduce<string | undefined>((t, m) => (!t || m.startTime! > t ? m.startTime : t), undefined);
    const agree = () => {
      for (const groupId of GROUPS) {
        expect(repo.findOpenByGroup(groupId).map((m) => m._id)).toEqual(scanned(groupId, ['open']));
        expect(repo.findUnplayedByGroup(groupId).map((m) => m._id)).toEqual(
          scanned(groupId, ['open', 'planned']),
        );
        expect(repo.getRunningRoundIdByGroup(groupId)).toBe(
          all().find((m) => m._id === scanned(groupId, ['open', 'planned', 'running'])[0])?.roundId,
        );
        expect(repo.lastMatchStartDateByGroup(groupId)).toEqual(
          new Date(latestStart(groupId) ?? 0),
        );
      }
    };
    for (let i = 0; i < 40; i++) repo.add(match(i, random));
    agree();
    for (let step = 0; step < 200; step++) {
      const id = `m${Math.floor(random() * 45)}`;
      const roll = random();
      const hour = String(10 + Math.floor(random() * 10));
      if (roll < 0.3 && repo.findById(id))
        repo.update(id, { state: 'running', startTime: `2026-05-01T${hour}:00:00.000Z` });
      else if (roll < 0.45) repo.updateAll([id], { state: 'planned', startTime: null });
      else if (roll < 0.6 && repo.findById(id)) repo.update(id, { groupId: 'g1' });
      else if (roll < 0.7) repo.removeByIds([id]);
      else if (roll < 0.8 && !repo.findById(id)) repo.add(match(Number(id.slice(1)), random));
      else repo.setStateOfStages(['s'], ['planned'], 'open');
      agree();
    }
    repo.clear();
    agree();
    repo.add(match(1, random));
    agree();
  });
});
