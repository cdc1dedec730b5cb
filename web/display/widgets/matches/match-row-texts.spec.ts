import type { Reannouncement } from '../../../store/records/entities';
import { originText, sideHasOpenCall } from './match-row-texts';

const record = (entryId: string, active: boolean, cleared: boolean[]): Reannouncement =>
  ({
    _id: entryId,
    tournamentId: 't',
    stageId: 's',
    groupId: 'g',
    matchId: 'm',
    entryId,
    active,
    reannouncements: cleared.map((c) => ({ time: '2026-01-01T00:00:00Z', cleared: c })),
  }) as Reannouncement;

describe('sideHasOpenCall', () => {
  it.each<[string, Reannouncement[], boolean]>([
    ['an active record with an open call', [record('a', true, [true, false])], true],
    ['an active record whose calls are all cleared', [record('a', true, [true, true])], false],
    ['an inactive record with an open call', [record('a', false, [false])], false],
    ['an active record without any call', [record('a', true, [])], false],
    ['a record of the other side', [record('z', true, [false])], false],
  ])('%s', (_case, records, marked) => {
    expect(sideHasOpenCall(['a', 'b'], records)).toBe(marked);
  });
});

describe('originText', () => {
  const translate = (key: string, params?: Record<string, unknown>) => (params ? `${key}:${params['index']}` : `t(${key})`);
  const base = { showDiscipline: true, showGroup: true, multiDiscipline: true, shortName: 'S', group: { name: '', order: 1 }, translate };

  it.each<[string, Partial<typeof base>, string]>([
    ['short name and numbered group', {}, '[S] COMMON-TOURNAMENT-GROUP_NAME:2'],
    ['a named group is translated', { group: { name: 'GROUP-A', order: 0 } }, '[S] t(GROUP-A)'],
    ['a single-discipline tournament shows no discipline', { multiDiscipline: false }, 'COMMON-TOURNAMENT-GROUP_NAME:2'],
    ['without a short name nothing shows', { shortName: '' }, ''],
    ['group hidden', { showGroup: false }, '[S] '],
  ])('%s', (_case, change, text) => {
    expect(originText({ ...base, ...change })).toBe(text);
  });
});
