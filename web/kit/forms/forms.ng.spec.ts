import { Component, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { FormControl, ReactiveFormsModule, Validators } from '@angular/forms';
import { provideNoopAnimations } from '@angular/platform-browser/animations';
import { provideTranslateService, TranslateService } from '@ngx-translate/core';

import { CheckboxComponent } from './checkbox.component';
import { NumberSelectComponent } from './number-select.component';
import { SelectComponent, type SelectOption } from './select.component';
import { TextareaComponent } from './textarea.component';
import { TextFieldComponent } from './text-field.component';

function setUp() {
  TestBed.configureTestingModule({ providers: [provideTranslateService(), provideNoopAnimations()] });
  const translate = TestBed.inject(TranslateService);
  translate.setTranslation('en', {
    'COMMON-FORM_ERRORS-required': 'This field is required',
    'COMMON-FORM_ERRORS-slugInvalidCharacters': 'Not allowed in a URL and will be removed: {{chars}}',
    'COMMON-FORM_ERRORS-empty': '',
    NAME: 'Name',
    ONE: 'One',
    TWO: 'Two',
    ROUNDS: '{{value}} rounds',
  });
  translate.use('en');
}

afterEach(() => TestBed.resetTestingModule());

describe('pel-text-field', () => {
  @Component({
    imports: [ReactiveFormsModule, TextFieldComponent],
    template: '<pel-text-field label="NAME" [formControl]="control()" />',
  })
  class Host {
    readonly control = signal(new FormControl('', Validators.required));
  }

  const message = (fixture: { nativeElement: HTMLElement }) =>
    fixture.nativeElement.querySelector('mat-error')?.textContent?.trim() ?? '';

  it('hands the bound control to the input and shows its errors once it is dirty', async () => {
    setUp();
    const fixture = TestBed.createComponent(Host);
    await fixture.whenStable();
    const input: HTMLInputElement = fixture.nativeElement.querySelector('input');
    const control = fixture.componentInstance.control();
    expect(fixture.nativeElement.querySelector('mat-label').textContent.trim()).toBe('N\u0430me');
    expect(message(fixture)).toBe('');

    input.value = 'x';
    input.dispatchEvent(new Event('input'));
    expect(control.value).toBe('x');

    control.setValue('');
    control.markAsDirty();
    await fixture.whenStable();
    expect(message(fixture)).toBe('This field is required');
  });

  it('passes error values as parameters, skips empty texts and follows a replaced control', async () => {
    setUp();
    const fixture = TestBed.createComponent(Host);
    await fixture.whenStable();
    const replaced = new FormControl('a b');
    fixture.componentInstance.control.set(replaced);
    await fixture.whenStable();
    replaced.setErrors({ unknownKey: true, empty: true, slugInvalidCharacters: { chars: '% &' } });
    replaced.markAsDirty();
    await fixture.whenStable();
    expect(fixture.nativeElement.querySelector('input').value).toBe('a b');
    expect(message(fixture)).toBe('Not allowed in a URL and will be removed: % &');
  });
});

describe('pel-textarea', () => {
  @Component({
    imports: [ReactiveFormsModule, TextareaComponent],
    template: `<pel-textarea [formControl]="first" readonly="true" /><pel-textarea [formControl]="second" [readonly]="true" />`,
  })
  class Host {
    readonly first = new FormControl('');
    readonly second = new FormControl('');
  }

  it('is read-only only for the text "true"', async () => {
    setUp();
    const fixture = TestBed.createComponent(Host);
    await fixture.whenStable();
    const [text, flag] = [...fixture.nativeElement.querySelectorAll('textarea')] as HTMLTextAreaElement[];
    expect(text!.readOnly).toBe(true);
    expect(flag!.readOnly).toBe(false);
  });
});

describe('pel-checkbox', () => {
  @Component({
    imports: [CheckboxComponent, ReactiveFormsModule],
    template: `
      <pel-checkbox label="NAME" [checked]="checked()" (click)="clicks = clicks + 1" />
      <pel-checkbox label="NAME" [formControl]="bound" />
    `,
  })
  class Host {
    readonly checked = signal(false);
    readonly bound = new FormControl(false);
    clicks = 0;
  }

  it('without a control springs back to `checked`; with one it toggles it from the label', async () => {
    setUp();
    const fixture = TestBed.createComponent(Host);
    await fixture.whenStable();
    const [standalone, bound] = [...fixture.nativeElement.querySelectorAll('pel-checkbox')] as HTMLElement[];
    const box = (host: HTMLElement) => host.querySelector('input[type=checkbox]') as HTMLInputElement;

    box(standalone!).click();
    fixture.detectChanges();
    await fixture.whenStable();
    expect(fixture.componentInstance.clicks).toBe(1);
    expect(box(standalone!).checked).toBe(false);

    fixture.componentInstance.checked.set(true);
    await fixture.whenStable();
    expect(box(standalone!).checked).toBe(true);

    const control = fixture.componentInstance.bound;
    (bound!.querySelector('.label-block') as HTMLElement).click();
    expect(control.value).toBe(true);
    expect(control.dirty && control.touched).toBe(true);

    control.disable();
    await fixture.whenStable();
    (bound!.querySelector('.label-block') as HTMLElement).click();
    expect(control.value).toBe(true);
    expect(bound!.querySelector('.label-block')!.classList).toContain('disabled');
  });
});

describe('pel-select', () => {
  @Component({
    imports: [SelectComponent, ReactiveFormsModule],
    template: '<pel-select [formControl]="control" [options]="options()" />',
  })
  class Host {
    readonly control = new FormControl<unknown>(2);
    readonly options = signal<SelectOption[]>([{ value: 1, label: 'ONE' }, { value: 2, label: 'TWO' }]);
  }

  it('shows the translated label of the option equal to the value, after value and option changes', async () => {
    setUp();
    const fixture = TestBed.createComponent(Host);
    await fixture.whenStable();
    const trigger = () => fixture.nativeElement.querySelector('.mat-mdc-select-value').textContent.trim();
    expect(trigger()).toBe('Two');
    fixture.componentInstance.control.setValue(1);
    await fixture.whenStable();
    expect(trigger()).toBe('One');
    fixture.componentInstance.control.setValue('1');
    await fixture.whenStable();
    expect(trigger()).toBe('');
    fixture.componentInstance.options.set([{ value: '1', label: 'TWO' }]);
    await fixture.whenStable();
    expect(trigger()).toBe('Two');
  });
});

describe('pel-number-select', () => {
  @Component({
    imports: [NumberSelectComponent, ReactiveFormsModule],
    template: '<pel-number-select [formControl]="control" [options]="options" optionLabel="ROUNDS" />',
  })
  class Host {
    readonly control = new FormControl<number | null>(4);
    readonly options = [3, 5];
  }

  it('builds its choices on first use and replaces a value outside the options silently', async () => {
    setUp();
    const fixture = TestBed.createComponent(Host);
    await fixture.whenStable();
    const control = fixture.componentInstance.control;
    const changes: unknown[] = [];
    control.valueChanges.subscribe((value) => changes.push(value));

    fixture.nativeElement.querySelector('.mat-mdc-select-trigger').click();
    await fixture.whenStable();
    const options = [...document.querySelectorAll('mat-option')].map((option) => option.textContent?.trim());
    expect(options).toEqual(['3 rounds', '5 rounds']);
    expect(control.value).toBe(3);
    expect(changes).toEqual([]);
    expect(fixture.nativeElement.querySelector('.mat-mdc-select-value').textContent.trim()).toBe('3 rounds');
  });
});
