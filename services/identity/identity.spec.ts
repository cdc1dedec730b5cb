import { CognitoUser, CognitoUserAttribute, type CognitoUserPool } from 'amazon-cognito-identity-js';
import { decodeJwt } from 'jose';
import { CLIENT_ID, createAccount, lastCode, signIn, startServiceProcess, userPool, type ServiceProcess } from '../testing/service-process.js';

const callback =
  <T>(resolve: (value: T) => void, reject: (error: unknown) => void) =>
  (error: Error | undefined | null, result?: T) =>
    error ? reject(error) : resolve(result as T);

function signUp(pool: CognitoUserPool, username: string, password: string, email = `${username}@example.test`) {
  return new Promise<unknown>((resolve, reject) =>
    pool.signUp(username, password, [new CognitoUserAttribute({ Name: 'email', Value: email })], [], callback(resolve, reject)),
  );
}

function confirm(pool: CognitoUserPool, username: string, code: string) {
  const user = new CognitoUser({ Username: username, Pool: pool });
  return new Promise<unknown>((resolve, reject) => user.confirmRegistration(code, true, callback(resolve, reject)));
}

async function refusal(promise: Promise<unknown>): Promise<{ name: string; message: string }> {
  try {
    await promise;
  } catch (error) {
    return { name: (error as Error).name, message: (error as Error).message };
  }
  throw new Error('expected a refusal');
}

/** One operation of the user-pool protocol, as any local program may send it. */
async function protocol(services: ServiceProcess, operation: string, body: Record<string, unknown>): Promise<Record<string, unknown>> {
  const response = await fetch(services.identityUrl, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-amz-json-1.1', 'X-Amz-Target': `AWSCognitoIdentityProviderService.${operation}` },
    body: JSON.stringify({ ClientId: CLIENT_ID, ...body }),
  });
  return (await response.json()) as Record<string, unknown>;
}

/** A sign-in with a proof that cannot be right, without the client's SRP work; answers the refusal's message. */
async function wrongSignIn(services: ServiceProcess, login: string): Promise<unknown> {
  const started = await protocol(services, 'InitiateAuth', { AuthFlow: 'USER_SRP_AUTH', AuthParameters: { USERNAME: login, SRP_A: '02' } });
  const secretBlock = (started['ChallengeParameters'] as Record<string, string> | undefined)?.['SECRET_BLOCK'];
  if (!secretBlock) return started['message'];
  const responses = { PASSWORD_CLAIM_SECRET_BLOCK: secretBlock, PASSWORD_CLAIM_SIGNATURE: 'AAAA', TIMESTAMP: 'now', USERNAME: login };
  return (await protocol(services, 'RespondToAuthChallenge', { ChallengeName: 'PASSWORD_VERIFIER', ChallengeResponses: responses }))['message'];
}

