// Merged player list benchmark: `npm run bench:players [-- federation local]` (default 20000 and 2000).
// Builds the merged list from the federation records and the local players (every tenth local
// player linked to a record), then the search index the check-in search uses, and times single
// keystrokes of typed names. Prints JSON.
import { performance } from 'node:perf_hooks';

import { fixturePlayers } from '../../../services/documents/federation-fixtures';
import { DbPlayerItem } from '../../kit/search/search-item';
import { createSearchSource } from '../../kit/search/search-source';
import { mergePlayers } from '../federation/merge-players';
import { LocalDBPlayer } from '../records/local-db-player';
import type { DBPlayer } from '../records/db-player';

const FEDERATION = Number(process.argv[2] ?? 20_000);
const LOCAL = Number(process.argv[3] ?? 2_000);
const DATABASE = 'playerdb-petanque-wlmca';

const records = fixturePlayers(DATABASE, FEDERATION) as DBPlayer[];
const local = Array.from({ length: LOCAL }, (_, index) => ({
  ...LocalDBPlayer.withoutRef(`petanque-player-${String(index).padStart(16, '0')}`),
  firstName: `Local${index}`,
  lastName: records[index % records.length]!.lastName,
  refs: index % 10 === 0 ? [{ source: DATABASE, _id: records[index]!._id }] : [],
}));
const index = new Map([[DATABASE, new Map(records.map((record) => [record._id, record]))]]);

const buildStart = performance.now();
const merged = mergePlayers(local, ['local', DATABASE], index);
const source = createSearchSource({ id: 'db-players', items: merged.map(DbPlayerItem.fromPlayer) });
const buildMs = performance.now() - buildStart;

const typed = ['anna berger', 'local12', 'mo', 'schmid paul', 'ivanov', 'tar'];
const keystrokes: number[] = [];
for (const name of typed) {
  for (let length = 1; length <= name.length; length++) {
    const start = performance.now();
    source.search(name.slice(0, length));
    keystrokes.push(performance.now() - start);
  }
}
keystrokes.sort((a, b) => a - b);
const median = keystrokes[Math.floor(keystrokes.length / 2)]!;
console.log(
  JSON.stringify({
    federationPlayers: FEDERATION,
    localPlayers: LOCAL,
    mergedPlayers: merged.length,
    buildListAndIndexMs: Math.round(buildMs),
    keystrokes: keystrokes.length,
    medianKeystrokeMs: Number(median.toFixed(2)),
    maxKeystrokeMs: Number(keystrokes[keystrokes.length - 1]!.toFixed(2)),
  }),
);
