import { Component } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { MatDialog } from '@angular/material/dialog';
import { provideNoopAnimations } from '@angular/platform-browser/animations';
import { provideRouter } from '@angular/router';
import { provideTranslateService } from '@ngx-translate/core';
import { BehaviorSubject, of } from 'rxjs';
import SimpleBar from 'simplebar';

import { AppConfigService } from '../../shell/config';
import { ThemeService } from '../../shell/theme';
import { avatarDataUri } from './avatar';
import { GravatarIconComponent } from './gravatar-icon.component';
import { ScrollbarComponent } from './scrollbar.component';
import { SidebarComponent } from './sidebar.component';
import { LOGIN_DIALOG_COMPONENT, SIDEBAR_SESSION, type SidebarUser } from './sidebar-session';
import { KIT_ERROR_REPORTS } from '../kit-ports';

/** The avatar is drawn once its drawing code is in, a moment later on a busy machine. */
const AVATAR_LOADED = { timeout: 10_000 };

@Component({ selector: 'fake-login', template: '' })
class FakeLogin {}

function renderSidebar(sport: string) {
  const user = new BehaviorSubject<SidebarUser | null>(null);
  const session = { user$: user, logout: vi.fn(async () => {}) };
  const dialog = { open: vi.fn() };
  const report = { openReport: vi.fn(async () => {}) };
  TestBed.configureTestingModule({
    providers: [
      provideTranslateService(),
      provideNoopAnimations(),
      provideRouter([]),
      { provide: AppConfigService, useValue: { getSport: () => sport, getAppName: () => 'Club Cup', getImage: () => undefined, getImageUrl: (id: string) => `/${id}.svg` } },
      { provide: ThemeService, useValue: { darkMode$: of(false) } },
      { provide: SIDEBAR_SESSION, useValue: session },
      { provide: LOGIN_DIALOG_COMPONENT, useValue: async () => FakeLogin },
      { provide: MatDialog, useValue: dialog },
      { provide: KIT_ERROR_REPORTS, useValue: report },
    ],
  });
  const fixture = TestBed.createComponent(SidebarComponent);
  fixture.detectChanges();
  const element = fixture.nativeElement as HTMLElement;
  return { fixture, element, user, session, dialog, report, query: (selector: string) => element.querySelector<HTMLElement>(selector) };
}

afterEach(() => TestBed.resetTestingModule());

describe('SidebarComponent', () => {
  it('shows the small edition logo outside the table-soccer edition', () => {
    const { query } = renderSidebar('petanque');
    expect(query('sf-logo')).toBeNull();
    expect(query('pel-theme-image img')!.getAttribute('src')).toBe('/logoSmall.svg');
    expect(query('pel-theme-image img')!.getAttribute('alt')).toBe('Club Cup');
  });

  it('shows the compact word-mark in the table-soccer edition', () => {
    const { query } = renderSidebar('table_soccer');
    expect(query('sf-logo')!.classList).toContain('compact');
    expect(query('pel-theme-image')).toBeNull();
  });

  it('offers sign-in until a user signs in, then the avatar with the logout menu', async () => {
    const { fixture, query, user, session, dialog, report } = renderSidebar('petanque');
    query('.login-item button')!.click();
    await vi.waitFor(() => expect(dialog.open).toHaveBeenCalledWith(FakeLogin));
    query('.bottom-area app-sidebar-item button')!.click();
    expect(report.openReport).toHaveBeenCalled();

    user.next({ email: 'ann@club.test' });
    fixture.detectChanges();
    expect(query('.login-item')).toBeNull();
    await vi.waitFor(() => {
      fixture.detectChanges();
      expect(query('pel-gravatar-icon img')?.getAttribute('src')).toBe(avatarDataUri('ann@club.test'));
    }, AVATAR_LOADED);
    query('.avatar-item')!.click();
    fixture.detectChanges();
    await fixture.whenStable();
    const logout = document.querySelector<HTMLElement>('.pel-menu button')!;
    expect(logout.textContent).toContain('ACCOUNT-SIDEBAR_MENU-LOGOUT');
    logout.click();
    expect(session.logout).toHaveBeenCalled();
  });
});

describe('GravatarIconComponent', () => {
  it('draws the same robot for the same seed, the latest seed set, and keeps it for an empty seed', async () => {
    expect(avatarDataUri('ann@club.test')).toBe(avatarDataUri('ann@club.test'));
    expect(avatarDataUri('ann@club.test')).not.toBe(avatarDataUri('bob@club.test'));
    TestBed.configureTestingModule({});
    const fixture = TestBed.createComponent(GravatarIconComponent);
    const src = () => (fixture.nativeElement as HTMLElement).querySelector('img')?.getAttribute('src');
    const drawn = (seed: string) =>
      vi.waitFor(() => {
        fixture.detectChanges();
        expect(src()).toBe(avatarDataUri(seed));
      }, AVATAR_LOADED);
    // Both seeds are set before the drawing is in: the later one stays.
    fixture.componentRef.setInput('seed', 'bob@club.test');
    fixture.detectChanges();
    fixture.componentRef.setInput('seed', 'ann@club.test');
    fixture.detectChanges();
    await drawn('ann@club.test');
    await fixture.whenStable();
    expect(src()).toBe(avatarDataUri('ann@club.test'));
    fixture.componentRef.setInput('seed', '');
    fixture.detectChanges();
    await fixture.whenStable();
    expect(src()).toBe(avatarDataUri('ann@club.test'));
  });
});

describe('ScrollbarComponent', () => {
  async function drawn() {
    TestBed.configureTestingModule({});
    const fixture = TestBed.createComponent(ScrollbarComponent);
    fixture.detectChanges();
    await fixture.whenStable();
    return { fixture, element: fixture.nativeElement as HTMLElement };
  }

  it('wraps its content in a custom scroll area and removes it when destroyed', async () => {
    const { fixture, element } = await drawn();
    expect(element.classList).toContain('pel-scrollbar');
    // The scrolling markup is there at once; the bars go up after the first paint, when the browser is idle.
    expect(element.querySelector('.simplebar-content-wrapper')).not.toBeNull();
    await vi.waitFor(() => expect(element.getAttribute('data-simplebar')).toBe('init'));
    const unMount = vi.spyOn(SimpleBar.prototype, 'unMount');
    fixture.destroy();
    expect(unMount).toHaveBeenCalled();
  });

  it('puts up nothing when destroyed before the browser was idle', async () => {
    const { fixture, element } = await drawn();
    fixture.destroy();
    await new Promise((resolve) => setTimeout(resolve, 300));
    expect(element.getAttribute('data-simplebar')).toBeNull();
  });
});
