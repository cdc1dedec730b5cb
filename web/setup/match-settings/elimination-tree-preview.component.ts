import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { DomSanitizer } from '@angular/platform-browser';
import { TranslatePipe } from '@ngx-translate/core';

import { buildEliminationTree, type EliminationTreeOptions, type LayoutMatch } from '../../workspace/elimination/layout';
import { EliminationTreeBoxPreviewComponent } from './elimination-tree-box-preview.component';
import type { PreviewMatch } from './preview-match';

/** The bracket a seed would give, laid out as the workspace lays out brackets. */
@Component({
  selector: 'app-elimination-tree-preview',
  imports: [EliminationTreeBoxPreviewComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @if (tree(); as tree) {
      <div class="container" [class.fixed]="options().fixedWidth">
        <div
          class="canvas"
          [style.width.px]="tree.controller.totalWidth"
          [style.height.px]="tree.controller.totalHeight"
          [style.transform]="'translateX(' + -offset() + 'px)'"
        >
          <div class="lines" [innerHTML]="lines()"></div>
          @for (label of labels(); track $index) {
            <div class="label" [style.top.px]="label.position.y" [style.left.px]="label.position.x" [style.width.px]="options().boxWidth" [style.height.px]="options().labelHeight">
              {{ label.name | translate: label.params }}
            </div>
          }
          @for (box of tree.controller.boxes; track box.match._id) {
            <app-elimination-tree-box-preview
              [match]="$any(box.match)"
              [top]="box.position.y"
              [left]="box.position.x"
              [width]="options().boxWidth"
              [height]="options().boxHeight"
            />
          }
        </div>
      </div>
    }
  `,
  styles: `
    .container { overflow-x: auto; }
    .container.fixed { overflow-x: hidden; }
    .canvas { position: relative; }
    .lines { position: absolute; inset: 0; z-index: 0; }
    .lines ::ng-deep path { stroke-width: 2; stroke: var(--foreground-fg-elimination-lines-on-cards); fill: none; }
    .label { position: absolute; font-size: 12px; }
  `,
})
export class EliminationTreePreviewComponent {
  readonly matches = input<PreviewMatch[][]>([]);
  readonly options = input.required<EliminationTreeOptions>();
  private readonly sanitizer = inject(DomSanitizer);

  readonly tree = computed(() => buildEliminationTree(this.matches() as unknown as LayoutMatch[][], { ...this.options() }));
  // The connectors are our own markup, made by the layout from numbers.
  readonly lines = computed(() => this.sanitizer.bypassSecurityTrustHtml(this.tree()?.lineController.getSvg() ?? ''));
  readonly labels = computed(() => this.tree()?.labelController?.labels ?? []);
  readonly offset = computed(() => {
    const options = this.options();
    const controller = this.tree()?.controller;
    if (!controller || !options.fixedWidth || !options.doubleElimination) return 0;
    return (controller as unknown as { baseRoundPosition: number }).baseRoundPosition - options.boxWidth / 2;
  });
}
