// @vitest-environment jsdom
// The JIT compiler before any Angular library that needs it.
import '@angular/compiler';
import { HTTP_INTERCEPTORS, provideHttpClient, withFetch, withInterceptorsFromDi } from '@angular/common/http';
import { TestBed } from '@angular/core/testing';
import { FormControl } from '@angular/forms';
import { firstValueFrom, lastValueFrom } from 'rxjs';

import { createAccount, newDataDir, startServiceProcess, type ServiceProcess } from '../../../services/testing/service-process';
import { AuthInterceptor } from '../identity/auth.interceptor';
import { AuthenticationService } from '../identity/authentication.service';
import { MemoryStorage } from '../testing/memory-storage';
import { editionFor, startApplication } from '../testing/sync-test-bed';
import { ApiBackendService } from './api/api-backend.service';
import { OrganizationBackend } from './organizations/organization-backend';
import { DuplicateSlugValidator } from './result-page/duplicate-slug.validator';
import { ResultPageClient } from './result-page/result-page.client';
import { ResultPageService } from './result-page/result-page.service';

type Account = { username: string; password: string; sub: string };

/** Waits until the condition holds, checking after every turn of the event loop. */
async function until(condition: () => boolean, what: string): Promise<void> {
  for (let attempt = 0; attempt < 200 && !condition(); attempt++) await new Promise((resolve) => setTimeout(resolve, 25));
  if (!condition()) throw new Error(`timed out waiting for ${what}`);
}

