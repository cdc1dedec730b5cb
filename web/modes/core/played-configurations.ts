import type { MatchConfiguration } from './stage-options';

/** The two options that decide which encounters a match consists of. */
export interface EncounterOptions<T = MatchConfiguration> {
  hasMatchConfiguration?: boolean | null;
  matchConfigurations?: readonly T[] | null;
}

/**
 * The encounters a match of these options plays, in order: every configured one while several
 * encounters are switched on, only the first while they are off. Encounters hidden by the switch
 * stay in the options, so switching it back on brings them back with their settings.
 */
export function playedConfigurations<T = MatchConfiguration>(options: EncounterOptions<T>): T[] {
  const configurations = options.matchConfigurations ?? [];
  return options.hasMatchConfiguration ? [...configurations] : configurations.slice(0, 1);
}
