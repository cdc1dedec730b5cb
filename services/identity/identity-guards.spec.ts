import { request as httpRequest, createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { CognitoUserPool } from 'amazon-cognito-identity-js';
import { decodeJwt } from 'jose';
import express from 'express';
import { CLIENT_ID, lastCode, newDataDir, signIn, USER_POOL_ID } from '../testing/service-process.js';
import { Accounts } from './accounts.js';
import { Decoys } from './decoys.js';
import { DEFAULT_LIMITS, type IdentityLimits } from './identity-limits.js';
import { createVerifier } from './srp.js';
import { inProcessSrp, SrpWorker, type SrpEngine } from './srp-engine.js';
import { TokenService } from './tokens.js';
import { UserPoolApi } from './user-pool-api.js';

const POOL_NAME = USER_POOL_ID.split('_')[1];
/** Another local program: loopback reaches the service from any 127.x address. */
const STRANGER = '127.0.0.2';

interface Answer {
  status: number;
  body: Record<string, unknown>;
}

/** One operation of the user-pool protocol, sent from the given local address. */
function call(url: string, operation: string, body: Record<string, unknown>, from = '127.0.0.1'): Promise<Answer> {
  const payload = JSON.stringify({ ClientId: CLIENT_ID, ...body });
  return new Promise((resolve, reject) => {
    const sent = httpRequest(
      url,
      {
        method: 'POST',
        localAddress: from,
        headers: { 'Content-Type': 'application/x-amz-json-1.1', 'X-Amz-Target': `AWSCognitoIdentityProviderService.${operation}` },
      },
      (response) => {
        let text = '';
        response.on('data', (chunk: Buffer) => (text += chunk.toString()));
        response.on('end', () => resolve({ status: response.statusCode!, body: JSON.parse(text) as Record<string, unknown> }));
      },
    );
    sent.once('error', reject);
    sent.end(payload);
  });
}

const refusalOf = (answer: Answer) => ({ status: answer.status, type: answer.body['__type'], message: answer.body['message'] });

/** A clock the tests move by hand, so that waits of the throttles cost no time. */
function manualClock() {
  let time = Date.now();
  return { now: () => time, advance: (ms: number) => void (time += ms) };
}

const policy = (freeFailures: number, baseDelayMs = 1000, maxDelayMs = 4000) => ({ freeFailures, baseDelayMs, maxDelayMs, forgetAfterMs: 3600_000 });

/** The identity service alone, in this process, with the limits and the clock of the test. */
async function startIdentity(limits: Partial<IdentityLimits>, options: { srp?: SrpEngine } = {}) {
  const dataDir = newDataDir();
  const clock = manualClock();
  const accounts = new Accounts(dataDir);
  const tokens = await TokenService.open(dataDir, { issuer: `http://127.0.0.1/${USER_POOL_ID}`, clientId: CLIENT_ID, tokenSeconds: 3600, refreshTokenSeconds: 30 * 86_400 }, accounts);
  const api = new UserPoolApi({
    accounts,
    tokens,
    decoys: Decoys.open(dataDir),
    srp: options.srp ?? inProcessSrp,
    clientId: CLIENT_ID,
    poolName: POOL_NAME,
    limits: { ...DEFAULT_LIMITS, ...limits },
    now: clock.now,
  });
  const app = express();
  app.use('/', api.router());
  const server: Server = createServer(app);
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${(server.address() as AddressInfo).port}/`;
  const account = (username: string, password: string, status: 'CONFIRMED' | 'UNCONFIRMED' = 'CONFIRMED') =>
    accounts.create({ username, email: `${username}@example.test`, verifier: createVerifier(POOL_NAME, username, password), status });
  return {
    url,
    dataDir,
    clock,
    accounts,
    account,
    pool: new CognitoUserPool({ UserPoolId: USER_POOL_ID, ClientId: CLIENT_ID, endpoint: url }),
    call: (operation: string, body: Record<string, unknown>, from?: string) => call(url, operation, body, from),
    close: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}
type Identity = Awaited<ReturnType<typeof startIdentity>>;

/** Opens a sign-in challenge for a login; answers its secret block. */
async function challenge(identity: Identity, login: string, from?: string): Promise<string> {
  const answer = await identity.call('InitiateAuth', { AuthFlow: 'USER_SRP_AUTH', AuthParameters: { USERNAME: login, SRP_A: '02' } }, from);
  if (answer.status !== 200) throw new Error(`no challenge: ${JSON.stringify(answer.body)}`);
  return (answer.body['ChallengeParameters'] as Record<string, string>)['SECRET_BLOCK'];
}

/** Answers a challenge with a proof that cannot be right. */
function answerWrongly(identity: Identity, secretBlock: string, from?: string): Promise<Answer> {
  return identity.call(
    'RespondToAuthChallenge',
    {
      ChallengeName: 'PASSWORD_VERIFIER',
      ChallengeResponses: { PASSWORD_CLAIM_SECRET_BLOCK: secretBlock, PASSWORD_CLAIM_SIGNATURE: 'AAAA', TIMESTAMP: 'now', USERNAME: 'x' },
    },
    from,
  );
}

/** A whole wrong sign-in, from challenge to refusal. */
async function wrongSignIn(identity: Identity, login: string, from?: string) {
  const secretBlock = await challenge(identity, login, from).catch(() => undefined);
  if (!secretBlock) return refusalOf(await identity.call('InitiateAuth', { AuthFlow: 'USER_SRP_AUTH', AuthParameters: { USERNAME: login, SRP_A: '02' } }, from));
  return refusalOf(await answerWrongly(identity, secretBlock, from));
}

const WRONG = { status: 400, type: 'NotAuthorizedException', message: 'Incorrect username or password.' };
const MISMATCH = { status: 400, type: 'CodeMismatchException', message: 'Invalid verification code provided, please try again.' };
const LIMIT = { status: 400, type: 'LimitExceededException', message: 'Attempt limit exceeded, please try after some time.' };

describe('wrong passwords slow down, they do not lock', () => {
  let identity: Identity;
  beforeEach(async () => {
    identity = await startIdentity({ signIn: { perSubject: policy(3), perCaller: policy(100) } });
    identity.account('alice', 'alice-password-1');
  });
  afterEach(() => identity.close());

  const rightPassword = () => signIn(identity.pool, 'alice', 'alice-password-1').then((outcome) => outcome.kind, (error: Error) => error.message);

  it('lets the owner in after a short wait that grows with each further failure, answering while it lasts as to a wrong password', async () => {
    for (let attempt = 0; attempt < 3; attempt++) {
      expect(await wrongSignIn(identity, 'alice', STRANGER)).toEqual(WRONG);
      expect(await wrongSignIn(identity, 'nobody', STRANGER)).toEqual(WRONG);
    }
    // Both must wait now; the answers do not say so, and the right password is not taken meanwhile.
    expect(await wrongSignIn(identity, 'alice', STRANGER)).toEqual(WRONG);
    expect(await wrongSignIn(identity, 'nobody', STRANGER)).toEqual(WRONG);
    expect(await rightPassword()).toBe('Incorrect username or password.');
    // Tries while waiting are not counted: the wait does not grow by them.
    identity.clock.advance(1000);
    expect(await wrongSignIn(identity, 'alice', STRANGER)).toEqual(WRONG);
    identity.clock.advance(1000);
    expect(await rightPassword()).toBe('Incorrect username or password.');
    identity.clock.advance(1000);
    // The wait is capped: however long the stranger goes on, the owner waits at most the cap after a failure.
    for (let round = 0; round < 4; round++) {
      expect(await wrongSignIn(identity, 'alice', STRANGER)).toEqual(WRONG);
      identity.clock.advance(4000);
    }
    expect(await rightPassword()).toBe('signedIn');
    // A right password clears the count: the next wrong one is checked again.
    expect(await wrongSignIn(identity, 'alice')).toEqual(WRONG);
  });

  it('answers a throttled account as a name the pool does not know, by any of its logins', async () => {
    for (let attempt = 0; attempt < 4; attempt++) await wrongSignIn(identity, 'alice', STRANGER);
    const start = (login: string) => identity.call('InitiateAuth', { AuthFlow: 'USER_SRP_AUTH', AuthParameters: { USERNAME: login, SRP_A: '02' } });
    const [throttled, unknown] = [await start('alice@example.test'), await start('nobody@example.test')];
    expect([throttled.status, Object.keys(throttled.body)]).toEqual([unknown.status, Object.keys(unknown.body)]);
    expect(await wrongSignIn(identity, 'alice@example.test')).toEqual(await wrongSignIn(identity, 'nobody@example.test'));
  });

  it("never refuses the owner's right password for another local program's wrong ones on made-up names", async () => {
    await identity.close();
    identity = await startIdentity({ signIn: { perSubject: policy(100), perCaller: policy(3) } });
    identity.account('alice', 'alice-password-1');
    identity.account('bert', 'bert-password-1');
    // Every local program reaches the service from the same address as the program's own sign-in.
    for (let index = 0; index < 30; index++) expect(await wrongSignIn(identity, `made-up-${index}`)).toEqual(WRONG);
    expect(await rightPassword()).toBe('signedIn');
    // An account that was itself guessed at while the caller is held back waits with it.
    expect(await wrongSignIn(identity, 'bert')).toEqual(WRONG);
    await expect(signIn(identity.pool, 'bert', 'bert-password-1')).rejects.toMatchObject({ message: 'Incorrect username or password.' });
    identity.clock.advance(4000);
    expect((await signIn(identity.pool, 'bert', 'bert-password-1')).kind).toBe('signedIn');
  });
});

describe('reset and verification codes', () => {
  let identity: Identity;
  beforeEach(async () => {
    identity = await startIdentity({ codes: { perSubject: policy(3), perCaller: policy(100) } });
    identity.account('alice', 'alice-password-1');
  });
  afterEach(() => identity.close());

  const forgot = (login: string) => identity.call('ForgotPassword', { Username: login });
  const reset = (login: string, code: string, from?: string) =>
    identity.call('ConfirmForgotPassword', { Username: login, ConfirmationCode: code, Password: 'alice-password-2' }, from);

  it('counts wrong guesses across codes, drops the code at the limit, and makes each further guess wait longer', async () => {
    await forgot('alice');
    const first = lastCode(identity.dataDir, 'alice', 'password reset');
    expect(refusalOf(await reset('alice', '000000x', STRANGER))).toEqual(MISMATCH);
    expect(refusalOf(await reset('alice', '000001x', STRANGER))).toEqual(MISMATCH);
    expect(refusalOf(await reset('alice', '000002x', STRANGER))).toEqual(LIMIT);
    identity.clock.advance(1000);
    // The code was dropped at the limit: even the right one no longer works.
    expect(refusalOf(await reset('alice', first))).toEqual(LIMIT);
    expect((await signIn(identity.pool, 'alice', 'alice-password-1')).kind).toBe('signedIn');
    // A fresh code brings no fresh guesses: it waits for the longer delay the last failure set.
    await forgot('alice');
    const second = lastCode(identity.dataDir, 'alice', 'password reset');
    identity.clock.advance(1000);
    expect(refusalOf(await reset('alice', second))).toEqual(LIMIT);
    identity.clock.advance(1000);
    expect((await reset('alice', second)).status).toBe(200);
    expect((await signIn(identity.pool, 'alice', 'alice-password-2')).kind).toBe('signedIn');
  });

  it("takes an account's valid code whatever another local program guessed for made-up names, and holds back names it guessed at", async () => {
    await identity.close();
    identity = await startIdentity({ codes: { perSubject: policy(100), perCaller: policy(3) } });
    identity.account('alice', 'alice-password-1');
    for (let index = 0; index < 25; index++) expect(refusalOf(await reset(`made-up-${index}`, '000000x'))).toEqual(MISMATCH);
    expect(refusalOf(await reset('made-up-0', '000001x'))).toEqual(LIMIT);
    expect(refusalOf(await identity.call('ConfirmSignUp', { Username: 'made-up-1', ConfirmationCode: '1' }))).toEqual(LIMIT);
    await forgot('alice');
    expect((await reset('alice', lastCode(identity.dataDir, 'alice', 'password reset'))).status).toBe(200);
  });
});

describe('codes sent', () => {
  let identity: Identity;
  beforeAll(async () => {
    identity = await startIdentity({ sends: { perSubject: policy(2), perCaller: policy(5) } });
    identity.account('alice', 'alice-password-1');
  });
  afterAll(() => identity.close());

  it('are limited per name, known or not, across sign-up, new codes and resets, and per caller', async () => {
    const send = async (operation: string, name: string, from?: string) =>
      refusalOf(await identity.call(operation, { Username: name, Password: 'some-password-1', UserAttributes: [{ Name: 'email', Value: `${name}@x.test` }] }, from));
    for (const name of ['alice', 'nobody']) {
      expect((await send('ForgotPassword', name)).status).toBe(200);
      expect((await send('ResendConfirmationCode', name)).status).toBe(200);
      expect(await send('SignUp', name)).toEqual(LIMIT);
    }
    identity.clock.advance(1000);
    expect((await send('ForgotPassword', 'alice')).status).toBe(200);
    for (const name of ['n1', 'n2', 'n3', 'n4', 'n5']) expect((await send('ForgotPassword', name, STRANGER)).status).toBe(200);
    expect(await send('ForgotPassword', 'n6', STRANGER)).toEqual(LIMIT);
  });
});

describe('known and unknown names answer alike', () => {
  let identity: Identity;
  const work: string[] = [];
  /** Records which SRP work each request does. */
  const countingSrp: SrpEngine = Object.fromEntries(
    Object.entries(inProcessSrp).map(([name, operation]) => [name, (...args: never[]) => (work.push(name), (operation as (...a: never[]) => unknown)(...args))]),
  ) as unknown as SrpEngine;

  beforeAll(async () => {
    identity = await startIdentity({}, { srp: countingSrp });
    identity.account('alice', 'alice-password-1');
    identity.account('carol', 'carol-password-1', 'UNCONFIRMED');
  });
  afterAll(() => identity.close());

  const shape = (answer: Answer) => JSON.parse(JSON.stringify(answer).replace(/[0-9a-f-]{36}/g, 'ID').replace(/"\w\*\*\*@\w\*\*\*"/g, '"MASK"')) as unknown;

  it.each([
    ['SignUp', (name: string) => ({ Username: name, Password: 'some-password-1', UserAttributes: [{ Name: 'email', Value: `${name}-new@example.test` }] })],
    ['ResendConfirmationCode', (name: string) => ({ Username: name })],
    ['ForgotPassword', (name: string) => ({ Username: name })],
    ['ConfirmSignUp', (name: string) => ({ Username: name, ConfirmationCode: '123456' })],
    ['ConfirmForgotPassword', (name: string) => ({ Username: name, ConfirmationCode: '123456', Password: 'some-password-1' })],
  ])('%s', async (operation, body) => {
    const answers: Answer[] = [];
    for (const name of ['alice', 'carol', `nobody-${operation}`, `new-${operation}`]) answers.push(await identity.call(operation, body(name)));
    const [known, unconfirmed, unknown] = answers;
    expect(shape(unknown)).toEqual(shape(known));
    expect(shape(unconfirmed)).toEqual(shape(known));
    if (operation === 'SignUp') {
      expect(shape(answers[3])).toEqual(shape(known));
      // A name already taken makes no second account, and a repeated probe sees the same id.
      expect(identity.accounts.all().filter((account) => account.username === 'alice')).toHaveLength(1);
      expect((await identity.call(operation, body('alice'))).body['UserSub']).toBe(known.body['UserSub']);
    }
  });

  it('gives an unknown name a masked address and a salt that stay the same, and spends the same SRP work on it', async () => {
    const forgot = async (name: string) => ((await identity.call('ForgotPassword', { Username: name })).body['CodeDeliveryDetails'] as Record<string, string>)['Destination'];
    expect(await forgot('nobody')).toMatch(/^\w\*\*\*@\w\*\*\*$/);
    expect(await forgot('nobody')).toBe(await forgot('nobody'));
    expect(await forgot('nobody@example.test')).toBe('n***@e***');

    const salt = async (name: string) =>
      ((await identity.call('InitiateAuth', { AuthFlow: 'USER_SRP_AUTH', AuthParameters: { USERNAME: name, SRP_A: '02' } })).body['ChallengeParameters'] as Record<string, string>)['SALT'];
    expect(await salt('nobody')).toBe(await salt('NoBody'));
    expect((await salt('nobody')).length).toBe((await salt('alice')).length);

    const workOf = async (name: string) => {
      work.length = 0;
      expect(await wrongSignIn(identity, name)).toEqual(WRONG);
      return [...work];
    };
    expect(await workOf('nobody')).toEqual(await workOf('alice'));
    expect(await workOf('alice')).toEqual(['startChallenge', 'verifyPasswordClaim']);
  });
});

describe('user names with "@"', () => {
  let identity: Identity;
  beforeAll(async () => {
    identity = await startIdentity({});
  });
  afterAll(() => identity.close());

  it("refuses a user name that is another account's address, and takes the account's own address", async () => {
    identity.account('alice', 'alice-password-1');
    const signUp = (username: string, email: string) =>
      identity.call('SignUp', { Username: username, Password: 'some-password-1', UserAttributes: [{ Name: 'email', Value: email }] });
    expect(refusalOf(await signUp('alice@example.test', 'mallory@example.test'))).toMatchObject({ type: 'InvalidParameterException' });
    expect(refusalOf(await signUp('x@elsewhere.test', 'mallory@example.test'))).toMatchObject({ type: 'InvalidParameterException' });
    expect((await signUp('dora@example.test', 'dora@example.test')).status).toBe(200);
  });

  it("signs an address in as its own account even when an older account's user name is that address", async () => {
    identity.account('bert', 'bert-password-1');
    // Made before such names were refused: the name is bert's address, the password another one.
    identity.accounts.create({
      username: 'bert@example.test',
      email: 'mallory@example.test',
      verifier: createVerifier(POOL_NAME, 'bert@example.test', 'mallory-password-1'),
      status: 'CONFIRMED',
    });
    const outcome = await signIn(identity.pool, 'bert@example.test', 'bert-password-1');
    if (outcome.kind !== 'signedIn') throw new Error('expected a session');
    expect(decodeJwt(outcome.session.getIdToken().getJwtToken())['cognito:username']).toBe('bert');
    await expect(signIn(identity.pool, 'bert@example.test', 'mallory-password-1')).rejects.toMatchObject({ name: 'NotAuthorizedException' });
  });
});

describe('look-alike names and addresses', () => {
  let identity: Identity;
  beforeAll(async () => {
    identity = await startIdentity({});
    identity.account('alice', 'alice-password-1');
    // Stored before names were folded: it keeps its name and its sign-in.
    identity.accounts.create({ username: 'Carol', email: 'Carol@Example.test', verifier: createVerifier(POOL_NAME, 'Carol', 'carol-password-1'), status: 'CONFIRMED' });
  });
  afterAll(() => identity.close());

  const signUp = (username: string, email: string) =>
    identity.call('SignUp', { Username: username, Password: 'some-password-1', UserAttributes: [{ Name: 'email', Value: email }] });
  const accountCount = () => identity.accounts.all().length;

  it.each([
    ['a name with a Cyrillic capital A', '\u0410lice', 'mixed@example.test'],
    ['a name of combining marks only', '\u0301\u0301\u0301', 'marks@example.test'],
    ['a name with a zero-width space', 'al\u200Bice', 'invisible@example.test'],
    ['a name ending in a Hangul filler', 'alice\u3164', 'filler@example.test'],
    ['an address with a Cyrillic o', 'dora', 'd\u043Era@example.test'],
    ['an address with a zero-width space', 'erin', 'er\u200Bin@example.test'],
  ])('refuses %s', async (_case, username, email) => {
    const before = accountCount();
    expect(refusalOf(await signUp(username, email))).toMatchObject({ status: 400, type: 'InvalidParameterException' });
    expect(accountCount()).toBe(before);
  });

  it.each([
    ['fullwidth letters', '\uFF41\uFF4C\uFF49\uFF43\uFF45', 'fullwidth@example.test'],
    ['capitals with a dotted I', 'AL\u0130CE', 'dotted@example.test'],
    ['mathematical bold letters', '\u{1D41A}\u{1D425}\u{1D422}\u{1D41C}\u{1D41E}', 'bold@example.test'],
    ['another case of an address', 'alice2', 'ALICE@EXAMPLE.TEST'],
    ["an older account's name in another case", 'carol', 'carol2@example.test'],
  ])('makes no second account for %s', async (_case, username, email) => {
    const before = accountCount();
    expect((await signUp(username, email)).status).toBe(200);
    expect(accountCount()).toBe(before);
  });

  it('stores a new name composed and case-folded, so each way of writing it is the same account', async () => {
    expect((await signUp('Jose\u0301', 'jose@example.test')).status).toBe(200);
    expect(identity.accounts.all().filter((account) => account.username === 'jos\u00E9')).toHaveLength(1);
    const before = accountCount();
    expect((await signUp('JOS\u00C9', 'jose2@example.test')).status).toBe(200);
    expect(accountCount()).toBe(before);
    expect((await signIn(identity.pool, '\uFF21\uFF2C\uFF29\uFF23\uFF25', 'alice-password-1')).kind).toBe('signedIn');
    for (const login of ['carol', 'CAROL', 'carol@example.test']) expect((await signIn(identity.pool, login, 'carol-password-1')).kind, login).toBe('signedIn');
  });
});

describe('sign-in floods', () => {
  let identity: Identity;
  beforeAll(async () => {
    identity = await startIdentity({ pendingPerName: 3, pendingOverall: 4 });
    identity.account('alice', 'alice-password-1');
  });
  afterAll(() => identity.close());

  const stillOpen = async (secretBlock: string) => refusalOf(await answerWrongly(identity, secretBlock)).message !== 'Invalid session for the user, session is expired.';

  it('keeps a few open challenges per name and overall, ending the oldest, whatever address they come from', async () => {
    const owner = await challenge(identity, 'alice');
    const flood: string[] = [];
    for (let index = 0; index < 4; index++) flood.push(await challenge(identity, 'made-up'));
    expect(await stillOpen(flood[0])).toBe(false);
    expect(await stillOpen(flood[3])).toBe(true);
    // The owner's challenge outlived the flood on another name from the same address; new names then end the oldest of all.
    await challenge(identity, 'n1');
    await challenge(identity, 'n2');
    expect(await stillOpen(owner)).toBe(false);
    expect(await stillOpen(flood[2])).toBe(true);
  });

  it('refuses SRP work beyond the worker queue at once', async () => {
    const worker = new SrpWorker({ maxQueued: 2 });
    const stored = createVerifier(POOL_NAME, 'alice', 'alice-password-1');
    const outcomes = await Promise.allSettled([1, 2, 3].map(() => worker.startChallenge(stored)));
    await worker.close();
    expect(outcomes.map((outcome) => outcome.status)).toEqual(['fulfilled', 'fulfilled', 'rejected']);
    expect((outcomes[2] as PromiseRejectedResult).reason).toMatchObject({ name: 'TooManyRequestsException' });
  });
});
