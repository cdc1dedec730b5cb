import { Component, inject, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { MatDialog } from '@angular/material/dialog';
import { provideNoopAnimations } from '@angular/platform-browser/animations';
import { provideTranslateService, TranslateService } from '@ngx-translate/core';
import { firstValueFrom } from 'rxjs';

import { AccordionComponent } from './accordion.component';
import { ClickOutsideDirective } from './click-outside.directive';
import type { ConfirmationDialogData } from './confirmation-dialog-data';
import { ConfirmationDialogComponent } from './confirmation-dialog.component';
import { ContextMenuService, PEL_CONTEXT_MENU_DATA } from './context-menu.service';
import { countedNumber, CounterBadgeComponent } from './counter-badge.component';
import { MarkdownComponent } from './markdown.component';

function setUp() {
  TestBed.configureTestingModule({ providers: [provideTranslateService(), provideNoopAnimations()] });
  const translate = TestBed.inject(TranslateService);
  translate.setTranslation('en', {
    'COMMON-BTN-CANCEL': 'Cancel',
    DELETE: 'Delete',
    SURE: 'Delete {{name}}?',
    BODY: 'All results of **{{name}}** go.\nNo undo.',
    EVIL: 'Hi <img src="x" onerror="alert(1)"><script>alert(2)</script>[x](javascript:alert(3))',
  });
  translate.setTranslation('de', { BODY: 'Alle Ergebnisse' });
  translate.use('en');
  return translate;
}

afterEach(() => {
  TestBed.resetTestingModule();
  document.body.innerHTML = '';
});

describe('pel-confirmation-dialog', () => {
  const data: ConfirmationDialogData = {
    headline: 'SURE',
    headlineParams: { name: 'Ann' },
    message: 'BODY',
    messageParams: { name: 'Ann' },
    mainButtonLabel: 'DELETE',
  };

  async function open(extra: Partial<ConfirmationDialogData> = {}) {
    setUp();
    const ref = TestBed.inject(MatDialog).open(ConfirmationDialogComponent, { data: { ...data, ...extra } });
    await new Promise((resolve) => setTimeout(resolve));
    TestBed.tick();
    const buttons = [...document.querySelectorAll('pel-confirmation-dialog pel-button button')] as HTMLElement[];
    return { ref, buttons, closed: firstValueFrom(ref.afterClosed()) };
  }

  it('shows headline, Markdown body and the default cancel label; the buttons close with false and true', async () => {
    let { buttons, closed } = await open();
    expect(document.querySelector('pel-confirmation-dialog h2')?.textContent?.trim()).toBe('Delete Ann?');
    expect(document.querySelector('pel-markdown')?.innerHTML).toContain('<strong>Ann</strong> go.<br>');
    expect(document.querySelector('pel-spotlight-dialog .bubble pel-icon')?.textContent).toBe('warning');
    expect(buttons.map((button) => button.textContent?.trim())).toEqual(['Cancel', 'Delete']);
    buttons[0]!.click();
    expect(await closed).toBe(false);

    TestBed.resetTestingModule();
    ({ buttons, closed } = await open());
    buttons[1]!.click();
    expect(await closed).toBe(true);
  });

  it('without cancel button offers only the main button; the close icon closes without a result', async () => {
    const { buttons, closed } = await open({ hideCancelButton: true, icon: 'delete' });
    expect(buttons.map((button) => button.textContent?.trim())).toEqual(['Delete']);
    expect(document.querySelector('pel-spotlight-dialog .bubble svg')).not.toBeNull();
    (document.querySelector('pel-spotlight-dialog .close button') as HTMLElement).click();
    expect(await closed).toBeUndefined();
  });
});

describe('pel-markdown', () => {
  @Component({
    imports: [MarkdownComponent],
    template: '<pel-markdown [text]="text()" [doTranslate]="translated()" [translateParams]="{ name: \'Ann\' }" />',
  })
  class Host {
    readonly text = signal<string | undefined>('BODY');
    readonly translated = signal(true);
  }

  it('renders the translation again on a language change; a missing one renders empty', async () => {
    const translate = setUp();
    const fixture = TestBed.createComponent(Host);
    await fixture.whenStable();
    const host: HTMLElement = fixture.nativeElement.querySelector('pel-markdown');
    expect(host.innerHTML).toBe('<p>All results of <strong>Ann</strong> go.<br>\nNo undo.</p>\n');

    translate.use('de');
    await fixture.whenStable();
    expect(host.innerHTML.trim()).toBe('<p>Alle Ergebnisse</p>');

    fixture.componentInstance.text.set('NO_SUCH_KEY');
    await fixture.whenStable();
    expect(host.innerHTML).toBe('');

    fixture.componentInstance.translated.set(false);
    await fixture.whenStable();
    expect(host.innerHTML.trim()).toBe('<p>NO_SUCH_KEY</p>');
  });

  it('strips scripts, event handlers and script addresses', async () => {
    setUp();
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const fixture = TestBed.createComponent(Host);
    fixture.componentInstance.text.set('EVIL');
    await fixture.whenStable();
    const html: string = fixture.nativeElement.querySelector('pel-markdown').innerHTML;
    expect(html).toContain('Hi');
    expect(html).not.toMatch(/onerror|<script|href="javascript:/);
    vi.restoreAllMocks();
  });
});

describe('ContextMenuService', () => {
  @Component({ selector: 'pel-test-menu', template: '<div class="item">{{ data }}</div>' })
  class Menu {
    readonly data = inject(PEL_CONTEXT_MENU_DATA);
  }

  const press = (target: EventTarget) => target.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));

  it('shows one menu with its data, kept open by presses inside menus and closed by others', async () => {
    setUp();
    const service = TestBed.inject(ContextMenuService);
    const menu = service.open({ position: { x: 10, y: 10 }, component: Menu, data: 'Rename', panelClass: 'wide' });
    expect(menu).toBeInstanceOf(Menu);
    TestBed.tick();
    expect(document.querySelector('.pel.wide pel-test-menu .item')?.textContent).toBe('Rename');

    service.open({ position: { x: 10, y: 10 }, component: Menu, data: 'Second' });
    TestBed.tick();
    expect(document.querySelectorAll('pel-test-menu')).toHaveLength(1);

    const selector = document.createElement('div');
    selector.className = 'pel-menu-no-style';
    selector.appendChild(document.createElement('span'));
    document.body.appendChild(selector);
    press(selector.firstChild!);
    expect(service.isOpen).toBe(true);

    press(document.body);
    expect(service.isOpen).toBe(false);
    expect(document.querySelector('pel-test-menu')).toBeNull();
  });

  it('opening from an event stops it; without backdrop closing an outside press keeps the menu', () => {
    setUp();
    const service = TestBed.inject(ContextMenuService);
    const event = new MouseEvent('contextmenu', { clientX: 30, clientY: 40, cancelable: true });
    const stop = vi.spyOn(event, 'stopPropagation');
    service.openFromEvent(event, { component: Menu, closeOnBackdropClick: false });
    expect(event.defaultPrevented).toBe(true);
    expect(stop).toHaveBeenCalled();
    press(document.body);
    expect(service.isOpen).toBe(true);
    service.close();
    expect(service.isOpen).toBe(false);
  });

  it('pushes a menu near the right edge back into the viewport, 8 px from the edge', () => {
    setUp();
    const width = window.innerWidth;
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
      const isPane = this.classList.contains('cdk-overlay-pane');
      return DOMRect.fromRect(isPane ? { x: 0, y: 0, width: 100, height: 50 } : { width: 0, height: 0 });
    });
    TestBed.inject(ContextMenuService).open({ position: { x: width - 20, y: 100 }, component: Menu });
    TestBed.tick();
    const pane = document.querySelector('.cdk-overlay-pane') as HTMLElement;
    // The pane ends 8 px before the right edge; the top stays at the point.
    expect(pane.parentElement!.style.justifyContent).toBe('flex-start');
    expect(pane.style.marginLeft).toBe(`${width - 8 - 100}px`);
    expect(pane.style.marginTop).toBe('100px');
    vi.restoreAllMocks();
  });
});

