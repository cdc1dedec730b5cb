import { request as httpRequest, createServer, type Server } from 'node:http';
import { Worker } from 'node:worker_threads';
import type { AddressInfo } from 'node:net';
import { CognitoUserPool } from 'amazon-cognito-identity-js';
import { decodeJwt } from 'jose';
import express from 'express';
import { CLIENT_ID, createAccount, lastCode, newDataDir, signIn, startServiceProcess, USER_POOL_ID, userPool } from '../testing/service-process.js';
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

/** Sign-in challenges for made-up names, `parallel` at a time, until the thread is ended; posts its counts. */
const FLOODER = `
const { parentPort, workerData: { url, clientId, parallel } } = require('node:worker_threads');
const counts = { answered: 0, refused: 0, lost: 0 };
const loop = async (index) => {
  for (let round = 0; ; round++) {
    try {
      const response = await fetch(url, {
        method: 'POST',
        headers: { 'Content-Type': 'application/x-amz-json-1.1', 'X-Amz-Target': 'AWSCognitoIdentityProviderService.InitiateAuth' },
        body: JSON.stringify({ ClientId: clientId, AuthFlow: 'USER_SRP_AUTH', AuthParameters: { USERNAME: 'made-up-' + index + '-' + round, SRP_A: '02' } }),
      });
      await response.arrayBuffer();
      counts[response.status === 200 ? 'answered' : 'refused'] += 1;
    } catch {
      // A connection dropped under the load: the flood goes on.
      counts.lost += 1;
    }
    parentPort.postMessage(counts);
  }
};
for (let index = 0; index < parallel; index++) loop(index);
`;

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
    // The caller has sent too many: it waits on the names it sent to, not on a name new to it.
    expect(await send('ForgotPassword', 'n1', STRANGER)).toEqual(LIMIT);
    expect((await send('ForgotPassword', 'n6', STRANGER)).status).toBe(200);
  });

  it("never keep a user from a reset code or a newcomer from signing up, whatever one local program sent for made-up names", async () => {
    identity.account('bert', 'bert-password-1');
    // Every local program is 127.0.0.1, the flood as much as the user.
    for (let index = 0; index < 46; index++) expect((await identity.call('ForgotPassword', { Username: `made-up-${index}` })).status).toBe(200);
    expect((await identity.call('ForgotPassword', { Username: 'bert' })).status).toBe(200);
    expect(lastCode(identity.dataDir, 'bert', 'password reset')).toMatch(/^\d{6}$/);
    const before = identity.accounts.all().length;
    const newcomer = { Username: 'nora', Password: 'nora-password-1', UserAttributes: [{ Name: 'email', Value: 'nora@example.test' }] };
    expect((await identity.call('SignUp', newcomer)).status).toBe(200);
    expect(identity.accounts.all().length).toBe(before + 1);
  });

  it('bound the accounts a flood of sign-ups for made-up names makes, per caller', async () => {
    const signUp = (name: string, from?: string) =>
      identity.call('SignUp', { Username: name, Password: 'some-password-1', UserAttributes: [{ Name: 'email', Value: `${name}@example.test` }] }, from);
    const before = identity.accounts.all().length;
    for (const name of ['s1', 's2', 's3', 's4', 's5']) expect((await signUp(name, STRANGER)).status).toBe(200);
    expect(refusalOf(await signUp('s6', STRANGER))).toEqual(LIMIT);
    expect(identity.accounts.all().length).toBe(before + 5);
  });
});

