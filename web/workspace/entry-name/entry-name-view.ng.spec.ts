import type { FullEntry } from '../../store/entry-names/entry-name-service';
import type { Entry, EntryRelation } from '../../store/records/entities';
import { deactivatedIds, entryViews } from './entry-name-view';

const player = (id: string, extra: Partial<Entry> = {}): Entry => ({ _id: id, type: 'player_name', name: id, ...extra }) as Entry;
const single = (entry: Entry): FullEntry => ({ data: entry, names: [entry._id] });
const team = (id: string, members: Entry[], extra: Partial<Entry> = {}): FullEntry => ({
  data: { _id: id, type: 'team', players: members.map((m) => m._id), ...extra } as Entry,
  names: members.map((m) => m._id),
  players: members,
});

describe('entry names', () => {
  it('marks the paused member of a team and leaves the other as it is', () => {
    const [view] = entryViews([team('t', [player('anna', { paused: true }), player('ben')])], new Set());
    expect(view!.icon).toBeUndefined();
    expect(view!.names.map((n) => [n.text, n.paused, n.muted])).toEqual([['anna', true, true], ['ben', false, false]]);
  });

  it('strikes through every member of a team deactivated in the discipline shown', () => {
    const assignments = [{ entryId: 't', disciplineId: 'd1', deactivated: true }] as EntryRelation[];
    const [view] = entryViews([team('t', [player('anna'), player('ben')])], deactivatedIds(assignments, ['d1']));
    expect(view!.icon).toBe('highlight_off');
    expect(view!.names.every((n) => n.struck)).toBe(true);
  });

  it('never shows an entry as deactivated without a discipline to judge by', () => {
    const assignments = [{ entryId: 'anna', disciplineId: 'd1', deactivated: true }] as EntryRelation[];
    expect(deactivatedIds(assignments, []).size).toBe(0);
  });

  it('shows "??" for an entry without a name, and a mark colour instead of the muted one', () => {
    const views = entryViews([{ data: player('x', { paused: true, color: 'red' }), names: [] }], new Set());
    expect(views[0]!.names[0]).toMatchObject({ text: '??', muted: false, color: 'red' });
  });

  it('gives a team member its own mark unless the team has one', () => {
    const members = [player('anna', { color: 'blue' }), player('ben')];
    expect(entryViews([team('t', members)], new Set())[0]!.names.map((n) => n.color)).toEqual(['blue', undefined]);
    expect(entryViews([team('t', members, { color: 'green' })], new Set())[0]!.names.map((n) => n.color)).toEqual(['green', 'green']);
  });
});
