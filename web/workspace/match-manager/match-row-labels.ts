import { computed, type Signal } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { of, switchMap } from 'rxjs';

import { formatRoundName } from '../../kit/atoms/labels';
import { injectLiveTranslator } from '../../kit/atoms/live-translator';
import type { Match } from '../../store/records/entities';
import { injectTournaments } from '../workspace-engine';
import { groupLabel } from './match-labels';

/** The group and round labels of a row's match and the names of the courts it is placed on, followed live. */
export function injectMatchLabels(match: Signal<Match | undefined>) {
  const tournaments = injectTournaments();
  const streams = tournaments.streams;
  const translator = injectLiveTranslator();
  const match$ = toObservable(match);
  const round = toSignal(match$.pipe(switchMap((m) => (m ? streams.roundById(m.roundId) : of(undefined)))));
  const group = toSignal(match$.pipe(switchMap((m) => (m ? streams.groupById(m.groupId) : of(undefined)))));
  const disciplineName = toSignal(match$.pipe(switchMap((m) => (m ? streams.disciplineNameByStage(m.stageId) : of(undefined)))));
  const stage = toSignal(match$.pipe(switchMap((m) => (m ? streams.stageById(m.stageId) : of(undefined)))));
  const tournament = toSignal(tournaments.currentTournamentId$.pipe(switchMap((id) => (id ? streams.tournament(id) : of(undefined)))));
  const courts = toSignal(match$.pipe(switchMap((m) => (m ? streams.courtsByMatch(m._id) : of([])))), { initialValue: [] });
  return {
    groupLabel: computed(() =>
      groupLabel(translator(), { multiDiscipline: !!tournament()?.options?.multiDisciplineTournament, disciplineName: disciplineName(), group: group(), stageName: stage()?.name }),
    ),
    roundLabel: computed(() => {
      const r = round();
      return r ? formatRoundName(translator(), r, { short: true }) : '';
    }),
    /** The courts the match is placed on now. */
    courtNames: computed(() => courts().map((c) => c.name).join(',')),
  };
}
