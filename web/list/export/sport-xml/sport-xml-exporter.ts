import { isEliminationMode } from '../../../modes/registry';
import { parsePlayerName } from '../../../store/entry-names/parse-player-name';
import type { FederationPlayerMap } from '../../../store/navigator';
import type { Discipline, Entry, Group, Match, MatchSide, Round, Stage, StandingsRow } from '../../../store/records/entities';
import type { TournamentReader } from '../../../store/reader/tournament-reader';
import type {
  SportXmlDocument,
  SportXmlMatch,
  SportXmlPlayer,
  SportXmlRegistration,
  SportXmlRound,
  SportXmlSet,
} from './sport-xml';

const SYSTEMS: Record<string, string> = {
  whist: 'Monster-DYP',
  monster_dyp: 'Monster-DYP',
  rounds: 'Schweizer System',
  round_robin: 'Schweizer System',
  swiss: 'Schweizer System',
  elimination: 'KO-System',
  double_elimination: 'KO-System',
  direct_playoffs: 'KO-System',
  poules: 'KO-System',
};

const NO_PARTNER = 'N.N.';
const BRACKET_LAST_ROUND = 19999;
const byText = (a: string, b: string) => a.localeCompare(b);
const EMPTY_PLAYER: SportXmlPlayer = { name: '', nachname: '', vorname: '', verein: '', spielerpass: '' };

/** Converts every group of every stage of every discipline into one federation document. */
export class SportXMLExporter {
  constructor(
    private readonly reader: TournamentReader,
    private readonly players: FederationPlayerMap,
    private readonly texts: Record<string, string>,
  ) {}

  static getSystem(mode: string | undefined): string {
    const system = mode ? SYSTEMS[mode] : undefined;
    if (!system) throw new Error(`SportXMLExporter: Unknown mode: ${mode}`);
    return system;
  }

  static getPlayerName(entry: Entry | undefined): string {
    if (!entry) return '';
    if (entry.type === 'player_name') {
      const { firstName, lastName } = parsePlayerName(entry.name);
      return firstName && lastName ? `${lastName}, ${firstName}` : entry.name;
    }
    if (entry.type === 'player') return `${entry.lastName}, ${entry.firstName}`;
    return '';
  }

  convertAll(tournamentId: string): SportXmlDocument[] {
    const multiDiscipline = !!this.reader.tournamentById(tournamentId).options?.multiDisciplineTournament;
    return this.reader.disciplinesByTournament(tournamentId).flatMap((discipline) => this.convertDiscipline(discipline, multiDiscipline));
  }

  convertDiscipline(discipline: Discipline, multiDiscipline: boolean): SportXmlDocument[] {
    return this.reader.stagesByDiscipline(discipline._id).flatMap((stage) => this.convertStage(discipline, stage, multiDiscipline));
  }

  convertStage(discipline: Discipline, stage: Stage, multiDiscipline: boolean): SportXmlDocument[] {
    const groups = this.reader.groupsByStage(stage._id);
    return groups.map((group) => {
      let name = stage.name;
      if (groups.length > 1) name += `_${this.texts[group.name] ?? group.name ?? ''}`;
      if (multiDiscipline) name = `${discipline.name}_${name}`;
      return this.convertGroup(discipline, stage, group, name);
    });
  }

  convertGroup(discipline: Discipline, stage: Stage, group: Group, name: string): SportXmlDocument {
    const mode = group.tournamentMode ?? stage.tournamentMode;
    return {
      disziplin: {
        name,
        system: SportXMLExporter.getSystem(mode),
        meldung: this.convertEntries(discipline, group),
        runde: this.convertRounds(group, mode),
      },
    };
  }

  convertEntries(discipline: Discipline, group: Group): SportXmlRegistration[] {
    const singles = discipline.entryType === 'single' || discipline.entryType === 'monster_dyp';
    return this.reader.standingsByGroup(group._id, { includeDeactivated: true }).flatMap((row) => {
      const entry = this.reader.entryOrNullById(row.entryId);
      return entry ? this.convertEntry(entry, String(SportXMLExporter.place(row)), singles) : [];
    });
  }