describe('the account services against the local services', () => {
  let services: ServiceProcess;
  let accounts: Record<'carla' | 'dora' | 'emil', Account>;

  beforeAll(async () => {
    const dataDir = newDataDir();
    accounts = {
      carla: createAccount(dataDir, { username: 'carla', email: 'carla@example.test' }),
      dora: createAccount(dataDir, { username: 'dora', email: 'dora@example.test' }),
      emil: createAccount(dataDir, { username: 'emil', email: 'emil@example.test' }),
    };
    services = await startServiceProcess(dataDir);
  });
  afterAll(() => services.stop(), 30_000);

  /** A fresh application start, signed in as the account. */
  async function signedIn(account: Account) {
    const app = startApplication({ config: editionFor(services), local: new MemoryStorage() });
    TestBed.configureTestingModule({
      providers: [provideHttpClient(withFetch(), withInterceptorsFromDi()), { provide: HTTP_INTERCEPTORS, useClass: AuthInterceptor, multi: true }],
    });
    const auth = app.inject(AuthenticationService);
    expect(await auth.login(account.username, account.password)).toBe(true);
    return { ...app, auth };
  }

  it('finds no page for a new user, creates it under the normalised slug and renames it', async () => {
    const { inject, auth, log } = await signedIn(accounts.carla);
    const pages = inject(ResultPageService);
    await until(() => pages.state().loaded, 'the page to be known');
    expect(pages.state()).toMatchObject({ loaded: true, _id: '', slug: '' });
    expect(pages.publicAddress()).toBe('');

    expect(await firstValueFrom(pages.create(' My Club ', 'My Club'))).toBe(true);
    expect(pages.state()).toMatchObject({ loaded: true, slug: 'my_club', name: 'My Club', userId: accounts.carla.sub });
    expect(pages.id()).not.toBe('');
    expect(pages.publicAddress()).toMatch(/\/my_club$/);
    expect(await firstValueFrom(inject(ResultPageClient).checkSlug('my_club'))).toBe(true);

    expect(await firstValueFrom(pages.update('Club of Carla'))).toBe(true);
    expect(pages.state().name).toBe('Club of Carla');
    expect(log.toasts).toEqual(['MESSAGE-CREATE_RESULT_PAGE_SUCCESS', 'MESSAGE-UPDATE_RESULT_PAGE_SUCCESS']);

    await auth.logout();
    await until(() => !pages.state().loaded, 'the reset');
    expect(pages.state()).toMatchObject({ _id: '', slug: '', name: '', themes: {} });
    expect(pages.publicAddress()).toBe('');
  });

  it('reports a failed creation once and keeps the state; without a user nothing is sent', async () => {
    const { inject, auth, log } = await signedIn(accounts.dora);
    const pages = inject(ResultPageService);
    await until(() => pages.state().loaded, 'the page to be known');
    // carla holds "my_club" already.
    await expect(lastValueFrom(pages.create('MY CLUB', 'Dora'))).rejects.toMatchObject({ status: 409 });
    expect(log.errors).toEqual([{ key: 'MESSAGE-CREATE_RESULT_PAGE_ERROR' }]);
    expect(pages.state()).toMatchObject({ loaded: true, _id: '' });

    await auth.logout();
    expect(await firstValueFrom(pages.create('dora', 'Dora'))).toBe(false);
    expect(log.errors).toHaveLength(1);
  });

  it('checks the normalised slug after a pause, never blocking on a failed check', async () => {
    const { inject } = await signedIn(accounts.dora);
    const validator = DuplicateSlugValidator.createValidator(inject(ResultPageClient));
    expect(await firstValueFrom(validator(new FormControl(' My Club ')) as never)).toEqual({ slugAlreadyExists: true });
    expect(await firstValueFrom(validator(new FormControl('dora_club')) as never)).toBeNull();
    const failing = DuplicateSlugValidator.createValidator({ checkSlug: () => { throw new Error('offline'); } });
    expect(await firstValueFrom(failing(new FormControl('anything')) as never)).toBeNull();
  });

  it('shows an API token only in the answer to its creation and never logs it', async () => {
    const { inject } = await signedIn(accounts.emil);
    const api = inject(ApiBackendService);
    const userId = accounts.emil.sub;
    const written: string[] = [];
    const spies = (['log', 'info', 'debug', 'warn', 'error'] as const).map((level) =>
      vi.spyOn(console, level).mockImplementation((...values: unknown[]) => void written.push(values.map(String).join(' '))),
    );
    try {
      const created = await firstValueFrom(api.createApiToken(userId, 'scoreboard'));
      expect(created.token.startsWith(created.prefix)).toBe(true);
      const listed = await firstValueFrom(api.listApiTokens(userId));
      expect(listed).toEqual([expect.objectContaining({ _id: created._id, name: 'scoreboard', prefix: created.prefix })]);
      expect(listed[0]).not.toHaveProperty('token');
      expect(JSON.stringify(listed)).not.toContain(created.token);
      expect(written.join('\n')).not.toContain(created.token);
      await firstValueFrom(api.deleteToken(userId, created._id));
      expect(await firstValueFrom(api.listApiTokens(userId))).toEqual([]);
    } finally {
      spies.forEach((spy) => spy.mockRestore());
    }
  });

  it('keeps https webhooks with their logs and refuses a plain http address', async () => {
    const { inject } = await signedIn(accounts.emil);
    const api = inject(ApiBackendService);
    const userId = accounts.emil.sub;
    await expect(firstValueFrom(api.createWebhook(userId, { name: 'plain', url: 'http://hooks.example.test/x', authToken: 'secret-token' }))).rejects.toMatchObject({ status: 400 });
    await firstValueFrom(api.createWebhook(userId, { name: 'results', url: 'https://hooks.example.test/x' }));
    const [webhook, ...others] = await firstValueFrom(api.listWebhooks(userId));
    expect(others).toEqual([]);
    expect(webhook).toMatchObject({ name: 'results', url: 'https://hooks.example.test/x', disabled: false });
    await firstValueFrom(api.enableWebhook(userId, webhook!._id));
    expect(await firstValueFrom(api.getLogs(userId, webhook!._id))).toHaveLength(2);
    await firstValueFrom(api.deleteWebhook(userId, webhook!._id));
    expect(await firstValueFrom(api.listWebhooks(userId))).toEqual([]);
  });

  it('joins and leaves an organisation, whose group the refreshed sign-in carries', async () => {
    const { inject, auth } = await signedIn(accounts.dora);
    const organizations = inject(OrganizationBackend);
    await firstValueFrom(organizations.join('wlmca'));
    await auth.refreshUser();
    expect(auth.user()?.groups).toEqual(['wlmca']);
    await firstValueFrom(organizations.leave('wlmca'));
    await auth.refreshUser();
    expect(auth.user()?.groups).toEqual([]);
    await expect(firstValueFrom(organizations.join('admin'))).rejects.toMatchObject({ status: 403 });
  });
});
