import { Component } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter, Router } from '@angular/router';

import { TabMasterElectionService } from './tab-master-election.service';

@Component({ template: 'page' })
class PageComponent {}

const settle = () => new Promise((resolve) => setTimeout(resolve, 600));

function setUp() {
  TestBed.configureTestingModule({
    providers: [
      provideRouter([
        { path: 'list', component: PageComponent },
        { path: 'display', component: PageComponent },
        { path: 'display/edit', component: PageComponent },
        { path: 'display/:remote/:tournamentId', component: PageComponent },
        { path: 'not-main-tab', component: PageComponent },
      ]),
    ],
  });
  return TestBed.inject(Router);
}

afterEach(() => {
  // Ends the election and closes its channel, so that no later test hears this tab.
  window.dispatchEvent(new Event('beforeunload'));
  TestBed.resetTestingModule();
  sessionStorage.clear();
});

describe('TabMasterElectionService', () => {
  it('runs no election on a display window, and elects the only tab main on a working area', async () => {
    const router = setUp();
    await router.navigateByUrl('/display');
    const election = TestBed.inject(TabMasterElectionService);
    await settle();
    expect(election.isMain()).toBeUndefined();

    await router.navigateByUrl('/list');
    await settle();
    expect(election.isMain()).toBe(true);
    await expect(election.isMainTab()).resolves.toBe(true);
  });

  it.each(['/display/edit', '/display/partner/t1'])('runs no election on %s, which a display window or an editor opens', async (url) => {
    const router = setUp();
    await router.navigateByUrl(url);
    const election = TestBed.inject(TabMasterElectionService);
    await settle();
    expect(election.isMain()).toBeUndefined();
  });

  it('stops the election when the tab navigates to the display', async () => {
    const router = setUp();
    await router.navigateByUrl('/list');
    const election = TestBed.inject(TabMasterElectionService);
    await settle();
    await router.navigateByUrl('/display');
    // A stopped election keeps its last state. A running one would answer at once; only a
    // stopped one starts over, undecided.
    expect(election.isMain()).toBe(true);
    const again = election.isMainTab();
    expect(election.isMain()).toBeUndefined();
    await expect(again).resolves.toBe(true);
  });
});
