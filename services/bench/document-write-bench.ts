// Writes of user documents to the running document server, each on disk (synced) before it is answered:
// by one client at a time, then by 50 clients at once; writes per second and the median time of one write.
// Run: npm run bench:documents
import { benchWithServices } from './bench-services.js';

const CLIENT_COUNTS = [1, 50];
const SECONDS = 10;
const PLAYER = { firstName: 'Ada', lastName: 'Boule', club: 'Club de la Plage', licence: '0123456789', tags: ['senior', 'left-handed'] };

const median = (values: number[]) => [...values].sort((a, b) => a - b)[values.length >> 1]!;

void benchWithServices(async (services, user) => {
  const database = `${services.documentUrl}/userdb-${Buffer.from(user.sub, 'utf8').toString('hex')}`;
  const headers = { Authorization: `Bearer ${user.accessToken}`, 'Content-Type': 'application/json' };
  if ((await fetch(database, { method: 'PUT', headers })).status !== 201) throw new Error('could not create the user database');

  for (const clients of CLIENT_COUNTS) {
    const times: number[] = [];
    const end = performance.now() + SECONDS * 1000;
    const client = async (index: number) => {
      for (let write = 0; performance.now() < end; write++) {
        const start = performance.now();
        const response = await fetch(`${database}/player-${clients}-${index}-${write}`, { method: 'PUT', headers, body: JSON.stringify(PLAYER) });
        if (response.status !== 201) throw new Error(`write answered ${response.status}: ${await response.text()}`);
        times.push(performance.now() - start);
      }
    };
    await Promise.all(Array.from({ length: clients }, (_, index) => client(index)));
    console.log(`${clients} clients, ${SECONDS} s: ${(times.length / SECONDS).toFixed(0)} writes/s, median ${median(times).toFixed(1)} ms, max ${Math.max(...times).toFixed(1)} ms`);
  }
});
