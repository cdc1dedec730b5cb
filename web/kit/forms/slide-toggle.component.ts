import { ChangeDetectionStrategy, Component, type DoCheck } from '@angular/core';
import { ReactiveFormsModule } from '@angular/forms';
import { MatSlideToggle } from '@angular/material/slide-toggle';

import { HostFormControl } from './host-form-control';

/** A slide toggle bound to the host's form control. */
@Component({
  selector: 'pel-slide-toggle',
  imports: [ReactiveFormsModule, MatSlideToggle],
  template: '<mat-slide-toggle [formControl]="form.control" />',
  changeDetection: ChangeDetectionStrategy.Default,
})
export class SlideToggleComponent implements DoCheck {
  protected readonly form = new HostFormControl();

  ngDoCheck(): void {
    this.form.check();
  }
}
