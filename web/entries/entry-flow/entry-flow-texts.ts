import type { DisciplineData } from '../../kit/search/search-item';
import type { SearchModel } from '../../kit/search/search-model';
import { NO_PARTNER_ID, type SimplePlayer } from '../../kit/search/simple-player';
import type { Discipline } from '../../store/records/entities';
import type { Translate } from './entry-flow-sources';
import type { EntryFlowConfig, EntryFlowState } from './entry-flow-types';

export interface FlowTextState {
  state: EntryFlowState;
  config: EntryFlowConfig;
  selection: readonly SimplePlayer[];
  discipline: Discipline | DisciplineData | undefined;
  requiredPlayers: number;
  historyLength: number;
}

const PLACEHOLDERS: Record<EntryFlowState, string> = {
  'player-search': 'CHECK_IN-SEARCH_FIELD_PLACEHOLDER-player-search',
  'partner-search': 'CHECK_IN-SEARCH_FIELD_PLACEHOLDER-partner-search',
  'player-options': 'CHECK_IN-SEARCH_FIELD_PLACEHOLDER-player-options',
  'select-discipline': 'CHECK_IN-SEARCH_FIELD_PLACEHOLDER-select-discipline',
  'select-bucket': 'CHECK_IN-SEARCH_FIELD_PLACEHOLDER-select-bucket',
};

export function namesOf(players: readonly SimplePlayer[], t: Translate): string {
  return players
    .map((p) => (p._id === NO_PARTNER_ID ? 'N.N.' : `${p.firstName} ${p.lastName}`.trim() || t('COMMON-NO_NAME')))
    .join(' / ');
}

export function removeLabel({ config, discipline: d }: FlowTextState, t: Translate): string {
  return config.multiDiscipline && d
    ? t('CHECK_IN-COMMAND-ENTRY_REMOVE_FROM_MULTI_DISCIPLINE', { shortName: d.shortName, name: d.name })
    : t('CHECK_IN-COMMAND-ENTRY_REMOVE_FROM_DISCIPLINE');
}

/** In teams of more than two, which teammate is asked for. */
function teammateParams({ state, requiredPlayers, selection }: FlowTextState): { current: number; total: number } | undefined {
  return state === 'partner-search' && requiredPlayers > 2 ? { current: selection.length + 1, total: requiredPlayers } : undefined;
}

export function listHeader(text: FlowTextState, t: Translate): string {
  const nth = teammateParams(text);
  if (nth) return t('CHECK_IN-SEARCH_FIELD_LIST_HEADER-partner-search-NTH', nth);
  const { state, config, discipline: d } = text;
  if (state === 'partner-search' && config.multiDiscipline && d) {
    return t('CHECK_IN-SEARCH_FIELD_LIST_HEADER-partner-search-MULTIPLE-DISCIPLINES', { shortName: d.shortName, name: d.name });
  }
  return t(state === 'partner-search' ? 'CHECK_IN-SEARCH_FIELD_LIST_HEADER-partner-search' : 'CHECK_IN-SEARCH_FIELD_LIST_HEADER-player-search');
}

/** Placeholder, header line and icon of the field, renewed on every state entry. */
export function renewFieldTexts(model: SearchModel, text: FlowTextState, t: Translate): void {
  const nth = teammateParams(text);
  model.placeholder.set(nth ? t('CHECK_IN-SEARCH_FIELD_PLACEHOLDER-partner-search-NTH', nth) : t(PLACEHOLDERS[text.state]));
  const { state, config, discipline: d, selection } = text;
  const header = state === 'player-options' && config.multiDiscipline && d && 'label' in d ? `[${d.shortName}] ${d.label}` : namesOf(selection, t);
  model.header.set(header || undefined);
  model.headerEnabled.set(!(config.sdc && config.globalEntryType === 'byp'));
  model.icon.set(text.historyLength > 0 ? 'arrow_back' : 'search');
}
