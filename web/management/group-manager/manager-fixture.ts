import { defaultStageOptions, type StageOptions, type TournamentMode } from '../../modes/core';
import type { DisciplineId, Entry, Match, SetScore, Stage } from '../../store/records/entities';
import { TournamentFixture } from '../testing/tournament-fixture';
import { GroupManager } from './group-manager';
import { StageManager } from '../stage-manager/stage-manager';

/** Options for tests: the check-in order stays the draw order unless a test asks for a shuffle. */
/** Games to 13, so the scores the tests play are ones the configuration holds. */
export function testOptions(options: Partial<StageOptions> = {}): StageOptions {
  return { ...defaultStageOptions({ numPoints: 13 }), randomizeEntries: false, ...options };
}

export function players(...names: string[]): Entry[] {
  return names.map((name) => ({ _id: name, type: 'player_name', name }));
}

/** A tournament for the managers' tests, built and changed only through the writer and the managers. */
export class ManagerFixture {
  private constructor(readonly base: TournamentFixture) {}

  static async create(streamsEnabled = false): Promise<ManagerFixture> {
    return new ManagerFixture(await TournamentFixture.create(streamsEnabled));
  }

  get persistence() {
    return this.base.persistence;
  }
  get reader() {
    return this.base.reader;
  }
  get writer() {
    return this.base.writer;
  }
  get tournamentId() {
    return this.base.tournamentId;
  }
  get disciplineId() {
    return this.base.disciplineId;
  }

  /** A planned stage whose entries are checked in without a group, in the given order. */
  async stage(
    mode: TournamentMode,
    entryIds: string[],
    options: Partial<StageOptions> = {},
    disciplineIds: DisciplineId[] = [this.disciplineId],
  ): Promise<Stage> {
    const stage = await this.writer.addStage(this.tournamentId, disciplineIds, {
      name: mode,
      tournamentMode: mode,
      options: testOptions(options) as never,
      standingsConfig: { columns: [], direction: 'rtl', hidePaused: false, hideRemoved: true },
    });
    if (entryIds.length > 0) await this.writer.addEntriesToDiscipline(players(...entryIds), this.tournamentId, disciplineIds[0]!, stage._id);
    return stage;
  }

  /** A started stage of one group; returns its stage and group managers. */
  async started(mode: TournamentMode, entryIds: string[], options: Partial<StageOptions> = {}) {
    const stage = await this.stage(mode, entryIds, options);
    const stages = new StageManager(this.persistence, stage._id);
    await stages.start({ skipGroupCreation: true });
    const group = this.reader.groupsByStage(stage._id)[0]!;
    return { stage, stages, group: new GroupManager(this.persistence, group._id), groupId: group._id };
  }

  matches(groupId: string): Match[][] {
    return this.reader.roundsByGroup(groupId).map((round) => this.reader.matchesByRound(round._id));
  }

  match(id: string): Match {
    return this.reader.matchById(id);
  }

  /** Saves a complete result through the stage manager, as the result dialog does. */
  async play(stages: StageManager, match: Match, ...encounters: SetScore[][]): Promise<void> {
    await stages.saveMatchResult(this.match(match._id), encounters, { adminConfirmation: true });
  }

  /** Names of the stored changes written since the last call. */
  storedChanges(): string[] {
    return this.persistence.changeHandler.createTransaction()?.changes.map((change) => change.change) ?? [];
  }
}