describe('known and unknown names answer alike', () => {
  let identity: Identity;
  const work: string[] = [];
  /** Records which SRP work each request does. */
  const countingSrp: SrpEngine = {
    ...inProcessSrp,
    ...Object.fromEntries(
      Object.entries(inProcessSrp)
        .filter(([name]) => name !== 'expectedMs')
        .map(([name, operation]) => [name, (...args: never[]) => (work.push(name), (operation as (...a: never[]) => unknown)(...args))]),
    ),
  };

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

  it('gives an unknown name a masked address and a salt that stay the same, and takes its sign-in through the same steps without SRP work', async () => {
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
    expect(await workOf('alice')).toEqual(['startChallenge', 'verifyPasswordClaim']);
    // Answered after the time an account's steps take, which a flood of made-up names therefore cannot hold up.
    expect(await workOf('nobody')).toEqual([]);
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
    identity.account('bob', 'bob-password-1');
    identity.account('coco', 'coco-password-1');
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

  // Refused outright where letters of scripts are mixed or something is invisible; else taken as the account it looks like.
  it.each([
    ['an Armenian o', 'b\u0585b', 'armenian@example.test', 400],
    ['a Lisu A', '\uA4EElice', 'lisu@example.test', 400],
    ['a Coptic alfa', '\u2C81lice', 'coptic@example.test', 400],
    ['a trailing blank Braille pattern', 'alice\u2800', 'braille@example.test', 400],
    ['an Armenian o in the address', 'bobby', 'b\u0585b@example.test', 400],
    ['Cyrillic letters only', '\u0441\u043E\u0441\u043E', 'cyrillic@example.test', 200],
    ['small capitals', '\u1D00\u029F\u026A\u1D04\u1D07', 'capitals@example.test', 200],
    ['a Latin alpha', '\u0251lice', 'alpha@example.test', 200],
    ['a strike-through mark', 'bob\u0336', 'strike@example.test', 200],
    ['a digit one for an l in the address', 'alice4', 'a1ice@example.test', 200],
  ])('makes no account beside an existing one for a name with %s', async (_case, username, email, status) => {
    const before = accountCount();
    expect((await signUp(username, email)).status).toBe(status);
    expect(accountCount()).toBe(before);
  });

  it('makes accounts in any one script that look like no other account', async () => {
    const before = accountCount();
    for (const [username, email] of [['\u0434\u043C\u0438\u0442\u0440\u0438\u0439', 'dmitri@example.test'], ['\u3055\u304F\u3089\u5B50', 'sakura@example.test'], ['\u0561\u0580\u0561\u0574', 'aram@example.test']]) {
      expect((await signUp(username, email)).status, username).toBe(200);
    }
    expect(accountCount()).toBe(before + 3);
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
    // New made-up names end the oldest of theirs, never an account's.
    for (const name of ['n1', 'n2', 'n3']) await challenge(identity, name);
    expect(await stillOpen(flood[1])).toBe(false);
    expect(await stillOpen(flood[2])).toBe(true);
    expect(await stillOpen(owner)).toBe(true);
  });

  it("refuses SRP work beyond a lane's queue at once, while the other lane still takes work", async () => {
    const worker = new SrpWorker({ maxQueued: 2, maxPerKey: 2 });
    const stored = createVerifier(POOL_NAME, 'alice', 'alice-password-1');
    const signUp = { lane: 'sign-up', key: 'name:x' } as const;
    const outcomes = await Promise.allSettled([
      ...[1, 2, 3, 4].map(() => worker.createVerifier(signUp, POOL_NAME, 'x', 'x-password-1')),
      worker.startChallenge({ lane: 'sign-in', key: 'account:alice' }, stored),
    ]);
    await worker.close();
    // The first one went to the thread at once; two waited; the fourth found the lane full.
    expect(outcomes.map((outcome) => outcome.status)).toEqual(['fulfilled', 'fulfilled', 'fulfilled', 'rejected', 'fulfilled']);
    expect((outcomes[3] as PromiseRejectedResult).reason).toMatchObject({ name: 'TooManyRequestsException' });
  });

  it('does sign-in work before sign-up work, and the keys of a lane in turns', async () => {
    const worker = new SrpWorker({ maxQueued: 10 });
    const stored = createVerifier(POOL_NAME, 'alice', 'alice-password-1');
    const done: string[] = [];
    const run = (lane: 'sign-in' | 'sign-up', key: string, label: string) =>
      worker.startChallenge({ lane, key }, stored).then(() => void done.push(label));
    await Promise.all([
      run('sign-up', 'name:flood', 'up-0'),
      run('sign-up', 'name:flood', 'up-1'),
      run('sign-up', 'name:flood', 'up-2'),
      run('sign-in', 'account:alice', 'alice-1'),
      run('sign-in', 'account:alice', 'alice-2'),
      run('sign-in', 'account:alice', 'alice-3'),
      run('sign-in', 'account:bob', 'bob-1'),
    ]);
    await worker.close();
    expect(done).toEqual(['up-0', 'alice-1', 'bob-1', 'alice-2', 'alice-3', 'up-1', 'up-2']);
  });

  it("refuses a key's work beyond its share at once, while another key of the lane is still taken", async () => {
    const worker = new SrpWorker({ maxQueued: 10, maxPerKey: 2 });
    const stored = createVerifier(POOL_NAME, 'alice', 'alice-password-1');
    const outcomes = await Promise.allSettled([
      ...[1, 2, 3, 4].map(() => worker.startChallenge({ lane: 'sign-in', key: 'account:alice' }, stored)),
      worker.startChallenge({ lane: 'sign-in', key: 'account:bob' }, stored),
    ]);
    await worker.close();
    expect(outcomes.map((outcome) => outcome.status)).toEqual(['fulfilled', 'fulfilled', 'fulfilled', 'rejected', 'fulfilled']);
  });

  it("answers each sign-in of the organiser beside another program's flood of 400 challenges at a time for made-up names", async () => {
    const dataDir = newDataDir();
    const organiser = createAccount(dataDir, { username: 'organiser', email: 'organiser@example.test' });
    const services = await startServiceProcess(dataDir);
    // The other program: a thread of its own, so that its requests do not slow the organiser's client here.
    const flooder = new Worker(FLOODER, { eval: true, workerData: { url: services.identityUrl, clientId: CLIENT_ID, parallel: 400 } });
    const counts = { answered: 0, refused: 0, lost: 0 };
    flooder.on('message', (update: typeof counts) => Object.assign(counts, update));
    flooder.on('error', (error) => console.error('the flooding thread failed', error));
    try {
      await vi.waitFor(() => expect(counts.answered + counts.refused).toBeGreaterThan(400), { timeout: 30_000, interval: 20 });
      const outcomes: string[] = [];
      // Few, so that the flood does not load the shared machine for long: without the fair turns every one was refused.
      for (let attempt = 0; attempt < 5; attempt++) {
        outcomes.push(await signIn(userPool(services), organiser.username, organiser.password).then((outcome) => outcome.kind, (error: Error) => error.name));
      }
      expect(outcomes).toEqual(new Array(5).fill('signedIn'));
      // Not one of the flood's own was refused either: no queue filled up. The times are the benchmark's (bench:sign-in-flood).
      expect(counts.refused).toBe(0);
    } finally {
      await flooder.terminate();
      await services.stop();
    }
  }, 90_000);
});
