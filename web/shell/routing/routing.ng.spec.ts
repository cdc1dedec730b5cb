import { Component, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter, Router, type Routes } from '@angular/router';
import { provideTranslateService } from '@ngx-translate/core';
import { BehaviorSubject, of } from 'rxjs';

import { AppConfigService, type FeatureFlags } from '../config';
import { ThemeService } from '../theme';
import { NotMainTabComponent } from './not-main-tab.component';
import { RouterStateService } from './router-state.service';
import { APP_AREAS, appRoutes, buildAppRoutes } from './routes';
import { APP_STATE, AUTHENTICATION, USER_GROUPS } from './session-services';
import { TabMasterElectionService } from './tab-master-election.service';
import type { MainTabState } from './tab-election';

@Component({ template: 'page' })
class PageComponent {}

/** Stands in for every area's page, with the area's real guards. */
const pageRoutes = (): Routes => [{ path: '', component: PageComponent }];

/** Stands in for the election: the test decides whether this tab is main. */
class FakeElection {
  readonly isMain$ = new BehaviorSubject<MainTabState>(undefined);
  readonly isMain = signal<MainTabState>(undefined);
  main = true;
  isMainTab = vi.fn(async () => this.main);
  decide(main: boolean): void {
    this.isMain.set(main);
    this.isMain$.next(main);
  }
}

interface SetUp {
  flags?: FeatureFlags;
  groups?: () => Promise<string[]>;
  authenticationFails?: boolean;
  routes?: Routes;
}

function setUp({ flags = {}, groups = async () => [], authenticationFails = false, routes }: SetUp = {}) {
  const election = new FakeElection();
  const ready = signal(false);
  const markApplicationReady = vi.fn(() => ready.set(true));
  const initialize = vi.fn(() => (authenticationFails ? Promise.reject(new Error('offline')) : Promise.resolve()));
  TestBed.configureTestingModule({
    providers: [
      provideRouter(
        routes ?? buildAppRoutes(APP_AREAS.map((area) => ({ ...area, loadChildren: pageRoutes }))),
      ),
      { provide: TabMasterElectionService, useValue: election },
      { provide: APP_STATE, useValue: { applicationReady: ready, machineId: signal(undefined), markApplicationReady } },
      { provide: AUTHENTICATION, useValue: { initialize } },
      { provide: USER_GROUPS, useValue: { getUserGroups: groups } },
      {
        provide: AppConfigService,
        useValue: {
          getFeatureFlags: () => flags,
          getImageUrl: (id: string, dark: boolean) => `/img/${id}-${dark}.svg`,
          getImage: () => undefined,
          getAppName: () => 'Boulemark',
        },
      },
      { provide: ThemeService, useValue: { darkMode$: of(false) } },
      provideTranslateService(),
    ],
  });
  return { router: TestBed.inject(Router), election, markApplicationReady, initialize };
}

afterEach(() => TestBed.resetTestingModule());

describe('route table and guards', () => {
  it('sends the empty path to the list of the main tab and marks the application ready once', async () => {
    const { router, markApplicationReady, initialize } = setUp();
    await router.navigateByUrl('/');
    expect(router.url).toBe('/list');
    await router.navigateByUrl('/t-1');
    expect(router.url).toBe('/t-1');
    expect(markApplicationReady).toHaveBeenCalledTimes(1);
    expect(initialize).toHaveBeenCalledTimes(1);
  });

  it('parks a tab that is not main, and still marks the application ready', async () => {
    const { router, election, markApplicationReady } = setUp({
      flags: { forcedLogin: true },
      groups: () => Promise.reject(new Error('No current user')),
    });
    election.main = false;
    await router.navigateByUrl('/list');
    expect(router.url).toBe('/not-main-tab');
    expect(markApplicationReady).toHaveBeenCalled();
  });

  it('lets the main tab leave the not-main page', async () => {
    const { router, election } = setUp();
    election.main = true;
    await router.navigateByUrl('/not-main-tab');
    expect(router.url).toBe('/list');
  });

  it('opens the display without any guard', async () => {
    const { router, election } = setUp({ flags: { forcedLogin: true } });
    await router.navigateByUrl('/display');
    expect(router.url).toBe('/display');
    expect(election.isMainTab).not.toHaveBeenCalled();
  });

  it.each([
    ['a signed-out user with forced login', { forcedLogin: true }, () => Promise.reject(new Error('No current user')), '/login'],
    ['a signed-in user with forced login', { forcedLogin: true }, async () => [], '/list'],
    ['a user in the second named group', { forcedLogin: true, forceLoginGroups: ['a', 'b'] }, async () => ['b'], '/list'],
    ['a user in neither named group', { forcedLogin: true, forceLoginGroups: ['a', 'b'] }, async () => ['c'], '/login'],
    ['anybody without forced login', {}, () => Promise.reject(new Error('No current user')), '/list'],
  ])('sends %s on', async (_name, flags: FeatureFlags, groups, expected) => {
    const { router } = setUp({ flags, groups });
    await router.navigateByUrl('/list');
    expect(router.url).toBe(expected);
  });

  it('opens the component demonstration page, not a tournament, and parks no tab for it', async () => {
    const { router, election } = setUp();
    await router.navigateByUrl('/pel-components');
    expect(router.url).toBe('/pel-components');
    expect(router.routerState.snapshot.root.firstChild?.params).toEqual({});
    expect(election.isMainTab).not.toHaveBeenCalled();
  });

  it('routes nothing to an area that is not built yet', () => {
    // Their addresses fall to the tournament route once that is built, which takes any first segment.
    const paths = appRoutes.map((route) => route.path);
    for (const { path } of APP_AREAS.filter((area) => !area.loadChildren)) expect(paths, path).not.toContain(path);
  });

  it('only logs a failed start of sign-in', async () => {
    const { router } = setUp({ authenticationFails: true });
    await router.navigateByUrl('/list');
    expect(router.url).toBe('/list');
  });

});

describe('RouterStateService', () => {
  it('serialises the URL, the parameters of the route chain and the query', async () => {
    const { router } = setUp({
      routes: [
        {
          path: ':tournamentId',
          children: [{ path: ':disciplineId/:stageId/main', component: PageComponent }],
        },
      ],
    });
    const routerState = TestBed.inject(RouterStateService);
    await router.navigateByUrl('/t-1/d-2/s-3/main?tab=standings');
    expect(routerState.state()).toEqual({
      url: ['t-1', 'd-2', 's-3', 'main?tab=standings'],
      params: { tournamentId: 't-1', disciplineId: 'd-2', stageId: 's-3' },
      queryParams: { tab: 'standings' },
    });
  });
});

describe('NotMainTabComponent', () => {
  it('navigates to "/" once this tab becomes main', async () => {
    const { router, election } = setUp();
    election.main = false;
    await router.navigateByUrl('/not-main-tab');
    const navigate = vi.spyOn(router, 'navigateByUrl').mockResolvedValue(true);
    const fixture = TestBed.createComponent(NotMainTabComponent);
    fixture.detectChanges();
    expect(navigate).not.toHaveBeenCalled();
    election.decide(true);
    fixture.detectChanges();
    await fixture.whenStable();
    expect(navigate).toHaveBeenCalledWith('/');
  });
});
