// Writes the sample tournament the standalone display editor shows: a running swiss doubles
// discipline of 21 teams on six courts, made through the engine's own manager as a desk would:
// teams registered one by one, results entered one by one, five matches called and one planned.
// Run: npx tsx tools/sample-tournament/make-sample-tournament.ts
import 'fake-indexeddb/auto';
import { writeFileSync } from 'node:fs';

import { createStandaloneEngine } from '../../web/management/engine/standalone-engine';
import type { MatchConfiguration } from '../../web/modes/core';
import type { Entry } from '../../web/store/records/entities';

const OUTPUT = 'web/display/editor/standalone/sample-tournament.json';
const START = Date.UTC(2026, 4, 16, 9, 0, 0);

const FIRST = ['Anna', 'Ben', 'Clara', 'David', 'Emma', 'Felix', 'Greta', 'Hugo', 'Ida', 'Jonas', 'Klara', 'Lukas', 'Mia', 'Noah',
  'Olivia', 'Paul', 'Quinn', 'Rosa', 'Simon', 'Tara', 'Uwe'];
const LAST = ['Adler', 'Berger', 'Czech', 'Dorn', 'Eckert', 'Fuchs', 'Graf', 'Hahn', 'Imhof', 'Jung', 'Kern', 'Lange', 'Maier', 'Neumann',
  'Otto', 'Pohl', 'Quast', 'Roth', 'Stein', 'Thiel', 'Ulrich'];

/** One match configuration: a single set to 6 points, draws allowed, results typed in one step. */
const MATCH_CONFIGURATION: MatchConfiguration = { name: '', numSets: 1, numPoints: 6, draw: true, twoAhead: false, quickEntry: true };

/** The registrations, one team with its two players each, in the order they came to the desk. */
function registrations(): Entry[][] {
  const all: Entry[][] = [];
  for (let team = 0; team < 21; team++) {
    const pair = [0, 1].map((seat): Entry => ({
      _id: `sample-player-${team * 2 + seat + 1}`,
      type: 'player',
      firstName: FIRST[(team + seat * 7) % 21]!,
      lastName: LAST[(team * 3 + seat * 11) % 21]!,
      categories: [],
      reference: [],
    }));
    all.push([...pair, { _id: `sample-team-${team + 1}`, type: 'team', players: pair.map((player) => player._id) }]);
  }
  return all;
}

async function main(): Promise<void> {
  let now = START;
  const engine = createStandaloneEngine({ sport: 'table_soccer', appVersion: 'sample', machineId: 'sample-machine', now: () => (now += 45_000) });
  const tournaments = engine.tournaments;
  await tournaments.newTournament({ id: 'sample-tournament' });
  const manager = tournaments.manager;
  const reader = tournaments.reader;
  const tournamentId = tournaments.tournamentId();
  await manager.updateTournament({ name: 'Spring Open' });
  // Matches are called by hand: a match placed on a court waits there, planned, until it is called.
  await manager.updateTournamentSettings({ matchAnnouncement: 'manual' });
  await manager.prepareForCheckIn();
  const discipline = await manager.addDisciplineWithStage('Open Doubles', 'OD', 'Swiss', 'byp', 'swiss', {}, {});
  await tournaments.persistTournament();
  const stage = reader.latestStageByDiscipline(discipline._id);
  await manager.updateStage(stage._id, { options: { ...stage.options, matchConfigurations: [MATCH_CONFIGURATION] } });
  await tournaments.persistTournament();
  for (const registration of registrations()) {
    await manager.addEntriesToDiscipline(registration, discipline._id);
    await tournaments.persistTournament();
  }
  await tournaments.finishCheckInForStage(stage._id, false);
  // Six courts, each serving the discipline's group.
  await manager.ensureCourts(6);
  await tournaments.persistTournament();

  const unplayed = () => reader.matchesByStage(stage._id).filter((match) => match.state !== 'played' && match.state !== 'bye');
  const courtIds = () => reader.courtsByTournament(tournamentId).sort((a, b) => a.number - b.number).map((court) => court._id);
  // Each match as the desk plays it: placed on a court, called, its result entered.
  const play = async (count: number) => {
    for (const [index, match] of unplayed().slice(0, count).entries()) {
      const steps = [
        () => manager.assignMatch(match._id, courtIds()[index % 6]!),
        () => manager.announceMatch(match._id),
        () => manager.saveMatchResult(match._id, [[[6, index % 6]]], true),
      ];
      for (const step of steps) {
        await step();
        await tournaments.persistTournament();
      }
    }
  };
  await play(Infinity);
  await manager.newRound(stage._id);
  await tournaments.persistTournament();
  await play(Infinity);
  await manager.newRound(stage._id);
  await tournaments.persistTournament();
  await play(3);
  // Six matches on the six courts, five of them called; the last match of the round waits for a court.
  const courts = reader.courtsByTournament(tournamentId).sort((a, b) => a.number - b.number);
  const waiting = unplayed();
  for (const [index, court] of courts.entries()) {
    if (waiting[index] && !reader.activeMatchByMatchId(waiting[index]._id).length) await manager.assignMatch(waiting[index]._id, court._id);
    await tournaments.persistTournament();
  }
  for (const match of waiting.slice(0, 5)) {
    await manager.announceMatch(match._id);
    await tournaments.persistTournament();
  }

  const called = waiting[0]!;
  const side = called.entries[0]!;
  await manager.reannounce((Array.isArray(side) ? side[0] : side)!, called._id);
  await tournaments.persistTournament();
  const dump = tournaments.getDump();
  const states = dump.matches.reduce<Record<string, number>>((all, match) => ({ ...all, [match.state]: (all[match.state] ?? 0) + 1 }), {});
  console.log(JSON.stringify({ transactionNumber: dump.transactionNumber, entries: dump.entries.length, relations: dump.entryRelations.length,
    rounds: dump.rounds.length, matches: dump.matches.length, states, standings: dump.standings.length, courts: dump.courts.length,
    courtAssignments: dump.courtAssignments.length, activeMatches: dump.activeMatches.length, reannouncements: dump.reannouncements.length }));
  writeFileSync(OUTPUT, JSON.stringify(dump) + '\n');
  await tournaments.destroy();
}

await main();
