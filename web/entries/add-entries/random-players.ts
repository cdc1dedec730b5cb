import type { SimplePlayer } from '../../kit/search/simple-player';
import { nameId } from '../../kit/search/simple-player';
import { teamId } from '../../modes/core/sides';
import type { DisciplineId, Entry, PlayerEntry } from '../../store/records/entities';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import { requiredPlayers } from '../entry-flow/discipline-assignments';

export interface BulkAddRecord {
  _id: DisciplineId;
  name: string;
  amount: number;
}

interface RandomContext {
  reader: Pick<TournamentReader, 'disciplineById' | 'latestStageOrNullByDiscipline' | 'stagesByDiscipline'>;
  players: readonly SimplePlayer[];
  /** The number of the next generic player; counts on over the view's life. */
  nextGeneric: () => number;
}

export function dbPlayerToEntry(player: SimplePlayer): PlayerEntry {
  const { _id, firstName, lastName, categories, source } = player;
  return { _id, type: 'player', firstName, lastName, categories, reference: source ? [{ _id, database: source }] : [] };
}

/** "Player <n>", with the id its name typed with one blank after it would have. */
export function genericPlayer(counter: number): SimplePlayer {
  const firstName = `Player ${counter}`;
  return { _id: nameId(`${firstName} `), firstName, lastName: '', categories: [], type: 'player_name' };
}

/** n players drawn without putting back from the whole list; generic players once it is used up. */
export function pickPlayers(n: number, { players, nextGeneric }: Pick<RandomContext, 'players' | 'nextGeneric'>): SimplePlayer[] {
  const pool = [...players];
  const drawn: SimplePlayer[] = [];
  while (drawn.length < n) {
    if (pool.length === 0) drawn.push(genericPlayer(nextGeneric()));
    else drawn.push(pool.splice(Math.floor(Math.random() * pool.length), 1)[0]!);
  }
  return drawn;
}

/** The entries for `amount` random registrations of one discipline: teams follow their members' entries. */
export function randomEntries(record: BulkAddRecord, context: RandomContext): Entry[] {
  const discipline = context.reader.disciplineById(record._id);
  if (discipline.entryType === 'team_name') return [];
  const entries: Entry[] = [];
  for (let i = 0; i < record.amount; i++) {
    if (discipline.entryType === 'byp') {
      const members = pickPlayers(requiredPlayers(discipline, context.reader), context).map(dbPlayerToEntry);
      entries.push({ _id: teamId(members.map((m) => m._id)), type: 'team', players: members.map((m) => m._id) }, ...members);
    } else {
      entries.push(...pickPlayers(1, context).map(dbPlayerToEntry));
    }
  }
  return entries;
}
