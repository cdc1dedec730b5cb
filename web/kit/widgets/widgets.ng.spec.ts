import { Component, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter, Router } from '@angular/router';
import { provideTranslateService, TranslateService } from '@ngx-translate/core';
import { BehaviorSubject, of } from 'rxjs';

import { AppConfigService, type ThemeImage } from '../../shell/config';
import { Logger } from '../../shell/logging';
import { ThemeService } from '../../shell/theme';
import { FloatingSideMenuComponent, type SideMenuSection } from './floating-side-menu.component';
import { HeaderActionsComponent, HeaderComponent, type HeaderNavItem } from './header.component';
import { SidebarAccordionComponent } from './sidebar-accordion.component';
import { TabComponent, TabsComponent } from './tabs.component';
import { ThemeImageComponent } from './theme-image.component';

function mount<T>(host: new () => T, providers: unknown[] = []) {
  TestBed.configureTestingModule({ providers: [provideTranslateService(), ...(providers as never[])] });
  const fixture = TestBed.createComponent(host);
  fixture.detectChanges();
  const element = fixture.nativeElement as HTMLElement;
  const all = (selector: string) => [...element.querySelectorAll<HTMLElement>(selector)];
  return { fixture, host: fixture.componentInstance, element, all };
}

afterEach(() => TestBed.resetTestingModule());

describe('HeaderComponent', () => {
  @Component({
    imports: [HeaderComponent, HeaderActionsComponent],
    template: `
      <pel-header headline="LIST-TITLE" subHeadline="LIST-SUB" [showBackButton]="back()" [disableTranslation]="raw()" [navItems]="nav()" (back)="backs = backs + 1">
        <pel-header-actions><b>act</b></pel-header-actions>
        <p>page</p>
      </pel-header>
    `,
  })
  class Host {
    back = signal(false);
    raw = signal(false);
    nav = signal<HeaderNavItem[]>([]);
    backs = 0;
  }

  it('emits back once per headline click only with the back button', () => {
    const { fixture, host, all } = mount(Host, [provideRouter([])]);
    const heading = () => all('h1')[0]!;
    heading().click();
    expect(host.backs).toBe(0);
    expect(all('mat-icon')).toHaveLength(0);
    host.back.set(true);
    fixture.detectChanges();
    expect(heading().classList).toContain('back-button');
    heading().click();
    heading().click();
    expect(host.backs).toBe(2);
  });

  it('translates headline and sub-headline unless told not to, and projects actions and page', () => {
    const { fixture, host, all, element } = mount(Host, [provideRouter([])]);
    const translate = TestBed.inject(TranslateService);
    translate.setTranslation('en', { 'LIST-TITLE': 'Tournaments', 'LIST-SUB': 'All of them' });
    translate.use('en');
    fixture.detectChanges();
    expect(all('.headline')[0]!.textContent).toBe('Tournaments');
    expect(all('.sub-headline')[0]!.textContent).toBe('All of them');
    host.raw.set(true);
    fixture.detectChanges();
    expect(all('.headline')[0]!.textContent).toBe('LIST-TITLE');
    expect(element.querySelector('.pel-header-top pel-header-actions')!.textContent).toBe('act');
    expect(element.querySelector('.pel-main')!.textContent).toBe('page');
  });

  it('shows a navigation row only for items that are not hidden, marking the current route', async () => {
    const { fixture, host, all } = mount(Host, [provideRouter([{ path: 'a', children: [] }, { path: 'b', children: [] }])]);
    host.nav.set([{ label: 'A', link: '/a', hidden: true }]);
    fixture.detectChanges();
    expect(all('nav')).toHaveLength(0);
    host.nav.set([
      { label: 'A', link: '/a' },
      { label: 'B', link: '/b', hidden: true },
      { label: 'C', link: '/a/c' },
    ]);
    fixture.detectChanges();
    await TestBed.inject(Router).navigateByUrl('/a');
    fixture.detectChanges();
    expect(all('nav a').map((link) => [link.textContent, link.classList.contains('active')])).toEqual([
      ['A', true],
      ['C', false],
    ]);
  });
});

describe('TabsComponent', () => {
  @Component({
    imports: [TabsComponent, TabComponent],
    template: `
      <pel-tabs [(selectedIndex)]="index" (selectedIndexChange)="emitted.push($event)" tabStyle="colorful" alignment="center">
        <pel-tab><span class="label">One</span></pel-tab>
        <span class="gap">|</span>
        <pel-tab><span class="label">Two</span></pel-tab>
      </pel-tabs>
    `,
  })
  class Host {
    index = signal(0);
    emitted: number[] = [];
  }

  it('selects the clicked tab once and ignores clicks between tabs', () => {
    const { fixture, host, all } = mount(Host);
    expect(all('pel-tabs')[0]!.className).toContain('pel-tabs-colorful');
    expect(all('pel-tabs')[0]!.classList).toContain('pel-tabs-center');
    all('.gap')[0]!.click();
    expect(host.emitted).toEqual([]);
    all('.label')[1]!.click();
    fixture.detectChanges();
    expect(host.emitted).toEqual([1]);
    expect(host.index()).toBe(1);
    expect(all('pel-tab').map((tab) => tab.classList.contains('pel-tab-active'))).toEqual([false, true]);
  });

  it('follows the bound index', () => {
    const { fixture, host, all } = mount(Host);
    host.index.set(1);
    fixture.detectChanges();
    expect(all('.pel-tab-active').map((tab) => tab.textContent)).toEqual(['Two']);
  });
});

