import '@angular/compiler';

import { newDataDir, signedInUser, signIn, startServiceProcess, userPool, type ServiceProcess } from '../../../services/testing/service-process';
import { storedTransaction } from '../../../services/testing/transactions';
import { eventually } from '../testing/sync-machine';
import { isSyncException, TRANSACTION_EVENT } from './sync.service';
import { SocketIoService } from './socket-io.service';

/** Long enough that a token issued for a handshake is still valid when it arrives on a loaded machine. */
const TOKEN_SECONDS = 4;

describe('the real-time channel after the server refused or ended it', () => {
  let services: ServiceProcess;
  const channels: SocketIoService[] = [];
  /** A token issued now, as the identity session's refresh gives one. */
  const freshToken = async () => {
    const outcome = await signIn(userPool(services), 'alice', 'correct horse battery');
    if (outcome.kind !== 'signedIn') throw new Error('no session');
    return outcome.session.getAccessToken().getJwtToken();
  };
  const batch = (number: number, basedOn: string | null) => ({
    machineId: 'm-1',
    sport: 'petanque',
    tournamentId: 't-reconnect',
    transactions: [storedTransaction('t-reconnect', number, `r${number}`, basedOn)],
  });

  beforeAll(async () => {
    services = await startServiceProcess(newDataDir(), undefined, { settings: ['--access-token-lifetime', String(TOKEN_SECONDS)] });
    await signedInUser(services, 'alice');
  });
  afterAll(async () => {
    channels.forEach((channel) => channel.close());
    await services.stop();
  });

  /** A channel whose token is `stale` until a fresh one is asked for; the requests are listed. */
  function channelWith(stale: string) {
    const channel = new SocketIoService(services.backendUrl, 'sync');
    channels.push(channel);
    const asked: boolean[] = [];
    const online: boolean[] = [];
    channel.online.subscribe((value) => online.push(value));
    // The first attempt may be refused; the channel goes on by itself.
    channel.init({ token: async ({ fresh }) => (asked.push(fresh), fresh ? freshToken() : stale) }).catch(() => undefined);
    return { channel, asked, online };
  }

  it('connects again with a fresh token after the handshake was refused', async () => {
    const { channel, asked } = channelWith('not-a-token');
    await eventually(() => channel.connected, 'connected with the fresh token');
    expect([asked[0], asked.at(-1)]).toEqual([false, true]);
  });

  it('connects again after the server ended the connection at its token\'s expiry; the next batch is taken', async () => {
    const { channel, asked, online } = channelWith(await freshToken());
    await eventually(() => channel.connected, 'connected');
    // The server ends a connection whose token expired, even one that only listens.
    await eventually(() => online.includes(false), 'the connection ended at its token\'s expiry', TOKEN_SECONDS * 1000 + 30_000);
    await eventually(() => online.at(-1) === true && channel.connected, 'connected again', 30_000);
    expect([asked[0], asked.at(-1), online[0]]).toEqual([false, true, true]);
    const taken = await channel.emitMessageWithAnswer(TRANSACTION_EVENT, batch(0, null));
    expect(isSyncException(taken)).toBe(false);
  });

  it('a channel closed while its client\'s code still loads makes no connection; the next init connects once', async () => {
    const channel = new SocketIoService(services.backendUrl, 'sync');
    channels.push(channel);
    const asked: boolean[] = [];
    const token = async ({ fresh }: { fresh: boolean }) => (asked.push(fresh), freshToken());
    let firstSettled = false;
    void channel.init({ token }).finally(() => (firstSettled = true));
    channel.close();
    await channel.init({ token });
    expect([channel.connected, asked, firstSettled]).toEqual([true, [false], false]);
  });
});
