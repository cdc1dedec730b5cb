import { TranslateService } from '@ngx-translate/core';
import { inject } from '@angular/core';
import { catchError, combineLatest, map, of, startWith, type Observable } from 'rxjs';

import { formatRoundName } from '../../../kit/atoms/labels';
import { AbstractTournamentService } from '../../../shell/engine';
import type { Group, Round } from '../../../store/records/entities';
import { originText } from './match-row-texts';

/** What a match row shows beside the names. */
export interface MatchColumnTexts {
  origin: string;
  round: string;
}

export interface MatchPlace {
  stageId: string;
  groupId: string;
  roundId?: string;
}

export interface ColumnOptions {
  showDiscipline: boolean;
  showGroup: boolean;
}

/** The discipline/group text and the short round name of a match, following the copy. Call in an injection context. */
export function injectMatchColumns(): (tournamentId: string, place: MatchPlace, options: ColumnOptions) => Observable<MatchColumnTexts> {
  const tournaments = inject(AbstractTournamentService);
  const translate = inject(TranslateService);
  const instant = (key: string, params?: Record<string, unknown>) => translate.instant(key, params) as string;
  const orNothing = <T>(stream: Observable<T>) => stream.pipe(startWith(undefined), catchError(() => of(undefined)));
  return (tournamentId, place, options) => {
    const { streams } = tournaments;
    return combineLatest([
      orNothing(streams.tournament(tournamentId)),
      orNothing(streams.disciplineNameByStage(place.stageId)),
      orNothing<Group>(streams.groupById(place.groupId)),
      place.roundId ? orNothing<Round>(streams.roundById(place.roundId)) : of(undefined),
    ]).pipe(
      map(([tournament, names, group, round]) => ({
        origin: originText({
          ...options,
          multiDiscipline: tournament ? !!tournament.options?.multiDisciplineTournament : undefined,
          shortName: names?.shortName,
          group,
          translate: instant,
        }),
        round: round ? formatRoundName(instant, round, { short: true }) : '',
      })),
    );
  };
}
