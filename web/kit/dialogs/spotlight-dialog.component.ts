import { ChangeDetectionStrategy, Component, contentChild, input, output } from '@angular/core';

import { IconButtonComponent } from '../buttons/icon-button.component';
import { IconComponent } from '../buttons/icon.component';

export type SpotlightTone = 'danger' | 'accent';

/** Slot for a picture that takes the place of the icon bubble. */
@Component({ selector: 'pel-spotlight-dialog-hero', template: '<ng-content />' })
export class SpotlightDialogHeroComponent {}

/** Slot for the dialog's buttons. */
@Component({
  selector: 'pel-spotlight-dialog-actions',
  template: '<ng-content />',
  styles: `:host { display: flex; flex-wrap: wrap; justify-content: center; gap: 16px; }`,
})
export class SpotlightDialogActionsComponent {}

/** A centred, icon-led dialog for a single decision. */
@Component({
  selector: 'pel-spotlight-dialog',
  imports: [IconButtonComponent, IconComponent],
  template: `
    <pel-icon-button class="close" icon="close" size="medium" [tabindex]="-1" (click)="closeClick.emit()" />
    <ng-content select="pel-spotlight-dialog-hero" />
    @if (!hero() && icon(); as icon) {
      <div class="bubble" [class]="iconTone()"><pel-icon [icon]="icon" /></div>
    }
    <div class="body"><ng-content /></div>
    <ng-content select="pel-spotlight-dialog-actions" />
  `,
  styles: `
    :host {
      position: relative; display: flex; flex-direction: column; align-items: center; text-align: center;
      width: 626px; max-width: 100%; box-sizing: border-box; padding: 34px 48px 48px;
    }
    :host(.compact) { width: 480px; }
    .close { position: absolute; top: 8px; right: 8px; }
    .bubble {
      width: 72px; height: 72px; border-radius: 50%; display: flex; align-items: center; justify-content: center;
      margin-bottom: 16px;
      pel-icon { font-size: 32px; }
    }
    .danger { color: rgb(229 56 52); background: rgb(229 56 52 / 22%); }
    .accent { color: var(--mat-sys-secondary); background: color-mix(in srgb, var(--mat-sys-secondary) 22%, transparent); }
    .body { margin-bottom: 24px; }
    .body ::ng-deep h2 { font-size: 20px; text-align: center; }
    .body ::ng-deep p { font-size: 16px; text-align: center; max-width: 410px; margin-left: auto; margin-right: auto; }
  `,
  host: { '[class.compact]': 'compact()' },
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class SpotlightDialogComponent {
  readonly icon = input<string>();
  readonly iconTone = input<SpotlightTone>('danger');
  readonly compact = input(false);

  readonly closeClick = output<void>();

  protected readonly hero = contentChild(SpotlightDialogHeroComponent);
}
