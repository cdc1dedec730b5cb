import { Component, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideNoopAnimations } from '@angular/platform-browser/animations';
import { provideTranslateService, TranslateService } from '@ngx-translate/core';

import { ButtonBarComponent, type ButtonBarValue } from './button-bar.component';
import { ButtonComponent } from './button.component';
import { IconComponent } from './icon.component';
import { NumberDropdownButtonComponent } from './number-dropdown-button.component';
import { DropdownButtonComponent } from './dropdown-button.component';

function setUp() {
  TestBed.configureTestingModule({ providers: [provideTranslateService(), provideNoopAnimations()] });
  const translate = TestBed.inject(TranslateService);
  translate.setTranslation('en', { SAVE: 'Save', COUNT: '{{value}} rounds', MORE: 'More' });
  translate.use('en');
}

afterEach(() => TestBed.resetTestingModule());

describe('pel-icon', () => {
  @Component({ imports: [IconComponent], template: '<pel-icon [icon]="name()" />' })
  class Host {
    readonly name = signal('settings');
  }

  it('draws set icons as vector images and other names as font ligatures', async () => {
    setUp();
    const fixture = TestBed.createComponent(Host);
    await fixture.whenStable();
    const icon: HTMLElement = fixture.nativeElement.querySelector('pel-icon');
    expect(icon.classList).toContain('pel-svg-icon');
    expect(icon.querySelector('svg')?.getAttribute('viewBox')).toBe('0 -960 960 960');

    fixture.componentInstance.name.set('home');
    await fixture.whenStable();
    expect(icon.querySelector('svg')).toBeNull();
    expect(icon.textContent).toBe('home');
    expect(icon.classList).toContain('material-icons');
    expect(icon.classList).not.toContain('pel-svg-icon');
  });
});

describe('pel-button', () => {
  @Component({
    imports: [ButtonComponent],
    template: `<div (click)="bubbled = bubbled + 1">
      <pel-button label="SAVE" icon="delete" [disabled]="disabled()" appearance="primary" color="error" (click)="clicks = clicks + 1" />
    </div>`,
  })
  class Host {
    readonly disabled = signal(false);
    clicks = 0;
    bubbled = 0;
  }

  it('shows icon and translated label, emits clicks only while enabled and never lets them bubble', async () => {
    setUp();
    const fixture = TestBed.createComponent(Host);
    await fixture.whenStable();
    const host: HTMLElement = fixture.nativeElement.querySelector('pel-button');
    const button = host.querySelector('button')!;
    expect(button.textContent?.trim()).toBe('Save');
    expect(button.querySelector('pel-icon svg')).not.toBeNull();
    expect(button.className).toContain('appearance-primary color-error size-medium');

    button.click();
    expect(fixture.componentInstance.clicks).toBe(1);

    fixture.componentInstance.disabled.set(true);
    await fixture.whenStable();
    expect(host.classList).toContain('disabled');
    // A disabled button element swallows clicks; dispatch straight on it to reach the handler anyway.
    button.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));
    expect(fixture.componentInstance.clicks).toBe(1);
    expect(fixture.componentInstance.bubbled).toBe(0);
  });
});

describe('pel-button-bar', () => {
  const values: ButtonBarValue[] = [{ name: 'A' }, { name: 'B' }, { name: 'C' }];

  @Component({
    imports: [ButtonBarComponent],
    template: '<pel-button-bar [values]="values()" [selected]="selected()" (selectedChange)="chosen = $event" />',
  })
  class Host {
    readonly values = signal<ButtonBarValue[] | undefined>(values);
    readonly selected = signal<ButtonBarValue | undefined>(undefined);
    chosen?: ButtonBarValue;
  }

  const active = (fixture: { nativeElement: HTMLElement }) =>
    [...fixture.nativeElement.querySelectorAll('button')].map((b) => b.classList.contains('active'));

  it.each([
    ['nothing selected: the first value', undefined, [true, false, false]],
    ['a value with the same name', { name: 'B' }, [false, true, false]],
    ['a name not among the values: none', { name: 'X' }, [false, false, false]],
  ])('activates %s', async (_, selected, expected) => {
    setUp();
    const fixture = TestBed.createComponent(Host);
    fixture.componentInstance.selected.set(selected);
    await fixture.whenStable();
    expect(active(fixture)).toEqual(expected);
  });

  it('selects and emits the clicked value; no values give an empty bar', async () => {
    setUp();
    const fixture = TestBed.createComponent(Host);
    await fixture.whenStable();
    fixture.nativeElement.querySelectorAll('button')[2].click();
    await fixture.whenStable();
    expect(active(fixture)).toEqual([false, false, true]);
    expect(fixture.componentInstance.chosen).toBe(values[2]);

    fixture.componentInstance.values.set(undefined);
    await fixture.whenStable();
    expect(fixture.nativeElement.querySelectorAll('button')).toHaveLength(0);
  });
});

describe('dropdown buttons', () => {
  @Component({
    imports: [NumberDropdownButtonComponent, DropdownButtonComponent],
    template: `
      <pel-number-dropdown-button label="COUNT" optionLabel="COUNT" [min]="2" [max]="4" (click)="numbers.push($event)" />
      <pel-dropdown-button [items]="items" (buttonClicked)="values.push($event)" />
    `,
  })
  class Host {
    readonly items = [{ label: 'SAVE', value: 'save' }, { label: 'MORE', value: 'more', icon: 'delete' }];
    numbers: number[] = [];
    values: string[] = [];
  }

  it('emit the main value from the main button and any other from the menu', async () => {
    setUp();
    const fixture = TestBed.createComponent(Host);
    await fixture.whenStable();
    const [numberMain, numberArrow, main, arrow] = [...fixture.nativeElement.querySelectorAll('button')] as HTMLButtonElement[];
    expect(numberMain!.textContent?.trim()).toBe('2 rounds');
    expect(numberArrow!.getAttribute('tabindex')).toBe('-1');
    numberMain!.click();
    expect(fixture.componentInstance.numbers).toEqual([2]);

    numberArrow!.click();
    await fixture.whenStable();
    const rows = [...document.querySelectorAll('.pel-dropdown-button-menu [mat-menu-item]')] as HTMLElement[];
    expect(rows.map((row) => row.textContent?.trim())).toEqual(['2 rounds', '3 rounds', '4 rounds']);
    rows[2]!.click();
    expect(fixture.componentInstance.numbers).toEqual([2, 4]);
    await fixture.whenStable();

    main!.click();
    arrow!.click();
    await fixture.whenStable();
    const items = [...document.querySelectorAll('.pel-dropdown-button-menu [mat-menu-item]')] as HTMLElement[];
    expect(items.map((row) => row.textContent?.trim())).toEqual(['More']);
    items[0]!.click();
    expect(fixture.componentInstance.values).toEqual(['save', 'more']);
  });
});
