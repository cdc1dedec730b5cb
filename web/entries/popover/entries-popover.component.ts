import { CdkConnectedOverlay, type ConnectedPosition, type FlexibleConnectedPositionStrategyOrigin } from '@angular/cdk/overlay';
import { ChangeDetectionStrategy, Component, computed, input, output } from '@angular/core';

import { IconButtonComponent } from '../../kit/buttons/icon-button.component';

/**
 * A pop-over of the entry lists: opens below its anchor with the right edges aligned, shifted by
 * the given offsets, over a transparent backdrop that closes it, as do its close button and Escape.
 */
@Component({
  selector: 'app-entries-popover',
  imports: [CdkConnectedOverlay, IconButtonComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <ng-template
      cdkConnectedOverlay
      [cdkConnectedOverlayOrigin]="anchor()!"
      [cdkConnectedOverlayOpen]="!!anchor()"
      [cdkConnectedOverlayPositions]="positions()"
      [cdkConnectedOverlayHasBackdrop]="true"
      cdkConnectedOverlayBackdropClass="cdk-overlay-transparent-backdrop"
      (backdropClick)="closed.emit()"
      (overlayKeydown)="$event.key === 'Escape' && closed.emit()"
      (detach)="closed.emit()"
    >
      <div class="entries-popover" role="dialog" [style.min-width.px]="minWidth()" [style.max-width.px]="maxWidth()">
        <div class="head">
          <div class="headline">{{ headline() }}</div>
          @if (closeButton()) {
            <pel-icon-button class="popover-close" icon="close" size="small" (click)="closed.emit()" />
          }
        </div>
        <ng-content />
      </div>
    </ng-template>
  `,
  styleUrl: './entries-popover.component.scss',
})
export class EntriesPopoverComponent {
  /** The element the pop-over hangs from; none keeps it closed. */
  readonly anchor = input<FlexibleConnectedPositionStrategyOrigin>();
  readonly headline = input('');
  readonly offsetX = input(0);
  readonly offsetY = input(0);
  readonly minWidth = input<number>();
  readonly maxWidth = input<number>();
  readonly closeButton = input(true);
  readonly closed = output<void>();

  protected readonly positions = computed<ConnectedPosition[]>(() => [
    { originX: 'end', originY: 'bottom', overlayX: 'end', overlayY: 'top', offsetX: this.offsetX(), offsetY: this.offsetY() },
  ]);
}
