import { provideHttpClient } from '@angular/common/http';
import { HttpTestingController, provideHttpClientTesting } from '@angular/common/http/testing';
import { ErrorHandler } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { MatDialogRef } from '@angular/material/dialog';
import { provideTranslateService } from '@ngx-translate/core';

import { AppConfigService } from '../../shell/config';
import type { ChangelogVersion } from './changelog';
import { ChangelogCarouselComponent } from './changelog-carousel.component';
import { ChangelogModalComponent } from './changelog-modal.component';

const BACKEND = 'http://127.0.0.1:47311/v1';

function release(name: string, images: number, fields: Partial<ChangelogVersion> = {}): ChangelogVersion {
  return {
    name,
    date: '2026-12-01',
    images: Array.from({ length: images }, (_, i) => ({ src: `/img/${name}-${i}.jpg`, alt: `${name} picture ${i}` })),
    newFeatures: [],
    improvements: [],
    bugs: [],
    ...fields,
  };
}

afterEach(() => TestBed.resetTestingModule());

describe('ChangelogCarouselComponent', () => {
  function carousel(images: number) {
    TestBed.configureTestingModule({ imports: [ChangelogCarouselComponent], providers: [provideTranslateService()] });
    const fixture = TestBed.createComponent(ChangelogCarouselComponent);
    fixture.componentRef.setInput('images', release('3.1', images).images);
    fixture.componentRef.setInput('version', '3.1');
    fixture.detectChanges();
    const element = fixture.nativeElement as HTMLElement;
    const current = () => Array.from(element.querySelectorAll('.dot')).findIndex((dot) => dot.classList.contains('current'));
    return { fixture, component: fixture.componentInstance, element, current };
  }

  it('wraps at both ends: next from the third shows the first, previous from the first the third', () => {
    const { fixture, component, current } = carousel(3);
    component.move(2);
    component.next();
    fixture.detectChanges();
    expect(current()).toBe(0);
    component.previous();
    fixture.detectChanges();
    expect(current()).toBe(2);
  });

  it('shows no controls for a single picture', () => {
    const { element } = carousel(1);
    expect(element.querySelector('.controls')).toBeNull();
    expect(element.querySelectorAll('img')).toHaveLength(1);
  });
});

describe('ChangelogModalComponent', () => {
  function open() {
    const handleError = vi.fn();
    TestBed.configureTestingModule({
      imports: [ChangelogModalComponent],
      providers: [
        provideHttpClient(),
        provideHttpClientTesting(),
        provideTranslateService(),
        { provide: AppConfigService, useValue: { getBackendUrl: () => BACKEND } },
        { provide: MatDialogRef, useValue: { close: vi.fn() } },
        { provide: ErrorHandler, useValue: { handleError } },
      ],
    });
    const fixture = TestBed.createComponent(ChangelogModalComponent);
    fixture.detectChanges();
    const request = TestBed.inject(HttpTestingController).expectOne(`${BACKEND}/changelog`);
    return { fixture, request, handleError, element: fixture.nativeElement as HTMLElement };
  }

  it('shows each release with its sections; Markdown with an image error handler stays inert text', () => {
    const { fixture, request, element } = open();
    request.flush([
      release('3.2', 0, {
        infos: 'Read the **notes**',
        bugs: [{ descriptionMarkdown: 'Fixed <img src=x onerror="window.__hit = 1"> crash', internalSummary: 'crash' }],
        improvements: [{ internalSummary: 'Faster draw' }],
      }),
    ]);
    fixture.detectChanges();
    expect(element.querySelector('.version-bar')?.textContent).toContain('Version 3.2');
    expect(element.querySelector('.infos strong')?.textContent).toBe('notes');
    expect(element.textContent).toContain('Faster draw');
    expect(element.querySelector('.body img')).toBeNull();
    expect(element.textContent).toContain('<img src=x onerror=');
  });

  it('shows a release that comes without one of its change lists with the others', () => {
    const { fixture, request, element } = open();
    const { bugs: _, ...withoutBugs } = release('3.1', 0, { improvements: [{ internalSummary: 'Quicker check-in' }] });
    request.flush([withoutBugs, release('3.0', 0, { newFeatures: [{ internalSummary: 'Venue screens' }] })]);
    fixture.detectChanges();
    expect([...element.querySelectorAll('.version-bar')].map((bar) => bar.textContent)).toEqual([
      expect.stringContaining('Version 3.1'),
      expect.stringContaining('Version 3.0'),
    ]);
    expect(element.textContent).toContain('Quicker check-in');
    expect(element.textContent).toContain('Venue screens');
  });

  it('a changelog without pictures shows the empty-state picture; a failed request reaches the error handler', () => {
    const { fixture, request, handleError, element } = open();
    request.flush('down', { status: 500, statusText: 'Server Error' });
    fixture.detectChanges();
    expect(handleError).toHaveBeenCalledTimes(1);
    expect(element.querySelector('.pictures img')?.getAttribute('src')).toBe('img/changelog-empty-state.jpg');
    expect(element.querySelectorAll('.version')).toHaveLength(0);
  });
});