describe('FloatingSideMenuComponent', () => {
  const renamed = new BehaviorSubject('Screen 2');
  @Component({
    imports: [FloatingSideMenuComponent],
    template: `
      <pel-floating-side-menu [sections]="sections" [(selectedItemId)]="selected" (itemSelected)="picked.push($event)" newButtonLabel="DISPLAY-NEW" newButtonIcon="add" (newClicked)="added = added + 1" />
    `,
  })
  class Host {
    sections: SideMenuSection[] = [{ name: 'DISPLAY-SCREENS', items: [{ id: 's1', name: of('Screen 1') }, { id: 's2', name: renamed }] }];
    selected = signal('s1');
    picked: string[] = [];
    added = 0;
  }

  it('lists live names under their section, selects by click and offers a new item', () => {
    const { fixture, host, all } = mount(Host);
    expect(all('.section-header')[0]!.textContent).toBe('DISPLAY-SCREENS');
    renamed.next('Finals screen');
    fixture.detectChanges();
    expect(all('.item').map((item) => item.textContent!.trim())).toEqual(['Screen 1', 'Finals screen']);
    all('.item')[1]!.click();
    fixture.detectChanges();
    expect([host.selected(), host.picked]).toEqual(['s2', ['s2']]);
    expect(all('.item.active').map((item) => item.textContent!.trim())).toEqual(['Finals screen']);
    all('.add-button button')[0]!.click();
    expect(host.added).toBe(1);
  });
});

describe('SidebarAccordionComponent', () => {
  @Component({
    imports: [SidebarAccordionComponent],
    template: `
      <pel-sidebar-accordion headline="SIDEBAR-COURTS" titleSuffix="3/8" [open]="open()" (openChange)="changes.push($event)"><i>body</i></pel-sidebar-accordion>
    `,
  })
  class Host {
    open = signal(false);
    changes: boolean[] = [];
  }

  it('closes once for a host that binds false and toggles on header clicks', () => {
    const { fixture, host, all } = mount(Host);
    expect(host.changes).toEqual([false]);
    expect(all('i')).toHaveLength(0);
    expect(all('mat-icon')[0]!.textContent).toBe('expand_less');
    expect(all('.suffix')[0]!.textContent).toBe('3/8');
    all('.pel-sidebar-accordion-header')[0]!.click();
    fixture.detectChanges();
    expect(host.changes).toEqual([false, true]);
    expect(all('i')).toHaveLength(1);
    expect(all('mat-icon')[0]!.textContent).toBe('expand_more');
  });
});

describe('ThemeImageComponent', () => {
  const dark = new BehaviorSubject(false);
  const images: Record<string, ThemeImage> = { logo: { lightMode: '/l.svg', darkMode: '/d.svg', alt: 'Logo', link: 'http://127.0.0.1/' } };
  const appConfig = {
    getImage: (id: string) => images[id],
    getImageUrl: (id: string, isDark: boolean) => {
      if (!images[id]) throw new Error(`No image with id ${id} found`);
      return isDark ? '/1/d.svg' : '/1/l.svg';
    },
  };
  const providers = [
    { provide: AppConfigService, useValue: appConfig },
    { provide: ThemeService, useValue: { darkMode$: dark } },
  ];

  @Component({
    imports: [ThemeImageComponent],
    template: `<pel-theme-image [imageId]="imageId()" [override]="override()" [alt]="alt()" limit="both" />`,
  })
  class Host {
    imageId = signal('');
    override = signal<ThemeImage | undefined>(undefined);
    alt = signal('');
  }

  beforeEach(() => dark.next(false));

  it('switches an override with the theme', () => {
    const { fixture, host, all } = mount(Host, providers);
    expect(all('img')).toHaveLength(0);
    host.override.set({ lightMode: '/light.png', darkMode: '/dark.png' });
    fixture.detectChanges();
    expect(all('img')[0]!.getAttribute('src')).toBe('/light.png');
    dark.next(true);
    fixture.detectChanges();
    expect(all('img')[0]!.getAttribute('src')).toBe('/dark.png');
    expect(all('a')).toHaveLength(0);
  });

  it("shows an edition image through the configuration, linked and with the record's alt text", () => {
    const { fixture, host, all } = mount(Host, providers);
    host.imageId.set('logo');
    fixture.detectChanges();
    const link = all('a')[0]!;
    expect([link.getAttribute('href'), link.getAttribute('target')]).toEqual(['http://127.0.0.1/', '_blank']);
    expect([all('img')[0]!.getAttribute('src'), all('img')[0]!.getAttribute('alt')]).toEqual(['/1/l.svg', 'Logo']);
    host.alt.set('Mine');
    fixture.detectChanges();
    expect(all('img')[0]!.getAttribute('alt')).toBe('Mine');
  });

  it('logs and shows nothing for an id the edition lacks', () => {
    const warn = vi.fn();
    vi.spyOn(Logger, 'get').mockReturnValue({ warn } as never);
    const { fixture, host, all } = mount(Host, providers);
    host.imageId.set('banner');
    fixture.detectChanges();
    expect(all('img')).toHaveLength(0);
    expect(warn).toHaveBeenCalledWith('Error getting image url for key:', 'banner', expect.any(Error));
    vi.restoreAllMocks();
  });
});
