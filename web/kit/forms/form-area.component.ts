import { NgTemplateOutlet } from '@angular/common';
import { ChangeDetectionStrategy, Component, ElementRef, inject, input, output } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import { IconButtonComponent } from '../buttons/icon-button.component';

/**
 * A framed area of a form with an optional headline and help button. Its fields sit in a form of
 * their own, which never submits by itself; inside a page's form they sit in a plain block instead,
 * since a form within a form would take Enter from the page's form and its submit button.
 */
@Component({
  selector: 'pel-form-area',
  imports: [IconButtonComponent, NgTemplateOutlet, TranslatePipe],
  template: `
    @if (headline() || showHelp()) {
      <header>
        @if (headline()) {
          <h2>{{ headline()! | translate }}</h2>
        }
        <ng-content select=".pel-form-area-header" />
        @if (showHelp()) {
          <pel-icon-button icon="info" size="medium" (click)="helpClicked.emit()" />
        }
      </header>
    }
    <ng-content select="pel-info-box" />
    @if (insideForm) {
      <div class="pel-form-area"><ng-container [ngTemplateOutlet]="fields" /></div>
    } @else {
      <form class="pel-form-area" (submit)="$event.preventDefault()"><ng-container [ngTemplateOutlet]="fields" /></form>
    }
    <ng-template #fields><ng-content /></ng-template>
  `,
  styles: `
    :host { display: block; border: 1px solid var(--mat-sys-outline-variant); border-radius: 8px; padding: 16px; }
    header { display: flex; align-items: center; gap: 8px; }
    h2 { margin: 0; flex: 1; }
  `,
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class FormAreaComponent {
  readonly headline = input<string>();
  readonly showHelp = input(false);

  readonly helpClicked = output<void>();

  /** The host is in its parent's DOM when the component is made. */
  protected readonly insideForm = !!(inject(ElementRef).nativeElement as HTMLElement).parentElement?.closest('form');
}