describe('pelClickOutside', () => {
  @Component({
    imports: [ClickOutsideDirective],
    template: `<div (pelClickOutside)="outside = outside + 1"><span class="child">x</span><svg><circle /></svg></div>
      <p class="elsewhere">y</p>`,
  })
  class Host {
    outside = 0;
  }

  it('reports clicks outside the host only, and never on vector graphics', async () => {
    setUp();
    const fixture = TestBed.createComponent(Host);
    document.body.appendChild(fixture.nativeElement);
    await fixture.whenStable();
    const root: HTMLElement = fixture.nativeElement;
    const click = (element: Element) => element.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    click(root.querySelector('.child')!);
    click(root.querySelector('circle')!);
    expect(fixture.componentInstance.outside).toBe(0);
    click(root.querySelector('.elsewhere')!);
    expect(fixture.componentInstance.outside).toBe(1);
  });
});

describe('pel-accordion', () => {
  @Component({
    imports: [AccordionComponent],
    template: `<pel-accordion id="bound" [open]="open()" (openChange)="changes.push($event)">A</pel-accordion>
      <pel-accordion id="free">B</pel-accordion>`,
  })
  class Host {
    readonly open = signal(false);
    changes: boolean[] = [];
  }

  it('starts open unless bound; a bound value that differs toggles it and reports once', async () => {
    setUp();
    const fixture = TestBed.createComponent(Host);
    await fixture.whenStable();
    const text = (id: string) => fixture.nativeElement.querySelector(`#${id}`).textContent.trim();
    expect(text('free')).toBe('B');
    expect(text('bound')).toBe('');
    expect(fixture.componentInstance.changes).toEqual([false]);

    fixture.nativeElement.querySelector('#bound .header').click();
    await fixture.whenStable();
    expect(text('bound')).toBe('A');
    expect(fixture.componentInstance.changes).toEqual([false, true]);
  });
});

describe('pel-counter-badge', () => {
  it.each([
    ['', 0],
    [7, 7],
    ['12 + 3', 15],
    ['3 + 2', 5],
  ])('counts %j as %d', (value, counted) => {
    expect(countedNumber(value)).toBe(counted);
  });

  @Component({ imports: [CounterBadgeComponent], template: '<pel-counter-badge [value]="value()" />' })
  class Host {
    readonly value = signal<number | string>('3 + 2');
  }

  it('shows the text unchanged and pulses only when the count changes', async () => {
    setUp();
    const animate = vi.fn();
    HTMLElement.prototype.animate = animate;
    const fixture = TestBed.createComponent(Host);
    await fixture.whenStable();
    expect(fixture.nativeElement.textContent.trim()).toBe('3 + 2');
    expect(animate).not.toHaveBeenCalled();

    fixture.componentInstance.value.set('2 + 3');
    await fixture.whenStable();
    expect(animate).not.toHaveBeenCalled();

    fixture.componentInstance.value.set('3 + 3');
    await fixture.whenStable();
    expect(fixture.nativeElement.textContent.trim()).toBe('3 + 3');
    expect(animate).toHaveBeenCalledTimes(1);
    delete (HTMLElement.prototype as Partial<HTMLElement>).animate;
  });
});
