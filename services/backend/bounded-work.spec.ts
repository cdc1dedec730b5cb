import { longestClockAnswerDuring } from '../testing/held-requests.js';
import { newDataDir, signedInUser, startServiceProcess, type ServiceProcess } from '../testing/service-process.js';
import { syncCalls } from '../testing/transactions.js';

/** Far more than the clock needs on a loaded machine, far less than a request worked in one piece holds it. */
const HELD_LIMIT_MS = 1000;

describe('one large request within the caps', () => {
  let services: ServiceProcess;
  let token: string;
  const sync = syncCalls(() => services.backendUrl, () => token);

  beforeAll(async () => {
    services = await startServiceProcess(newDataDir());
    token = (await signedInUser(services, 'alice')).accessToken;
  }, 60_000);
  afterAll(() => services.stop(), 30_000);

  it('a tournament list of 100,000 unknown ids is worked in slices: the clock is answered meanwhile', async () => {
    const ids = Array.from({ length: 100_000 }, (_, index) => `pel:unknown-${index}`);
    const { answer, longestMs } = await longestClockAnswerDuring(services.backendUrl, () => sync('tournament-list', ids.map((id) => `${id}:0000000001:i1:2`)));
    expect(answer.status).toBe(200);
    expect((answer.body as unknown as string[]).length).toBe(ids.length);
    expect(longestMs).toBeLessThan(HELD_LIMIT_MS);
  });
});
