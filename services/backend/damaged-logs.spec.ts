import { existsSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { freePorts, newDataDir, signedInUser, startServiceProcess, type ServiceProcess } from '../testing/service-process.js';
import { storedTransaction, syncCalls } from '../testing/transactions.js';

const hex = (text: string) => Buffer.from(text, 'utf8').toString('hex');
const transaction = (tournamentId: string, number: number) => storedTransaction(tournamentId, number, `i${number}`, number === 0 ? null : `i${number - 1}`);

/** Each damage as a change of the log's lines (header, then one push per transaction 0, 1, 2). */
const DAMAGES: Array<[string, (lines: Buffer[]) => Buffer, number[], (lines: Buffer[]) => number]> = [
  ['a flipped byte in the second push', (lines) => Buffer.concat(lines.map((line, index) => (index === 2 ? Buffer.from([line[0] ^ 0x40, ...line.subarray(1)]) : line))), [0], (lines) => lines[0].length + lines[1].length],
  ['a lost line feed', (lines) => Buffer.concat([lines[0], lines[1], lines[2].subarray(0, -1), lines[3]]), [0], (lines) => lines[0].length + lines[1].length],
  ['garbage after the last line', (lines) => Buffer.concat([...lines, Buffer.from('\u0000\u0000garbage\n')]), [0, 1, 2], (lines) => Buffer.concat(lines).length],
  ['a damaged header', (lines) => Buffer.concat([Buffer.from('{"ownerId":'), ...lines.slice(1)]), [], () => 0],
];

describe('damaged tournament files', () => {
  let services: ServiceProcess;
  let token: string;
  let bobToken: string;
  const dataDir = newDataDir();
  const sportDir = join(dataDir, 'tournaments', hex('petanque'));
  const logPath = (tournamentId: string) => join(sportDir, `${hex(tournamentId)}.log`);
  const offsets = new Map<string, number>();

  const ownerCopy = (tournamentId: string) => join(sportDir, `${hex(tournamentId)}.owner`);
  const sync = syncCalls(() => services.backendUrl, () => token);
  const bobSync = syncCalls(() => services.backendUrl, () => bobToken);
  const damageHeader = (tournamentId: string) => {
    const text = readFileSync(logPath(tournamentId));
    writeFileSync(logPath(tournamentId), Buffer.concat([Buffer.from('{"ownerId":'), text.subarray(text.indexOf(0x0a) + 1)]));
  };
  const served = async (tournamentId: string) => {
    const reply = await sync(`tournament/${encodeURIComponent(tournamentId)}`, []);
    const numbers = (reply.body['newTransactions'] as { number: number }[] | undefined)?.map((stored) => stored.number).sort();
    return { status: reply.status, numbers, damage: reply.body['damage'] as { offset: number } | undefined };
  };

  beforeAll(async () => {
    const ports = await freePorts();
    services = await startServiceProcess(dataDir, ports);
    token = (await signedInUser(services, 'alice')).accessToken;
    bobToken = (await signedInUser(services, 'bob')).accessToken;
    for (const tournamentId of ['pel:whole', 'pel:taken', 'pel:no copy', ...DAMAGES.map(([name]) => `pel:${name}`)]) {
      for (const number of [0, 1, 2]) {
        const push = await sync(`tournament/${encodeURIComponent(tournamentId)}/missing`, { machineId: 'm1', transactions: [transaction(tournamentId, number)] });
        expect(push.status).toBe(200);
      }
    }
    await services.stop();
    for (const [name, damage, , offsetOf] of DAMAGES) {
      const path = logPath(`pel:${name}`);
      const text = readFileSync(path);
      const lines: Buffer[] = [];
      for (let start = 0; start < text.length; start = text.indexOf(0x0a, start) + 1) lines.push(text.subarray(start, text.indexOf(0x0a, start) + 1));
      writeFileSync(path, damage(lines));
      offsets.set(name, offsetOf(lines));
    }
    damageHeader('pel:taken');
    // Logs stored before the header had a copy: one that is read whole gets it, one whose header is damaged has none.
    rmSync(ownerCopy('pel:whole'));
    rmSync(ownerCopy('pel:no copy'));
    damageHeader('pel:no copy');
    // A tournament file of the earlier layout that does not parse.
    writeFileSync(join(sportDir, `${hex('pel:legacy')}.json`), '{"ownerId":"x","tournamentId":"pel:legacy","transactions":[{');
    services = await startServiceProcess(dataDir, ports);
  });
  afterAll(() => services.stop(), 30_000);

  it('lists every other tournament in full', async () => {
    const listed = await sync('tournament-list', []);
    expect(listed.status).toBe(200);
    // A damaged header is written again from its copy: the owner's tournament is listed for the owner to send again.
    const expected = ['pel:whole', 'pel:taken', ...DAMAGES.map(([name]) => `pel:${name}`)];
    expect((listed.body as unknown as string[]).sort()).toEqual(expected.sort());
    expect(await served('pel:whole')).toEqual({ status: 200, numbers: [0, 1, 2], damage: undefined });
    expect(existsSync(ownerCopy('pel:whole'))).toBe(true);
    expect(services.output()).toContain(`tournament file ${join(sportDir, hex('pel:legacy'))}.json: damaged`);
  });

  it.each(DAMAGES)('serves what came before %s, logs where it is and tells the client', async (name, _damage, numbers) => {
    const tournamentId = `pel:${name}`;
    const offset = offsets.get(name);
    const reply = await served(tournamentId);
    expect(reply.status).toBe(200);
    expect(reply.numbers).toEqual(numbers);
    if (numbers.length > 0) expect(reply.damage).toMatchObject({ offset });
    expect(services.output()).toContain(`tournament log ${logPath(tournamentId)}: damaged at byte ${offset}`);
    // The damaged bytes are kept beside the log, not thrown away.
    expect(readdirSync(sportDir).some((file) => file.startsWith(`${hex(tournamentId)}.log.damaged-`))).toBe(true);

    // The transactions sent again continue the clean log and stay over a restart.
    const missing = [0, 1, 2].filter((number) => !numbers.includes(number)).map((number) => transaction(tournamentId, number));
    if (missing.length > 0) expect((await sync(`tournament/${encodeURIComponent(tournamentId)}/missing`, { machineId: 'm1', transactions: missing })).status).toBe(200);
    const after = await served(tournamentId);
    expect(after.numbers).toEqual([0, 1, 2]);
    // Told until the client has sent what it has.
    if (missing.length > 0) expect(after.damage).toBeUndefined();
  });

  it('keeps a tournament whose header is damaged for its owner: another user cannot take the id', async () => {
    const id = encodeURIComponent('pel:taken');
    const bobsPush = await bobSync(`tournament/${id}/missing`, { machineId: 'm2', transactions: [transaction('pel:taken', 0)] });
    expect([bobsPush.status, bobsPush.body['message']]).toEqual([403, 'PEL-WRONG-USER']);
    expect(await served('pel:taken')).toMatchObject({ status: 200, numbers: [], damage: { offset: 0 } });
    const again = await sync(`tournament/${id}/missing`, { machineId: 'm1', transactions: [0, 1, 2].map((number) => transaction('pel:taken', number)) });
    expect(again.status).toBe(200);
    expect(await served('pel:taken')).toEqual({ status: 200, numbers: [0, 1, 2], damage: undefined });
  });

  it.each([
    ['a log whose damaged header has no copy', 'pel:no copy', logPath('pel:no copy'), 'damaged at byte 0, its header, and no copy of the header is kept'],
    ['a file of the earlier layout that does not parse', 'pel:legacy', join(sportDir, `${hex('pel:legacy')}.json`), 'damaged; the tournament is not served until it is repaired'],
  ])('serves nobody %s, lets nobody take its id and leaves it for a repair', async (_case, tournamentId, path, logged) => {
    const id = encodeURIComponent(tournamentId);
    const before = readFileSync(path);
    for (const call of [sync, bobSync]) {
      expect((await call(`tournament/${id}`, [])).status).toBe(503);
      const push = await call(`tournament/${id}/missing`, { machineId: 'm2', transactions: [transaction(tournamentId, 0)] });
      expect([push.status, push.body['message']]).toEqual([503, 'The stored tournament is damaged and cannot be served until it is repaired']);
    }
    expect(readFileSync(path)).toEqual(before);
    expect(services.output()).toContain(`${path}: ${logged}`);
  });

  it('keeps every transaction sent again over a restart', async () => {
    await services.stop();
    services = await startServiceProcess(dataDir, services.ports);
    for (const [name] of DAMAGES) expect(await served(`pel:${name}`)).toEqual({ status: 200, numbers: [0, 1, 2], damage: undefined });
  }, 60_000);
});
