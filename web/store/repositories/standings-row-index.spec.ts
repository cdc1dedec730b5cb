import Loki from 'lokijs';
import { seededRandom } from '../../modes/core';
import type { StandingsRow } from '../records/entities';
import { StandingsRepo } from './standings-repo';

const GROUPS = ['g0', 'g1', 'g2'];
const STAGES = ['s0', 's1'];

describe('StandingsRepo look-ups by group and entry', () => {
  it('agree with scans of the whole collection through saves, moves, replacements, removals and a clear', () => {
    const random = seededRandom(7);
    const pick = <T>(list: readonly T[]) => list[Math.floor(random() * list.length)]!;
    const entries = ['a', 'b', 'c', 'd', 'e'];
    const repo = new StandingsRepo(new Loki('standings.db'));
    const all = () => repo.findAll('t');
    const agree = () => {
      for (const groupId of GROUPS) {
        const scanned = all()
          .filter((row) => row.groupId === groupId)
          .sort((a, b) => a.order - b.order);
        expect(repo.findByGroup(groupId).map((row) => row._id)).toEqual(scanned.map((row) => row._id));
      }
      for (const entryId of [...entries, 'z'])
        for (const stageId of STAGES)
          expect(repo.findByEntryAndStage(entryId, stageId)).toBe(all().find((row) => row.entryId === entryId && row.stageId === stageId));
    };
    const row = (groupId: string, entryId: string): StandingsRow =>
      ({ _id: `${groupId}_${entryId}`, tournamentId: 't', stageId: pick(STAGES), disciplineId: 'd', groupId, entryId, order: Math.floor(random() * 4) }) as StandingsRow;

    for (let step = 0; step < 300; step++) {
      const roll = random();
      if (roll < 0.5) repo.saveAll([row(pick(GROUPS), pick(entries)), row(pick(GROUPS), pick(entries))]);
      else if (roll < 0.65) repo.moveEntryToDiscipline(pick(entries), 'd', pick(STAGES), 'd', pick(STAGES), pick(GROUPS));
      else if (roll < 0.75) repo.replaceEntry(STAGES, pick(entries), entries[entries.push(`n${step}`) - 1]!);
      else if (roll < 0.85) repo.removeByGroupId(pick(GROUPS));
      else if (roll < 0.95) repo.removeByIds([`${pick(GROUPS)}_${pick(entries)}`]);
      else repo.clear();
      agree();
    }
  });
});