describe('identity service with the real identity client', () => {
  let services: ServiceProcess;
  let pool: CognitoUserPool;
  let forced: { username: string; password: string };
  let organiser: { username: string; email: string; password: string };

  beforeAll(async () => {
    const dataDir = (await import('../testing/service-process.js')).newDataDir();
    forced = createAccount(dataDir, { username: 'forced', email: 'forced@example.test', temporary: true });
    organiser = createAccount(dataDir, { username: 'organiser', email: 'organiser@localhost' });
    services = await startServiceProcess(dataDir);
    pool = userPool(services);
  });
  afterAll(() => services.stop(), 30_000);

  it('signs up, refuses sign-in until confirmed, confirms with the logged code and signs in', async () => {
    await signUp(pool, 'alice', 'alice-password-1');
    expect(await refusal(signIn(pool, 'alice', 'alice-password-1'))).toEqual({ name: 'UserNotConfirmedException', message: 'User is not confirmed.' });
    expect(await refusal(confirm(pool, 'alice', '000000x'))).toMatchObject({ name: 'CodeMismatchException' });
    await confirm(pool, 'alice', lastCode(services.dataDir, 'alice', 'verification'));
    // A confirmed account answers a code like an unknown name does.
    expect(await refusal(confirm(pool, 'alice', '123456'))).toMatchObject({ name: 'CodeMismatchException' });

    const outcome = await signIn(pool, 'alice', 'alice-password-1');
    expect(outcome.kind).toBe('signedIn');
    if (outcome.kind !== 'signedIn') return;
    const id = decodeJwt(outcome.session.getIdToken().getJwtToken());
    const access = decodeJwt(outcome.session.getAccessToken().getJwtToken());
    expect(id).toMatchObject({ email: 'alice@example.test', 'cognito:groups': [], token_use: 'id' });
    expect(access.sub).toBe(id.sub);
    expect(access.exp! - access.iat!).toBe(3600);
    // The e-mail address signs in as well.
    expect((await signIn(pool, 'alice@example.test', 'alice-password-1')).kind).toBe('signedIn');

    const attributes = await new Promise<CognitoUserAttribute[]>((resolve, reject) => outcome.user.getUserAttributes(callback(resolve, reject)));
    expect(Object.fromEntries(attributes.map((attribute) => [attribute.getName(), attribute.getValue()]))).toMatchObject({ sub: id.sub, email: 'alice@example.test' });
  });

  it.each([
    ['a wrong password', 'alice', 'not-the-password', 'Incorrect username or password.'],
    ['an unknown user', 'nobody', 'whatever-password', 'Incorrect username or password.'],
  ])('refuses %s with NotAuthorizedException', async (_case, username, password, message) => {
    expect(await refusal(signIn(pool, username, password))).toEqual({ name: 'NotAuthorizedException', message });
  });

  it('makes no second account with the same name or e-mail, without saying so, and refuses a short password', async () => {
    await signUp(pool, 'alice', 'another-password');
    await signUp(pool, 'alice2', 'another-password', 'alice@example.test');
    const { readFileSync } = await import('node:fs');
    const stored = JSON.parse(readFileSync(`${services.dataDir}/accounts.json`, 'utf8')) as { accounts: { username: string; email: string }[] };
    expect(stored.accounts.filter((account) => account.username === 'alice2' || account.email === 'alice@example.test')).toHaveLength(1);
    expect(readFileSync(`${services.dataDir}/codes.log`, 'utf8')).toContain('notice for <alice@example.test>');
    expect((await signIn(pool, 'alice', 'alice-password-1')).kind).toBe('signedIn');
    expect(await refusal(signUp(pool, 'shorty', 'short'))).toMatchObject({ name: 'InvalidPasswordException' });
    expect(await refusal(signUp(pool, 'with blank', 'long-enough-password'))).toMatchObject({ name: 'InvalidParameterException' });
  });

  it('demands a new password at the first sign-in of an account with a temporary one', async () => {
    const outcome = await signIn(pool, forced.username, forced.password);
    expect(outcome.kind).toBe('newPasswordRequired');
    if (outcome.kind !== 'newPasswordRequired') return;
    await new Promise((resolve, reject) =>
      outcome.user.completeNewPasswordChallenge('chosen-new-password', {}, { onSuccess: resolve, onFailure: reject }),
    );
    expect((await signIn(pool, forced.username, 'chosen-new-password')).kind).toBe('signedIn');
    expect(await refusal(signIn(pool, forced.username, forced.password))).toMatchObject({ name: 'NotAuthorizedException' });
  });

  it('refreshes the session with the refresh token and revokes it at sign-out', async () => {
    const outcome = await signIn(pool, 'alice', 'alice-password-1');
    if (outcome.kind !== 'signedIn') throw new Error('expected a session');
    const refreshed = await new Promise<{ getAccessToken(): { getJwtToken(): string } }>((resolve, reject) =>
      outcome.user.refreshSession(outcome.session.getRefreshToken(), callback(resolve, reject)),
    );
    expect(refreshed.getAccessToken().getJwtToken()).not.toBe(outcome.session.getAccessToken().getJwtToken());

    await new Promise<void>((resolve, reject) => outcome.user.signOut((error?: Error) => (error ? reject(error) : resolve())));
    const afterSignOut = await refusal(
      new Promise((resolve, reject) => outcome.user.refreshSession(outcome.session.getRefreshToken(), callback(resolve, reject))),
    );
    expect(afterSignOut).toEqual({ name: 'NotAuthorizedException', message: 'Invalid Refresh Token' });
  });

  it('changes the password of a signed-in user only with the right old one', async () => {
    const outcome = await signIn(pool, 'alice', 'alice-password-1');
    if (outcome.kind !== 'signedIn') throw new Error('expected a session');
    const change = (oldPassword: string, newPassword: string) =>
      new Promise((resolve, reject) => outcome.user.changePassword(oldPassword, newPassword, callback(resolve, reject)));
    expect(await refusal(change('wrong-old-password', 'alice-password-2'))).toMatchObject({ name: 'NotAuthorizedException' });
    await change('alice-password-1', 'alice-password-2');
    expect((await signIn(pool, 'alice', 'alice-password-2')).kind).toBe('signedIn');
    expect(await refusal(signIn(pool, 'alice', 'alice-password-1'))).toMatchObject({ name: 'NotAuthorizedException' });
  });

  it('resets a forgotten password with the logged code, and answers an unknown name the same way', async () => {
    const user = new CognitoUser({ Username: 'alice', Pool: pool });
    await new Promise((resolve, reject) => user.forgotPassword({ onSuccess: resolve, onFailure: reject }));
    const confirmReset = (code: string, password: string) =>
      new Promise((resolve, reject) => user.confirmPassword(code, password, { onSuccess: resolve, onFailure: reject }));
    expect(await refusal(confirmReset('999999x', 'alice-password-3'))).toMatchObject({ name: 'CodeMismatchException' });
    await confirmReset(lastCode(services.dataDir, 'alice', 'password reset'), 'alice-password-3');
    expect((await signIn(pool, 'alice', 'alice-password-3')).kind).toBe('signedIn');

    const unknown = new CognitoUser({ Username: 'nobody', Pool: pool });
    await expect(new Promise((resolve, reject) => unknown.forgotPassword({ onSuccess: resolve, onFailure: reject }))).resolves.toBeDefined();
  });

  it('keeps no password in the data folder', async () => {
    const { readFileSync } = await import('node:fs');
    const stored = readFileSync(`${services.dataDir}/accounts.json`, 'utf8');
    expect(stored).not.toContain('alice-password');
    expect(stored).toContain('"verifier"');
  });

  it('signs the organiser in, every time and without waiting, while another local program fails sign-ins for made-up names', async () => {
    let stop = false;
    let failures = 0;
    const flood = async (lane: number) => {
      for (let index = 0; !stop; index++) {
        const answer = await wrongSignIn(services, `made-up-${lane}-${index}`).catch(() => undefined);
        if (answer === 'Incorrect username or password.') failures++;
      }
    };
    const lanes = [0, 1, 2, 3].map(flood);
    const outcomes: string[] = [];
    try {
      // Past the shared limit first: on loopback the flood and the organiser are the same caller.
      await vi.waitFor(() => expect(failures).toBeGreaterThan(25), { timeout: 60_000, interval: 100 });
      for (let round = 0; round < 5; round++) {
        const started = Date.now();
        const outcome = await signIn(pool, organiser.email, organiser.password).then((answer) => answer.kind, (error: Error) => error.message);
        outcomes.push(`${outcome}${Date.now() - started > 5000 ? ' (late)' : ''}`);
      }
    } finally {
      stop = true;
      await Promise.all(lanes);
    }
    expect(outcomes).toEqual(new Array(5).fill('signedIn'));
  }, 120_000);

  it.each([
    ['malformed JSON', '{"AuthFlow":', 'SerializationException', 400],
    ['a wrong type', JSON.stringify({ AuthFlow: 'USER_SRP_AUTH', ClientId: 'local-only-client', AuthParameters: { USERNAME: 5 } }), 'InvalidParameterException', 400],
    ['an oversize body', JSON.stringify({ padding: 'x'.repeat(100_000) }), 'SerializationException', 413],
  ])('refuses %s', async (_case, body, type, status) => {
    const response = await fetch(services.identityUrl, {
      method: 'POST',
      headers: { 'Content-Type': 'application/x-amz-json-1.1', 'X-Amz-Target': 'AWSCognitoIdentityProviderService.InitiateAuth' },
      body,
    });
    expect(response.status).toBe(status);
    expect(((await response.json()) as { __type: string }).__type).toBe(type);
  });
});