  /**
   * The final place: a knock-out tree's place counts from the tree's first place and is shared where
   * the bracket shares it (both losers of a semi-final without a third-place match are 11th in a tree
   * for 9 to 16); the row's position decides only where no place is set.
   */
  static place(row: StandingsRow): number {
    const result = Number(row['result']);
    return Number.isInteger(result) && result > 0 ? result : Number(row['rank']);
  }

  convertEntry(entry: Entry, platz: string, singles: boolean): SportXmlRegistration[] {
    switch (entry.type) {
      case 'team': {
        const members = this.members(entry.players);
        if (singles)
          return members.map((member) => ({ name: SportXMLExporter.getPlayerName(member), platz, spieler: [this.convertPlayer(member)] }));
        const name = members.map((member) => SportXMLExporter.getPlayerName(member)).join(' / ');
        return [{ name, platz, spieler: members.map((member) => this.convertPlayer(member)) }];
      }
      case 'player':
      case 'player_name':
        return [{ name: SportXMLExporter.getPlayerName(entry), platz, spieler: [this.convertPlayer(entry)] }];
      case 'pre-registration-no-partner':
        return [{ name: NO_PARTNER, platz, spieler: [] }];
      default:
        return [{ name: entry.name, platz, spieler: [] }];
    }
  }

  convertPlayer(entry: Entry | undefined): SportXmlPlayer {
    if (!entry) return { ...EMPTY_PLAYER };
    if (entry.type === 'player_name') {
      const { firstName, lastName } = parsePlayerName(entry.name);
      return { name: `${lastName}, ${firstName}`, nachname: lastName, vorname: firstName, verein: '', spielerpass: '' };
    }
    if (entry.type !== 'player') return { ...EMPTY_PLAYER };
    const federation = entry.reference.map((reference) => this.players.get(reference._id)).find((info) => !!info);
    return {
      name: SportXMLExporter.getPlayerName(entry),
      nachname: entry.lastName,
      vorname: entry.firstName,
      verein: federation?.verein ?? '',
      spielerpass: federation?.spielerpass ?? '',
    };
  }

  /** Bracket rounds count down to 19999, the final; other rounds are numbered by order from 1. */
  convertRounds(group: Group, mode: string): SportXmlRound[] {
    const rounds = [...this.reader.roundsByGroup(group._id)].sort((a, b) => a.order - b.order);
    const bracket = isEliminationMode(mode);
    return rounds
      .map((round: Round, position) => ({
        no: String(bracket ? BRACKET_LAST_ROUND - rounds.length + position + 1 : round.order + 1),
        spiel: this.convertMatches(round),
      }))
      .filter((round) => round.spiel.length > 0);
  }

  convertMatches(round: Round): SportXmlMatch[] {
    return this.reader.matchesByRound(round._id).flatMap((match) => {
      const converted = this.convertMatch(match);
      return converted.satz.length ? [converted] : [];
    });
  }

  convertMatch(match: Match): SportXmlMatch {
    return {
      heim: this.getEntryNameForMatch(match.entries[0]),
      gast: this.getEntryNameForMatch(match.entries[1]),
      no: String(match.order),
      satz: this.convertSets(match),
    };
  }

  convertSets(match: Match): SportXmlSet[] {
    return (match.encounters ?? []).flatMap((sets) =>
      sets
        .filter((set) => set?.[0] != null && set?.[1] != null)
        .map(([heim, gast]) => ({ heim: String(heim), gast: String(gast) })),
    );
  }

  getEntryNameForMatch(side: MatchSide | undefined): string {
    const ids = (Array.isArray(side) ? side : [side]).filter((id): id is string => !!id).sort(byText);
    return ids
      .map((id) => this.reader.entryOrNullById(id))
      .filter((entry): entry is Entry => !!entry)
      .map((entry) => {
        if (entry.type === 'player' || entry.type === 'player_name') return SportXMLExporter.getPlayerName(entry);
        if (entry.type === 'team') return this.members(entry.players).map((m) => SportXMLExporter.getPlayerName(m)).join(' / ');
        if (entry.type === 'pre-registration-no-partner') return NO_PARTNER;
        return entry.name;
      })
      .join(' / ');
  }

  /** A team's members sorted by id; a missing member reads as nothing. */
  private members(ids: (string | null)[]): (Entry | undefined)[] {
    return ids
      .filter((id): id is string => !!id)
      .sort(byText)
      .map((id) => this.reader.entryOrNullById(id));
  }
}
