import type { DisciplineEntryType } from '../../modes/core';
import { getTournamentModeConfig } from '../../modes/registry';

/** One choice of entry type on the discipline page; `label` and `explanation` are translation keys. */
export interface EntryTypeOption {
  value: DisciplineEntryType;
  numPlayersPerTeam?: number;
  label: string;
  explanation: string;
}

const ENTRY_TYPE_OPTIONS: readonly EntryTypeOption[] = [
  { value: 'single', label: 'TOURNAMENT_SETUP-ENTRY_TYPE-SINGLE', explanation: 'TOURNAMENT_SETUP-FORM_EXPLANATION-SINGLE' },
  { value: 'byp', label: 'TOURNAMENT_SETUP-ENTRY_TYPE-BYP', explanation: 'TOURNAMENT_SETUP-FORM_EXPLANATION-BYP' },
  { value: 'team_name', label: 'TOURNAMENT_SETUP-ENTRY_TYPE-TEAM_NAME', explanation: 'TOURNAMENT_SETUP-FORM_EXPLANATION-TEAM_NAME' },
  { value: 'dyp', label: 'TOURNAMENT_SETUP-ENTRY_TYPE-DYP', explanation: 'TOURNAMENT_SETUP-FORM_EXPLANATION-DYP' },
  { value: 'monster_dyp', label: 'TOURNAMENT_SETUP-ENTRY_TYPE-MONSTER_DYP', explanation: 'TOURNAMENT_SETUP-FORM_EXPLANATION-MONSTER_DYP' },
];

const TRIPLES: EntryTypeOption = {
  value: 'byp',
  numPlayersPerTeam: 3,
  label: 'TOURNAMENT_SETUP-ENTRY_TYPE-TRIPLES',
  explanation: 'TOURNAMENT_SETUP-FORM_EXPLANATION-TRIPLES',
};

/** The entry types a mode offers; draw-your-partner is never offered, triples only with the switch. */
export function buildEntryTypeOptions(mode: string | null | undefined, triples: boolean): EntryTypeOption[] {
  if (!mode) return [];
  const supported = getTournamentModeConfig(mode).supportedEntryTypes;
  return ENTRY_TYPE_OPTIONS.filter((option) => option.value !== 'dyp' && supported.includes(option.value)).flatMap((option) =>
    triples && option.value === 'byp' ? [{ ...option, numPlayersPerTeam: 2 }, TRIPLES] : [option],
  );
}

/** The value of an option on screen: byp:2 for doubles, byp:3 for triples, the bare type otherwise. */
export function entryTypeOptionValue(option: EntryTypeOption): string {
  return option.numPlayersPerTeam ? `${option.value}:${option.numPlayersPerTeam}` : option.value;
}
