import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideTranslateService } from '@ngx-translate/core';

import type { DesktopUpdate } from '../desktop';
import { DESKTOP_CHECK_INTERVAL_MS, DESKTOP_UPDATES, PwaService } from './pwa.service';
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

  it('"Later" during a desktop download keeps the one download running and the banner away once it ends', async () => {
    vi.useFakeTimers();
    try {
      let finishDownload!: () => void;
      const update: DesktopUpdate = {
        version: '3.1.0',
        download: vi.fn(() => new Promise<void>((resolve) => (finishDownload = resolve))),
        install: vi.fn(async () => undefined),
      };
      const findDesktopUpdate = vi.fn(async () => update);
      TestBed.configureTestingModule({
        providers: [provideTranslateService(), { provide: DESKTOP_UPDATES, useValue: { isDesktop: () => true, findDesktopUpdate } }],
      });
      const fixture = TestBed.createComponent(UpdateBannerComponent);
      const element = fixture.nativeElement as HTMLElement;
      const shown = async () => {
        await vi.advanceTimersByTimeAsync(0);
        await fixture.whenStable();
        return element.querySelector('.update-banner .headline')?.textContent?.trim() ?? '';
      };
      expect(await shown()).toBe('COMMON-UPDATE_BANNER-DOWNLOADING');

      element.querySelector('button')!.click();
      expect(await shown()).toBe('');
      await vi.advanceTimersByTimeAsync(DESKTOP_CHECK_INTERVAL_MS);
      expect(findDesktopUpdate).toHaveBeenCalledTimes(1);
      expect(update.download).toHaveBeenCalledTimes(1);

      finishDownload();
      expect(await shown()).toBe('');
      await vi.advanceTimersByTimeAsync(DESKTOP_CHECK_INTERVAL_MS);
      expect(findDesktopUpdate).toHaveBeenCalledTimes(1);
      expect(await shown()).toBe('');
      // The finished download is held: installing needs no second download.
      TestBed.inject(PwaService).activateUpdate();
      expect(update.install).toHaveBeenCalledTimes(1);
    } finally {
      vi.useRealTimers();
    }
  });
});
