import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import express from 'express';
import { handle, HttpError } from '../backend/http-error.js';

/** What the club registration service answers for a tournament: teams and persons checked in there. */
export interface RegistrationParticipant {
  _id: string;
  name: string;
  type: 'team' | 'person';
  hasExternalPlayers?: boolean;
}

/** The answer for every tournament without a list of its own in the data folder. */
export const FIXTURE_PARTICIPANTS: readonly RegistrationParticipant[] = [
  { _id: 'reg-team-1', name: 'Boule Amis Nord', type: 'team', hasExternalPlayers: false },
  { _id: 'reg-team-2', name: 'Carreau Crew', type: 'team' },
  { _id: 'reg-team-3', name: 'Les Pointeurs', type: 'team', hasExternalPlayers: false },
  { _id: 'reg-person-1', name: 'Anna van der Berg', type: 'person', hasExternalPlayers: true },
  { _id: 'reg-person-2', name: 'Jürgen Müller', type: 'person', hasExternalPlayers: true },
];

const TOURNAMENT_ID = /^[A-Za-z0-9:_-]{1,100}$/;

/**
 * A stand-in for the club registration service: `<data folder>/registrations/<tournament id>.json`
 * when it exists, else the fixture list. Open to every caller, as the real service is.
 */
export function registrationRoutes({ dataDir }: { dataDir: string }): express.Router {
  const router = express.Router();
  router.get('/tournaments/:tournamentId/teams/checked-in', handle((request) => {
    const id = String(request.params['tournamentId']);
    if (!TOURNAMENT_ID.test(id)) throw new HttpError(400, 'Invalid tournament id');
    const file = join(dataDir, 'registrations', `${encodeURIComponent(id)}.json`);
    return existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : FIXTURE_PARTICIPANTS;
  }));
  return router;
}
