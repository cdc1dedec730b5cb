import { ChangeDetectionStrategy, Component, input, linkedSignal } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import { EntryNameComponent } from '../../workspace/entry-name/entry-name.component';
import type { PreviewMatch } from './preview-match';

/** One box of a bracket preview: both sides, "Bye" for a missing one, "vs" while both are known. */
@Component({
  selector: 'app-elimination-tree-box-preview',
  imports: [EntryNameComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @if (shown(); as match) {
      <div class="box" [style.top.px]="top()" [style.left.px]="left()" [style.width.px]="width()" [style.height.px]="height()">
        <div class="sides">
          @for (side of [0, 1]; track side) {
            <div class="side">
              @if (match.state === 'bye' && !match.entries[side]) {
                <span class="bye">{{ 'COMMON-BYE' | translate }}</span>
              } @else {
                <app-entry-name [entryId]="$any(match.entries[side])" [vertical]="true" [interactive]="false" />
              }
            </div>
          }
        </div>
        <div class="vs">
          @if (match.state === 'open') {
            {{ 'COMMON-VS' | translate }}
          }
        </div>
      </div>
    }
  `,
  styles: `
    .box { position: absolute; display: flex; border-radius: 8px; box-shadow: 0 1px 3px rgb(0 0 0 / 16%); background: var(--background-bg-elimination-box-on-cards); font-size: 14px; font-weight: 500; overflow: hidden; }
    .sides { flex: 1; display: flex; flex-direction: column; min-width: 0; }
    .side { flex: 1; display: flex; align-items: center; padding: 0 12px; overflow: hidden; }
    .side + .side { border-top: 2px solid var(--foreground-fg-lines); }
    .bye, .vs { color: var(--muted-foreground); }
    .bye { opacity: 0.5; }
    .vs { width: 40px; display: flex; align-items: center; justify-content: center; }
  `,
})
export class EliminationTreeBoxPreviewComponent {
  readonly match = input<PreviewMatch | undefined>();
  readonly top = input(0);
  readonly left = input(0);
  readonly width = input(0);
  readonly height = input(0);
  /** An empty value keeps the last match shown. */
  readonly shown = linkedSignal<PreviewMatch | undefined, PreviewMatch | undefined>({
    source: this.match,
    computation: (match, previous) => match ?? previous?.value,
  });
}
