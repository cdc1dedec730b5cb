import { seededRandom } from '../core';
import { MatchHistory } from '../history';
import { SwissField } from '../bench/swiss-field';
import { Lookahead } from './complete-matching';
import { MetTable } from './met-table';
import { buildPartnerGraph, withoutPartners } from './partner-graph';
import { searchPairing } from './pairing-search';

describe('Lookahead', () => {
  it('answers as a fresh search would, whatever it remembers from earlier checks', async () => {
    const random = seededRandom(17);
    const answers = new Set<boolean>();
    for (const size of [6, 7, 8, 10]) {
      const field = new SwissField({ size, style: 'monrad', seed: size });
      for (let r = 0; r < size - 3; r++) field.play((await field.drawRound()).round);
      const standings = field.standings();
      const history = new MatchHistory(standings, field.idRounds, field.winners);
      const met = new MetTable(standings, history);
      const base = buildPartnerGraph(size, (a, b) => !met.met(a, b));
      const lookahead = new Lookahead(standings, standings, history, undefined);
      for (let check = 0; check < 200; check++) {
        const order = Array.from({ length: size }, (_, i) => i).sort(() => random() - 0.5);
        const half = size >> 1;
        const left = Int32Array.from({ length: half }, (_, k) => order[2 * k] as number);
        const right = Int32Array.from({ length: half }, (_, k) => order[2 * k + 1] as number);
        const partnerOf = new Int32Array(size).fill(-1);
        left.forEach(
          (l, k) => ((partnerOf[l] = right[k] as number), (partnerOf[right[k] as number] = l)),
        );
        const fresh =
          searchPairing(withoutPartners(base, partnerOf), { maxSteps: 20_000 }) !== 'infeasible';
        expect(
          lookahead.accepts({ left, right, bye: size % 2 ? (order[size - 1] as number) : -1 }),
        ).toBe(fresh);
        answers.add(fresh);
      }
    }
    expect([...answers].sort()).toEqual([false, true]);
  });
});
