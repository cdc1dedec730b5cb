import { BehaviorSubject, firstValueFrom, Subject } from 'rxjs';

import type { Entry, TournamentId } from '../records/entities';
import { openTestStore, player, seedTournament, team, type TestStore } from '../testing/store-test-fixture';
import { EntryNameService, NO_NAME_KEY, NO_PARTNER_KEY, type EntryNameContext } from './entry-name-service';
import { parsePlayerName } from './parse-player-name';

const ENGLISH: Record<string, string> = { [NO_PARTNER_KEY]: 'N.N.', [NO_NAME_KEY]: '(No name)' };
const translate = (key: string) => ENGLISH[key] ?? key;

describe('parsePlayerName', () => {
  it.each([
    ['  Jan   van  der\tBerg  ', 'Jan', 'van der Berg'],
    ['Berg, Jan Peter', 'Jan Peter', 'Berg'],
    ['Berg, Jan, Jr.', 'Jan, Jr.', 'Berg'],
    ['Maria del Carmen van Dijk', 'Maria del Carmen', 'van Dijk'],
    ["Lio d' Orvan", 'Lio', "d' Orvan"],
    ["Lio d'Orvan", 'Lio', "d'Orvan"],
    ['Pimsen', '', 'Pimsen'],
    ['Hans van', 'Hans', 'van'],
    ['Anna Maria Berg', 'Anna Maria', 'Berg'],
    ['Jan VAN DER Berg', 'Jan', 'VAN DER Berg'],
    ['Ana Lucia de la Cruz', 'Ana Lucia', 'de la Cruz'],
    ['Omar al- Rashid', 'Omar', 'al- Rashid'],
    ['Sean mac Donald', 'Sean', 'mac Donald'],
    ['Anne-Marie Lefebvre-Durand', 'Anne-Marie', 'Lefebvre-Durand'],
    ['   ', '', ''],
    ['', '', ''],
  ])('%j → %j %j', (full, firstName, lastName) => expect(parsePlayerName(full)).toEqual({ firstName, lastName }));
});

describe('EntryNameService', () => {
  let store: TestStore;
  let tid: TournamentId;
  let destroyed: Subject<TournamentId>;
  let currentId: BehaviorSubject<TournamentId>;
  let service: EntryNameService;

  const anna = player('anna', 'Anna', 'Berg');
  const jan = player('jan', 'Jan', 'de Vries');
  const noPartner: Entry = { _id: '<pel-no-partner>', type: 'pre-registration-no-partner' };

  beforeEach(async () => {
    store = openTestStore();
    ({ tid } = await seedTournament(store, []));
    await store.writer.addEntries([
      anna,
      jan,
      noPartner,
      team('t1', ['anna', 'jan']),
      team('t2', ['anna', '<pel-no-partner>']),
      team('t3', ['anna', null]),
    ]);
    destroyed = new Subject();
    currentId = new BehaviorSubject(tid);
    const context: EntryNameContext = {
      currentTournamentId$: currentId,
      tournamentDestroyed$: destroyed,
      reader: store.reader,
      streams: store.streams,
    };
    service = new EntryNameService(context, translate);
  });

  afterEach(() => service.dispose());

  it('names single entries, falling back to the translated placeholders', () => {
    const cases: [Entry | undefined, string][] = [
      [player('x', 'Anna', ''), 'Anna'],
      [player('x', '', ''), '(No name)'],
      [{ _id: 'x', type: 'player_name', name: '  ' }, '(No name)'],
      [{ _id: 'x', type: 'team_name', name: 'Die Kugeln', reference: [] }, 'Die Kugeln'],
      [noPartner, 'N.N.'],
      [team('x', ['anna']), '??'],
      [undefined, ''],
    ];
    for (const [entry, name] of cases) expect(service.getPlayerName(entry)).toBe(name);
  });

  it('names a team by its members, read now', () => {
    const t2 = store.reader.entryById('t2');
    expect(service.getEntryNameString('t2')).toBe('Anna Berg / N.N.');
    expect(service.getStringFromEntryInstant(t2)).toBe('Anna Berg / N.N.');
    expect(service.getEntryNameString('t3')).toBe('Anna Berg');
    expect(service.getEntryNameString('nobody')).toBe('');
    expect(service.getTeamName([anna, null, jan])).toBe('Anna Berg / Jan de Vries');
    expect(() => service.getTeamNameInstant({ _id: 'ghost-team', type: 'team', players: ['ghost'] })).toThrow(
      'Entry not found: ghost',
    );
    const [full, missing] = service.getEntriesInstant(['t2', 'nobody']);
    expect(full).toMatchObject({ names: ['Anna Berg', 'N.N.'], players: [{ _id: 'anna' }, { _id: '<pel-no-partner>' }] });
    expect(missing).toBeUndefined();
  });

  it('keeps each live name on one line and follows member changes', async () => {
    const names: string[] = [];
    const subscription = service.getStringFromIds('t1').subscribe((text) => names.push(text));
    expect(names).toEqual(['Anna\u00a0Berg / Jan\u00a0de\u00a0Vries']);
    await store.writer.removeEntry('jan');
    expect(names.at(-1)).toBe('Anna\u00a0Berg');
    subscription.unsubscribe();
    expect(await firstValueFrom(service.getStringFromIds([]))).toBe('');
    expect(await firstValueFrom(service.getStringFromIds(['anna', '', 't2']))).toBe('Anna\u00a0Berg / Anna\u00a0Berg / N.N.');
  });

  it('shares live values per set of ids until the tournament closes', async () => {
    const pair = service.getEntriesSignalsFromIds(['anna', 'jan']);
    expect(service.getEntriesSignalsFromIds(['jan', 'anna', ''])).toBe(pair);
    expect(pair.entries.value.map((e) => e?.names)).toEqual([['Anna Berg'], ['Jan de Vries']]);
    expect(pair.assignments.value).toEqual([]);

    const { discipline, stage } = firstStage();
    await store.writer.assignEntries(['anna'], tid, discipline, stage);
    expect(pair.assignments.value.map((a) => a.entryId)).toEqual(['anna']);

    expect(service.getEntriesSignalsFromIds()).not.toBe(service.getEntriesSignalsFromIds());
    expect(service.getEntriesSignalsFromIds([]).entries.value).toEqual([]);

    destroyed.next(tid);
    expect(service.getEntriesSignalsFromIds(['anna', 'jan'])).not.toBe(pair);
  });

  it('gives a single empty id no assignments and waits for an open tournament', () => {
    expect(service.getEntriesSignalsFromIds('').assignments.value).toEqual([]);
    currentId.next('');
    const pair = service.getEntriesSignalsFromIds('anna');
    expect(pair.assignments.value).toEqual([]);
    currentId.next(tid);
    expect(pair.assignments.value).toEqual([]);
    expect(pair.entries.value[0]?.names).toEqual(['Anna Berg']);
  });

  function firstStage() {
    const [discipline] = store.reader.disciplinesByTournament(tid);
    const [stage] = store.reader.stagesByDiscipline(discipline!._id);
    return { discipline: discipline!._id, stage: stage!._id };
  }
});
