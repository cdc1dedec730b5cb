import { Injectable } from '@angular/core';

import { StandingsCalculator } from '../../management/standings/standings-calculator';
import { DisplayTournamentCopy } from './display-tournament-copy';

/** The display window's tournament: what every widget reads through the tournament-service contract. */
@Injectable()
export class DisplayTournamentService extends DisplayTournamentCopy {
  constructor() {
    super({ standings: StandingsCalculator });
  }
}
