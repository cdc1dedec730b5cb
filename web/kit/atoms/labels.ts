import type { Discipline, Round } from '../../store/records/entities';

/** Instant translation with interpolation, as the translation service's `instant`. */
export type Translator = (key: string, params?: Record<string, unknown>) => string;

export const DEFAULT_ROUND_NAME_KEY = 'COMMON-TOURNAMENT-ROUND_NAME';

export interface RoundNameOptions {
  short?: boolean;
  defaultKey?: string;
}

/** "[D1] Open", "[D1]" or "Open". */
export function formatDisciplineLabel(discipline: Pick<Discipline, 'name' | 'shortName'> | null | undefined): string {
  if (!discipline) return '';
  if (!discipline.shortName) return discipline.name ?? '';
  const bracketed = `[${discipline.shortName}]`;
  return discipline.name ? `${bracketed} ${discipline.name}` : bracketed;
}

/** A named round shows its round-name key; any other its number, counted from 1. */
export function formatRoundName(
  translate: Translator,
  round: Pick<Round, 'index' | 'name' | 'nameParams'>,
  { short = false, defaultKey = DEFAULT_ROUND_NAME_KEY }: RoundNameOptions = {},
): string {
  const prefix = short ? 'SHORT_' : '';
  if (round.name) return translate(prefix + round.name, { ...(round.nameParams ?? {}) });
  return translate(prefix + defaultKey, { index: round.index + 1 });
}
