import {
  afterNextRender,
  ChangeDetectionStrategy,
  Component,
  DestroyRef,
  ElementRef,
  inject,
  input,
  output,
  signal,
} from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import { IconButtonComponent } from '../buttons/icon-button.component';

export type DialogStyle = 'default' | 'info';

/** The frame of a dialog's content: header, scrolling body and action row. */
@Component({
  selector: 'pel-dialog',
  template: '<ng-content />',
  styles: `
    :host { display: flex; flex-direction: column; max-height: 95vh; }
    :host(.info) { padding: 48px 64px 32px; position: relative; }
  `,
  host: { '[class.info]': "dialogStyle() === 'info'" },
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class DialogComponent {
  readonly dialogStyle = input<DialogStyle>('default');
}

@Component({
  selector: 'pel-dialog-header',
  imports: [IconButtonComponent, TranslatePipe],
  template: `
    <h2>
      {{ title() | translate }}
      @if (subtitle(); as subtitle) {
        <span class="subtitle">{{ subtitle | translate }}</span>
      }
    </h2>
    <ng-content />
    @if (closeButtonVisible()) {
      <pel-icon-button class="close-btn" icon="close" size="medium" (click)="close.emit()" />
    }
  `,
  styles: `
    :host { display: flex; align-items: center; gap: 8px; height: 56px; padding: 0 8px 0 24px;
      border-bottom: 1px solid var(--mat-sys-outline-variant); flex-shrink: 0; }
    h2 { margin: 0; flex: 1; font-size: 20px; }
    .subtitle { font-size: 14px; opacity: 0.6; margin-left: 8px; font-weight: 400; }
    :host-context(pel-dialog.info) { height: auto; padding: 0; border-bottom: none; }
    :host-context(pel-dialog.info) .close-btn { position: absolute; top: 8px; right: 8px; }
  `,
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class DialogHeaderComponent {
  readonly title = input.required<string>();
  readonly subtitle = input<string>();
  readonly closeButtonVisible = input(true);

  readonly close = output<void>();
}

/** Whether an element's content is taller than its box. */
export function overflows(element: HTMLElement): boolean {
  return element.scrollHeight > element.clientHeight;
}

/** The scrolling body; marked `scrollable` (a rule at its bottom) while its content overflows. */
@Component({
  selector: 'pel-dialog-content',
  template: '<ng-content />',
  styles: `
    :host { display: block; overflow: auto; padding: 0 16px; flex: 1 1 auto; }
    :host(.scrollable) { border-bottom: 1px solid var(--mat-sys-outline-variant); }
  `,
  host: { '[class.scrollable]': 'scrollable()' },
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class DialogContentComponent {
  protected readonly scrollable = signal(false);
  private readonly host: HTMLElement = inject(ElementRef).nativeElement;

  constructor() {
    const destroyRef = inject(DestroyRef);
    afterNextRender(() => {
      this.measureSoon();
      if (typeof ResizeObserver === 'undefined') return;
      const observer = new ResizeObserver(() => this.measureSoon());
      observer.observe(this.host);
      for (const child of Array.from(this.host.children)) observer.observe(child);
      destroyRef.onDestroy(() => observer.disconnect());
    });
  }

  private measureSoon(): void {
    requestAnimationFrame(() => this.scrollable.set(overflows(this.host)));
  }
}

@Component({
  selector: 'pel-dialog-actions',
  template: '<ng-content />',
  styles: `
    :host { display: flex; justify-content: flex-end; gap: 12px; padding: 16px 24px; flex-shrink: 0; }
    :host(.spread) { justify-content: space-between; }
  `,
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class DialogActionsComponent {}
