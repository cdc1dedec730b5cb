import { Component } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter, Router, type Routes } from '@angular/router';

import { ANALYTICS_COLLECTOR_URL, MotamaService } from './motama.service';

@Component({ template: '' })
class BlankPage {}

const routes: Routes = [
  { path: '', redirectTo: 'list', pathMatch: 'full' },
  { path: 'list', component: BlankPage, canActivate: [() => listGuard()] },
  { path: 'not-main-tab', component: BlankPage },
  { path: ':tournamentId', children: [{ path: '', component: BlankPage }, { path: 'settings', component: BlankPage }] },
];

/** The list guard of the test: sends a second window to the notice page. */
let mainTab = true;
function listGuard() {
  return mainTab || TestBed.inject(Router).parseUrl('/not-main-tab');
}

const COLLECTOR = 'http://127.0.0.1:9';

function start(): MotamaService {
  TestBed.configureTestingModule({
    providers: [provideRouter(routes), { provide: ANALYTICS_COLLECTOR_URL, useValue: COLLECTOR }],
  });
  const analytics = TestBed.inject(MotamaService);
  analytics.initMain('html', 'de', 'petanque', '3.0.0');
  return analytics;
}

const pageViews = () =>
  (window._paq ?? []).filter(([name]) => name === 'setCustomUrl').map(([, address]) => address);

beforeEach(() => {
  delete window._paq;
  mainTab = true;
  document.title = 'Boulemark';
});
afterEach(() => {
  TestBed.resetTestingModule();
  document.head.querySelectorAll('script').forEach((script) => script.remove());
});

describe('MotamaService', () => {
  it('configures the tracker and requests the collector script once', () => {
    start();
    expect(window._paq!.slice(0, 5)).toEqual([
      ['disableCookies'],
      ['disableAlwaysUseSendBeacon'],
      ['enableLinkTracking'],
      ['setSiteId', '5'],
      ['setTrackerUrl', `${COLLECTOR}/mtm.html`],
    ]);
    const scripts = document.head.querySelectorAll('script');
    expect(scripts.length).toBe(1);
    expect(scripts[0]!.src).toBe(`${COLLECTOR}/mtm.js`);
    expect(scripts[0]!.async).toBe(true);
    expect(scripts[0]!.type).toBe('text/javascript');
  });

  it('counts a tournament page by its route pattern, never by the tournament id', async () => {
    start();
    await TestBed.inject(Router).navigateByUrl('/pel:k3x9qa2b7m1zt/settings');
    const commands = window._paq!.slice(5);
    expect(commands).toEqual([
      ['setCustomDimension', 1, 'html'],
      ['setCustomDimension', 2, 'de'],
      ['setCustomDimension', 3, 'petanque'],
      ['setCustomDimension', 4, '3.0.0'],
      ['setCustomUrl', `${location.protocol}//${location.host}/:tournamentId/settings`],
      ['setDocumentTitle', 'Boulemark'],
      ['trackPageView'],
    ]);
  });

  it('counts "/" as the list before the guards decide, and a guard redirect once more', async () => {
    mainTab = false;
    start();
    await TestBed.inject(Router).navigateByUrl('/');
    const origin = `${location.protocol}//${location.host}`;
    expect(pageViews()).toEqual([`${origin}/list`, `${origin}/not-main-tab`]);
  });

  it('sends events with a missing name as missing, and stops counting pages when destroyed', async () => {
    const analytics = start();
    analytics.trackEvent('Action', 'CreateNewTournamentAction');
    expect(window._paq!.at(-1)).toEqual(['trackEvent', 'Action', 'CreateNewTournamentAction', undefined]);
    analytics.destroy();
    await TestBed.inject(Router).navigateByUrl('/list');
    expect(pageViews()).toEqual([]);
  });
});
