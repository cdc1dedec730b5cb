import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideTranslateService } from '@ngx-translate/core';

import { PwaService } from './pwa.service';
import type { UpdateStatus } from './pwa.service';
import { UpdateBannerComponent } from './update-banner.component';

function render(status: UpdateStatus) {
  const current = signal(status);
  const pwa = {
    updateDownloading: () => current() === 'downloading',
    updateAvailable: () => current() === 'ready' || current() === 'failed',
    activateUpdate: vi.fn(),
    dismissBanner: vi.fn(),
  };
  TestBed.configureTestingModule({ providers: [provideTranslateService(), { provide: PwaService, useValue: pwa }] });
  const fixture = TestBed.createComponent(UpdateBannerComponent);
  fixture.detectChanges();
  const element = fixture.nativeElement as HTMLElement;
  const buttons = () => [...element.querySelectorAll('button')];
  return { element, pwa, buttons, text: () => [...element.querySelectorAll('.update-banner > span, .update-banner > button')].map((part) => part.textContent!.trim()) };
}

afterEach(() => TestBed.resetTestingModule());

describe('UpdateBannerComponent', () => {
  it('shows nothing while idle', () => {
    expect(render('idle').element.children.length).toBe(0);
  });

  it('offers dismissing while downloading', () => {
    const { text, buttons, pwa } = render('downloading');
    expect(text()).toEqual(['downloading', 'COMMON-UPDATE_BANNER-DOWNLOADING', 'COMMON-UPDATE_BANNER-DISMISS']);
    buttons()[0]!.click();
    expect(pwa.dismissBanner).toHaveBeenCalled();
  });

  it.each<UpdateStatus>(['ready', 'failed'])('offers the reload when the status is %s', (status) => {
    const { text, buttons, pwa } = render(status);
    expect(text()).toEqual([
      'published_with_changes',
      'COMMON-UPDATE_BANNER-READY',
      'COMMON-UPDATE_BANNER-DISMISS',
      'COMMON-UPDATE_BANNER-RELOAD',
    ]);
    buttons()[1]!.click();
    expect(pwa.activateUpdate).toHaveBeenCalled();
  });
});
