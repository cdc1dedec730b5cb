import type { MatchConfiguration, StageOptions } from '../../modes/core';
import { getTournamentModeConfig } from '../../modes/registry';
import type { FairPlaySponsorImage, Tournament, TournamentOptions } from '../../store/records/entities';

/** The raw value of the info form: the tournament's own fields and the options the pages edit. */
export interface InfoFormValue {
  id?: string | null;
  code?: string | null;
  name: string;
  description?: string | null;
  startTime?: string | null;
  endTime?: string | null;
  numTablesPlanned: number;
  shareOnResultPage: boolean;
  multiDisciplineTournament: boolean;
  state: Tournament['state'];
  locationId?: string | null;
  seriesId?: string | null;
  entryFee: boolean;
  entryFeeCurrency?: string | null;
  vbdAppEnabled: boolean;
  appCheckInAllowed: boolean;
  primaryColor?: string | null;
  fairPlayRating: boolean;
  fairPlayWinnerId?: string | null;
  fairPlaySponsorImageDarkMode?: string | null;
  fairPlaySponsorImageLightMode?: string | null;
  preRegistration: boolean;
  preRegistrationInfo?: string | null;
  preRegistrationPublicWaitlist: boolean;
  sharedPreliminary: boolean;
}

const given = <T>(value: T | null | undefined): T | undefined => (value === null || value === '' ? undefined : value);

function sponsorImage(info: InfoFormValue): FairPlaySponsorImage | undefined {
  const dark = given(info.fairPlaySponsorImageDarkMode);
  const light = given(info.fairPlaySponsorImageLightMode);
  if (!dark && !light) return undefined;
  return { darkMode: (dark ?? light)!, lightMode: (light ?? dark)! };
}

/**
 * The tournament record a settings save writes. The options stay one complete object (stored
 * files rely on that shape), built from the stored options with only the fields these pages own
 * replaced: what other screens set (match announcement, long-match indicator, the entry-fee
 * dialog) is kept.
 */
export function tournamentRecordOf(info: InfoFormValue, stored: TournamentOptions): Partial<Tournament> {
  const options: TournamentOptions = {
    ...stored,
    disableSingleDisciplineCheckInMode: stored.disableSingleDisciplineCheckInMode ?? false,
    matchAnnouncement: stored.matchAnnouncement ?? 'manual',
    activeMatchSize: stored.activeMatchSize ?? 'normal',
    vbdAppEnabled: info.vbdAppEnabled,
    appCheckInAllowed: info.appCheckInAllowed,
    fairPlayRating: info.fairPlayRating,
    fairPlayWinnerId: given(info.fairPlayWinnerId),
    fairPlaySponsorImage: sponsorImage(info),
    primaryColor: given(info.primaryColor),
    shareOnResultPage: info.shareOnResultPage,
    multiDisciplineTournament: info.multiDisciplineTournament,
    preRegistration: info.preRegistration,
    preRegistrationInfo: given(info.preRegistrationInfo),
    preRegistrationPublicWaitlist: info.preRegistrationPublicWaitlist,
    sharedPreliminary: info.sharedPreliminary,
  };
  for (const key of Object.keys(options)) if (options[key] === undefined) delete options[key];
  const record: Partial<Tournament> = {
    _id: given(info.id) ?? undefined,
    code: given(info.code),
    name: info.name,
    description: info.description ?? '',
    startTime: given(info.startTime) ?? undefined,
    endTime: given(info.endTime) ?? undefined,
    locationId: given(info.locationId),
    seriesId: given(info.seriesId),
    entryFee: info.entryFee,
    entryFeeCurrency: given(info.entryFeeCurrency),
    numTablesPlanned: info.numTablesPlanned,
    state: info.state,
    options,
  };
  for (const key of Object.keys(record) as (keyof Tournament)[]) if (record[key] === undefined) delete record[key];
  return record;
}

/** The raw value of a discipline form, as far as the stage options read it. */
export interface DisciplineFormValue {
  mode?: string | null;
  matchConfigurations: Pick<MatchConfiguration, 'name' | 'quickEntry' | 'numPoints' | 'numSets' | 'draw'>[];
  hasMatchConfiguration: boolean;
  maxLostMatches: number;
  byeRating: boolean;
  pointsForDraw: number;
  pointsForWin: number;
  preventByes: boolean;
  closeMatchDifference: number;
  closeMatchPointsWin: number;
  closeMatchPointsLoose: number;
  numPlayersPerTeam: number;
  courtsPerMatch: number;
  useCloseMatchRating: boolean;
  eliminationThirdPlace: boolean;
  preDrawMatches: boolean;
  numRoundsPlanned?: number | null;
  pairingStyle?: string | null;
  randomizeEntries: boolean;
  bucketCategories: { categoryId: string; buckets: { bucketId: string; name: string; code: string; color: string }[] }[];
}

/**
 * The stage options a discipline form saves. Encounters hidden by the multiple-encounters switch are
 * kept (the stage plays only the first while it is off); `twoAhead`, which no page edits, keeps the
 * stored value of its encounter.
 */
export function stageOptionsOf(form: DisciplineFormValue, stored: readonly Partial<MatchConfiguration>[] = []): StageOptions {
  const flags = getTournamentModeConfig(form.mode);
  const quickEntry = !!form.matchConfigurations[0]?.quickEntry;
  const preDraw = !!flags.supportsPreDraw && !!form.preDrawMatches;
  const options: StageOptions = {
    matchConfigurations: form.matchConfigurations.map((encounter, index) => ({
      name: encounter.name,
      draw: encounter.draw,
      numPoints: encounter.numPoints,
      numSets: encounter.numSets,
      twoAhead: stored[index]?.twoAhead ?? false,
      quickEntry: encounter.quickEntry,
    })),
    maxLostMatches: form.maxLostMatches,
    byeRating: form.byeRating,
    pointsForDraw: form.pointsForDraw,
    pointsForWin: form.pointsForWin,
    preventByes: form.preventByes,
    closeMatchDifference: form.closeMatchDifference,
    closeMatchPointsWin: form.closeMatchPointsWin,
    closeMatchPointsLoose: form.closeMatchPointsLoose,
    numPlayersPerTeam: form.numPlayersPerTeam,
    courtsPerMatch: form.courtsPerMatch,
    hasMatchConfiguration: form.hasMatchConfiguration,
    useCloseMatchRating: quickEntry ? false : form.useCloseMatchRating,
    eliminationThirdPlace: !!form.eliminationThirdPlace,
    preDrawMatches: preDraw,
    pairingStyle: flags.supportsPairingStyle ? (form.pairingStyle ?? 'monrad') : (undefined as unknown as string),
    randomizeEntries: flags.supportsRandomizeEntries ? form.randomizeEntries : false,
    bucketCategories: form.bucketCategories.map((category) => ({
      categoryId: category.categoryId,
      buckets: category.buckets.map(({ bucketId, name, code, color }) => ({ bucketId, name, code, color })),
    })),
  };
  if (preDraw && form.numRoundsPlanned) options.numRoundsPlanned = form.numRoundsPlanned;
  if (!flags.supportsPairingStyle) delete (options as Partial<StageOptions>).pairingStyle;
  return options;
}
