import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { FormControl, FormGroup, ReactiveFormsModule, Validators } from '@angular/forms';
import { MatButtonModule } from '@angular/material/button';
import { MatCheckboxModule } from '@angular/material/checkbox';
import { MAT_DIALOG_DATA, MatDialogModule, MatDialogRef } from '@angular/material/dialog';
import { MatFormFieldModule } from '@angular/material/form-field';
import { MatInputModule } from '@angular/material/input';
import { MatSelectModule } from '@angular/material/select';
import { TranslatePipe } from '@ngx-translate/core';

import type { DisplayWidget, WidgetOptions } from '../../config';
import type { WidgetDefinition } from '../../registry';
import { Logger } from '../../../shell/logging';
import { ImageInputComponent } from './image-input.component';
import { startingValues, widgetSettingsFields } from './widget-settings-form';

export interface WidgetSettingsDialogData {
  definition: WidgetDefinition;
  widget: DisplayWidget;
}

/** The stored options of one widget; closes with a whole new options object, or nothing when cancelled. */
@Component({
  selector: 'display-app-widget-settings-dialog',
  imports: [
    ImageInputComponent,
    MatButtonModule,
    MatCheckboxModule,
    MatDialogModule,
    MatFormFieldModule,
    MatInputModule,
    MatSelectModule,
    ReactiveFormsModule,
    TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './widget-settings-dialog.component.html',
  styleUrl: './editor-dialogs.scss',
})
export class WidgetSettingsDialogComponent {
  private readonly log = Logger.get('WidgetSettingsDialogComponent');
  private readonly ref = inject<MatDialogRef<WidgetSettingsDialogComponent, WidgetOptions>>(MatDialogRef);
  private readonly data = inject<WidgetSettingsDialogData>(MAT_DIALOG_DATA);

  protected readonly fields = widgetSettingsFields(this.data.definition);
  protected readonly form = new FormGroup(
    Object.fromEntries(
      Object.entries(startingValues(this.data.definition, this.data.widget)).map(([prop, value]) => {
        const required = this.fields.find((field) => field.prop === prop)?.required;
        return [prop, new FormControl<unknown>(value, required ? Validators.required : [])];
      }),
    ),
  );

  /** Saved as entered, also with an empty required field: the widget shows what it can. */
  protected save(): void {
    const values = this.form.getRawValue() as WidgetOptions;
    this.log.debug('Widget options', values);
    this.ref.close(values);
  }
}
