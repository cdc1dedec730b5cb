import { NgTemplateOutlet } from '@angular/common';
import { ChangeDetectionStrategy, Component, computed, DestroyRef, effect, inject, input, output, signal, untracked } from '@angular/core';
import { FormControl, FormGroup, ReactiveFormsModule } from '@angular/forms';
import { TranslatePipe } from '@ngx-translate/core';
import type { Subscription } from 'rxjs';

import type { DisplayScreen } from '../config';
import type { DisplayWidgetControlValues } from '../channel/display-channel-messages';
import { CheckboxComponent, FormRowComponent, SelectComponent, TextareaComponent, TextFieldComponent } from '../../kit/forms';
import { DISPLAY_KEY_NAMESPACE } from '../registry';
import { controlValues, screenControls, type ControlDescriptor } from './widget-controls';

/** The form of the remote-controllable widget options of one screen. */
@Component({
  selector: 'app-display-widget-controls',
  imports: [NgTemplateOutlet, ReactiveFormsModule, TranslatePipe, CheckboxComponent, FormRowComponent, SelectComponent, TextareaComponent, TextFieldComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './display-widget-controls.component.html',
  styleUrl: './manage-displays.scss',
})
export class DisplayWidgetControlsComponent {
  readonly screen = input<DisplayScreen>();
  readonly displayWidgetControlValues = input.required<DisplayWidgetControlValues>();
  readonly displayWidgetControlValuesChange = output<DisplayWidgetControlValues>();

  protected readonly controls = computed(() => screenControls(this.screen(), this.displayWidgetControlValues()));
  protected readonly form = signal(new FormGroup<Record<string, FormControl>>({}));
  private formChanges: Subscription | undefined;

  constructor() {
    effect(() => {
      const controls = this.controls();
      untracked(() => this.rebuild([...controls.global, ...controls.screen, ...controls.widgets.flatMap((w) => w.controls)]));
    });
    inject(DestroyRef).onDestroy(() => this.formChanges?.unsubscribe());
  }

  protected headingOf(type: string): string {
    return `${DISPLAY_KEY_NAMESPACE}-WIDGET-${type}`;
  }

  protected choicesOf(control: ControlDescriptor) {
    return (control.option.options ?? []).map((choice) => ({ value: choice.value, label: choice.label }));
  }

  protected formControlOf(name: string): FormControl {
    return this.form().controls[name]!;
  }

  /** The same controls keep their form (and the focus of a field being typed in); others give a new form. */
  private rebuild(descriptors: ControlDescriptor[]): void {
    const current = this.form();
    const names = descriptors.map((d) => d.controlName);
    if (names.length === Object.keys(current.controls).length && names.every((name) => name in current.controls)) {
      for (const d of descriptors) if (current.controls[d.controlName]!.value !== d.value) current.controls[d.controlName]!.setValue(d.value, { emitEvent: false });
      return;
    }
    this.formChanges?.unsubscribe();
    const form = new FormGroup<Record<string, FormControl>>(Object.fromEntries(descriptors.map((d) => [d.controlName, new FormControl(d.value)])));
    this.form.set(form);
    this.formChanges = form.valueChanges.subscribe(() => this.updateDisplays());
  }

  private updateDisplays(): void {
    const form = this.form();
    this.displayWidgetControlValuesChange.emit(controlValues(this.controls(), (name) => form.controls[name]?.value));
  }
}
