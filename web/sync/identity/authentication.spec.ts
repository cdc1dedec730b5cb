// @vitest-environment jsdom
// The JIT compiler before any Angular library that needs it.
import '@angular/compiler';
import { HttpHeaders, HttpRequest, type HttpHandler } from '@angular/common/http';
import { firstValueFrom, of } from 'rxjs';

import { createAccount, lastCode, newDataDir, startServiceProcess, type ServiceProcess } from '../../../services/testing/service-process';
import { MemoryStorage } from '../testing/memory-storage';
import { editionFor, startApplication } from '../testing/sync-test-bed';
import { AuthInterceptor } from './auth.interceptor';
import { AuthenticationService } from './authentication.service';
import { USER_ID_OVERRIDE_KEY, USER_STORAGE_KEY } from './user';

describe('AuthenticationService against the local services', () => {
  let services: ServiceProcess;
  let accounts: Record<'admin' | 'forced' | 'plain', { username: string; password: string; sub: string }>;

  beforeAll(async () => {
    const dataDir = newDataDir();
    accounts = {
      admin: createAccount(dataDir, { username: 'admin', email: 'admin@example.test', groups: ['admin'] }),
      forced: createAccount(dataDir, { username: 'forced', email: 'forced@example.test', temporary: true }),
      plain: createAccount(dataDir, { username: 'plain', email: 'plain@example.test' }),
    };
    services = await startServiceProcess(dataDir);
  });
  afterAll(() => services.stop(), 30_000);

  const start = (local = new MemoryStorage(), session = new MemoryStorage()) => {
    const app = startApplication({ config: editionFor(services), local, session });
    return { ...app, auth: app.inject(AuthenticationService), local, session };
  };

  it('signs up, verifies with the code and signs in, storing the user', async () => {
    const { auth, log, local } = start();
    expect(await auth.signup('carla', 'carla@example.test', 'carla-password')).toBe(true);
    expect([auth.viewState(), auth.pendingUsername()]).toEqual(['verify', 'carla']);
    expect(await auth.login('carla', 'carla-password')).toBe(false);
    expect(auth.viewState()).toBe('verify');
    expect(await auth.confirmRegistration('carla', lastCode(services.dataDir, 'carla', 'verification'))).toBe(true);
    expect(await auth.login('carla', 'carla-password')).toBe(true);
    expect(auth.user()).toMatchObject({ username: 'carla', email: 'carla@example.test', groups: [], admin: false, playerDatabases: [] });
    expect(JSON.parse(local.getItem(USER_STORAGE_KEY)!)).toEqual(auth.user());
    expect(log.toasts).toEqual(['ACCOUNT-MESSAGE-ACCOUNT_VERIFIED']);
    expect(auth.loading()).toBe(false);
  });

  it('shows the wrong-credentials text for a wrong password and an unknown user', async () => {
    const { auth, log } = start();
    expect(await auth.login('plain', 'not-the-password')).toBe(false);
    expect(await auth.login('nobody', 'not-the-password')).toBe(false);
    expect(log.errors).toEqual([{ key: 'ACCOUNT-COGNITO_ERROR-WRONG_CREDENTIALS' }, { key: 'ACCOUNT-COGNITO_ERROR-WRONG_CREDENTIALS' }]);
    expect(auth.user()).toBeUndefined();
    expect(log.dismissed).toBe(0);
    // The right password closes the wrong one's toast.
    expect(await auth.login('plain', accounts.plain.password)).toBe(true);
    expect(log.dismissed).toBe(1);
  });

  it('leads a first sign-in with a temporary password through the new-password step', async () => {
    const { auth, log } = start();
    expect(await auth.login('forced', accounts.forced.password)).toBe(false);
    expect([auth.viewState(), auth.pendingUsername()]).toEqual(['newPassword', 'forced']);
    expect(await auth.sendForcedPassword('forced', accounts.forced.password, 'forced-new-password')).toBe(true);
    expect(log.toasts).toEqual(['ACCOUNT-MESSAGE-PASSWORD_CHANGED']);
    expect(auth.user()?.username).toBe('forced');
  });

  it('counts a sign-in without a demand for a new password as success, without claiming a change', async () => {
    const { auth, log, local } = start();
    expect(await auth.sendForcedPassword('plain', accounts.plain.password, 'a-password-never-taken')).toBe(true);
    expect(log.toasts).not.toContain('ACCOUNT-MESSAGE-PASSWORD_CHANGED');
    expect(log.errors).toEqual([]);
    expect(auth.user()?._id).toBe(accounts.plain.sub);
    expect(JSON.parse(local.getItem(USER_STORAGE_KEY)!)._id).toBe(accounts.plain.sub);
  });

  it('stores the overridden record in pel_user, keeps the override mark to the session and never mixes two users offline', async () => {
    const { auth, local, session, inject } = start();
    expect(await auth.login('admin', accounts.admin.password, 'someone-else')).toBe(true);
    expect(auth.user()?._id).toBe('someone-else');
    expect(auth.userIdOverriden()).toBe(true);
    expect(JSON.parse(local.getItem(USER_STORAGE_KEY)!)._id).toBe('someone-else');
    expect(session.getItem(USER_ID_OVERRIDE_KEY)).toBe('someone-else');

    const sent: HttpRequest<unknown>[] = [];
    const handler: HttpHandler = { handle: (request) => (sent.push(request), of()) };
    await firstValueFrom(inject(AuthInterceptor).intercept(new HttpRequest('GET', '/x', { headers: new HttpHeaders({ auth: 'true' }) }), handler), { defaultValue: undefined });
    expect(sent[0].headers.get('x-pel-user-id-override')).toBe('someone-else');

    // Without network the stored record stands in: in the same browser session the override comes back
    // with its mark; in a new one the administrator's own data, never the other user's without the mark.
    await services.stop();
    try {
      for (const [sessionStorage, id, overridden] of [
        [session, 'someone-else', true],
        [new MemoryStorage(), accounts.admin.sub, false],
      ] as const) {
        const restarted = start(local, sessionStorage);
        await restarted.auth.initialize();
        expect([restarted.auth.user()?._id, restarted.auth.userIdOverriden(), restarted.auth.ready()]).toEqual([id, overridden, true]);
      }
    } finally {
      services = await startServiceProcess(services.dataDir);
    }
  }, 60_000);

  it('a sign-in whose user record cannot be built leaves no session to sign in with later', async () => {
    const { auth, local, log } = start();
    vi.spyOn(auth as unknown as { userFrom(): Promise<unknown> }, 'userFrom').mockRejectedValueOnce(new Error('attributes unreadable'));
    expect(await auth.login('plain', accounts.plain.password)).toBe(false);
    expect(log.errors).toEqual([{ key: 'ACCOUNT-MESSAGE-LOGIN_FAILED', detail: 'attributes unreadable' }]);
    const next = start(local);
    await next.auth.initialize();
    expect(next.auth.user()).toBeUndefined();
  });

  it('ignores an override id for a user who is not an administrator', async () => {
    const { auth, session } = start();
    session.setItem(USER_ID_OVERRIDE_KEY, 'left-over');
    expect(await auth.login('plain', accounts.plain.password, 'someone-else')).toBe(true);
    expect(auth.user()?._id).toBe(accounts.plain.sub);
    expect(auth.userIdOverriden()).toBe(false);
    expect(session.getItem(USER_ID_OVERRIDE_KEY)).toBeNull();
  });

  it('keeps a signed-in user over a restart without network, and signs out to the login page', async () => {
    const first = start();
    expect(await first.auth.login('plain', accounts.plain.password)).toBe(true);
    await services.stop();
    try {
      const offline = start(first.local);
      await offline.auth.initialize();
      expect(offline.auth.user()?._id).toBe(accounts.plain.sub);
      await offline.auth.whenReady();
      await offline.auth.logout();
      expect(offline.auth.user()).toBeUndefined();
      expect(first.local.getItem(USER_STORAGE_KEY)).toBeNull();
      expect(offline.navigations).toEqual(['/login']);
    } finally {
      services = await startServiceProcess(services.dataDir);
    }
  }, 60_000);

  it('tells the event log nothing before sign-in settles, then the user before anyone waiting for it goes on', async () => {
    const first = start();
    expect(await first.auth.login('plain', accounts.plain.password)).toBe(true);
    const restarted = start(first.local);
    const told: (string | undefined)[] = [];
    restarted.auth.settledUser$.subscribe((user) => told.push(user?._id));
    const toldWhenReady = restarted.auth.whenReady().then(() => [...told]);
    expect(told).toEqual([]);
    await restarted.auth.initialize();
    expect(await toldWhenReady).toEqual([accounts.plain.sub]);
    await restarted.auth.logout();
    expect(told).toEqual([accounts.plain.sub, undefined]);
  });

  it('starts without a user when neither a record nor a session exists', async () => {
    const { auth } = start();
    await auth.initialize();
    expect(auth.user()).toBeUndefined();
    expect(auth.ready()).toBe(true);
  });

  it('moves to the reset step for an unknown name and resets with the code', async () => {
    const { auth, log } = start();
    expect(await auth.forgotPassword('nobody')).toBe(true);
    expect([auth.viewState(), log.toasts]).toEqual(['confirm', ['ACCOUNT-MESSAGE-NEW_CODE_SENT']]);
    expect(await auth.forgotPassword('carla')).toBe(true);
    expect(await auth.confirmPassword('carla', 'carla-password-2', lastCode(services.dataDir, 'carla', 'password reset'))).toBe(true);
    expect(await auth.login('carla', 'carla-password-2')).toBe(true);
  });

  it('passes requests without the marker untouched and puts the bare token on marked ones', async () => {
    const { auth, inject } = start();
    expect(await auth.login('plain', accounts.plain.password)).toBe(true);
    const sent: HttpRequest<unknown>[] = [];
    const handler: HttpHandler = { handle: (request) => (sent.push(request), of()) };
    const interceptor = inject(AuthInterceptor);
    const plain = new HttpRequest('GET', '/changelog');
    await firstValueFrom(interceptor.intercept(plain, handler), { defaultValue: undefined });
    await firstValueFrom(interceptor.intercept(new HttpRequest('GET', '/x', { headers: new HttpHeaders({ auth: 'true' }) }), handler), { defaultValue: undefined });
    expect(sent[0]).toBe(plain);
    expect(sent[1].headers.has('auth')).toBe(false);
    expect(sent[1].headers.get('Authorization')).toMatch(/^eyJ[^ ]+$/);
    expect(sent[1].headers.has('x-pel-user-id-override')).toBe(false);
  });
});
