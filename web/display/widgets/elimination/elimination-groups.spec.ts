import type { Group, Stage } from '../../../store/records/entities';
import { eliminationGroups } from './elimination-groups';

const stage = (id: string, mode: string, disciplineIds = ['d1']) => ({ _id: id, tournamentMode: mode, disciplineIds }) as Stage;
const group = (id: string, stageId: string, mode?: string) => ({ _id: id, stageId, ...(mode ? { tournamentMode: mode } : {}) }) as Group;

describe('eliminationGroups', () => {
  const stages: Record<string, Stage> = {
    ko: stage('ko', 'elimination'),
    swiss: stage('swiss', 'swiss'),
    dko: stage('dko', 'double_elimination'),
    done: stage('done', 'elimination', ['d2']),
  };
  const sources = { stageOrNullById: (id: string) => stages[id] ?? null, disciplines: [{ _id: 'd1' }, { _id: 'd2', finished: true }] };

  it.each<[string, Group, boolean]>([
    ['an imported group without a mode of its own takes its stage\'s elimination', group('g', 'ko'), true],
    ['a group of its own elimination mode in a swiss stage', group('g', 'swiss', 'elimination'), true],
    ['a double-elimination stage', group('g', 'dko'), true],
    ['a swiss group', group('g', 'swiss'), false],
    ['a direct play-offs group in an elimination stage', group('g', 'ko', 'direct_playoffs'), false],
    ['a group whose stage is missing', group('g', 'gone', 'elimination'), false],
    ['a group of a finished discipline', group('g', 'done'), false],
  ])('%s', (_case, candidate, shown) => {
    expect(eliminationGroups([candidate], sources)).toEqual(shown ? [candidate] : []);
  });
});