describe('cross-origin access of the program pages', () => {
  let services: ServiceProcess;
  beforeAll(async () => {
    services = await startServiceProcess();
  });
  afterAll(() => services.stop(), 30_000);

  it.each([
    ['identity', (s: ServiceProcess) => s.identityUrl, 'content-type,x-amz-target,x-amz-user-agent,cache-control'],
    ['backend', (s: ServiceProcess) => `${s.backendUrl}/time-sync`, 'content-type,authorization,x-pel-user-id-override'],
    ['documents', (s: ServiceProcess) => `${s.documentUrl}/userdb-00`, 'authorization,content-type'],
  ])('answers the %s preflight without credentials', async (_part, address, headers) => {
    const response = await fetch(address(services), {
      method: 'OPTIONS',
      headers: {
        Origin: 'http://localhost:4200',
        'Access-Control-Request-Method': 'POST',
        'Access-Control-Request-Headers': headers,
        'Access-Control-Request-Private-Network': 'true',
      },
    });
    expect(response.status).toBe(204);
    expect(response.headers.get('access-control-allow-origin')).toBe('http://localhost:4200');
    expect(response.headers.get('access-control-allow-credentials')).toBeNull();
    expect(response.headers.get('access-control-allow-private-network')).toBe('true');
    for (const header of headers.split(',')) expect(response.headers.get('access-control-allow-headers')!.toLowerCase()).toContain(header);
  });
});
