import { Component } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter, Router } from '@angular/router';

import { EARLY_ELECTION, startElectionEarly } from './early-election';
import { TAB_CHANNEL_NAME, type TabElectionMessage } from './tab-election';
import { TabMasterElectionService } from './tab-master-election.service';

@Component({ template: 'page' })
class PageComponent {}

const settle = () => new Promise((resolve) => setTimeout(resolve, 600));

afterEach(() => {
  // Ends the election and closes its channel, so that no later test hears this tab.
  window.dispatchEvent(new Event('beforeunload'));
  TestBed.resetTestingModule();
  sessionStorage.clear();
});

describe('the election begun before the framework', () => {
  it.each(['/display', '/display/edit', '//display/partner/t1'])('does not start on %s', (path) => {
    expect(startElectionEarly(path)).toBeUndefined();
  });

  it('runs from the start on any other address, and the service takes it over instead of starting another', async () => {
    const early = startElectionEarly('/')!;
    expect(early.election.isRunning).toBe(true);
    // Decided before the framework exists: a service that started an election of its own would know nothing yet.
    await expect(early.election.state.first((state): state is boolean => state !== undefined)).resolves.toBe(true);
    TestBed.configureTestingModule({
      providers: [provideRouter([{ path: 'list', component: PageComponent }]), { provide: EARLY_ELECTION, useValue: early }],
    });
    const service = TestBed.inject(TabMasterElectionService);
    expect(service.isMain()).toBe(true);
    await TestBed.inject(Router).navigateByUrl('/list');
    await expect(service.isMainTab()).resolves.toBe(true);
  });

  it('passes a loss decided before the service existed on to it, once', async () => {
    const early = startElectionEarly('/list')!;
    const older = new BroadcastChannel(TAB_CHANNEL_NAME);
    older.postMessage({ type: 'election', id: 0 } satisfies TabElectionMessage);
    await settle();
    older.close();
    expect(early.election.state.value).toBe(false);
    const handler = vi.fn();
    early.whenNotMain(handler);
    expect(handler).toHaveBeenCalledTimes(1);
    early.whenNotMain(handler);
    expect(handler).toHaveBeenCalledTimes(1);
  });
});
