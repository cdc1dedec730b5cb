import {
  afterNextRender,
  ChangeDetectionStrategy,
  Component,
  computed,
  ElementRef,
  inject,
  input,
  output,
  viewChild,
} from '@angular/core';
import { DomSanitizer } from '@angular/platform-browser';
import { TranslatePipe } from '@ngx-translate/core';

import type { Match } from '../../../store/records/entities';
import { buildEliminationTree, EliminationTreeOptions, type EliminationTreeOptionsInit, type LayoutBox } from '../layout';
import { EliminationTreeBoxComponent } from './elimination-tree-box.component';

/** Boxes keyed by match id; the grand final of a double tree, placed twice, gets a second key. */
function keyed(boxes: readonly LayoutBox<Match>[]): { key: string; box: LayoutBox<Match> }[] {
  const seen = new Map<string, number>();
  return boxes.map((box) => {
    const count = (seen.get(box.match._id) ?? 0) + 1;
    seen.set(box.match._id, count);
    return { key: count === 1 ? box.match._id : `${box.match._id}#${count}`, box };
  });
}

/** A bracket: connector lines, round labels and one live box per match, as the layout places them. */
@Component({
  selector: 'pel-elimination-tree',
  imports: [EliminationTreeBoxComponent, TranslatePipe],
  templateUrl: './elimination-tree.component.html',
  styleUrl: './elimination-tree.component.scss',
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class EliminationTreeComponent {
  private readonly sanitizer = inject(DomSanitizer);

  /** The rounds in round order, each its matches in match order. */
  readonly matches = input<readonly (readonly Match[])[]>([]);
  readonly quickEntry = input(false);
  readonly options = input.required<EliminationTreeOptions | EliminationTreeOptionsInit>();
  readonly matchClicked = output<string>();

  private readonly tree = computed(() => {
    this.quickEntry();
    return buildEliminationTree(this.matches(), this.options());
  });
  private readonly settings = computed(() => EliminationTreeOptions.fromObject(this.options()));

  readonly layout = computed(() => this.tree()?.controller);
  readonly labels = computed(() => this.tree()?.labelController?.labels ?? []);
  readonly boxes = computed(() => keyed(this.layout()?.boxes ?? []));
  /** Built here from numbers only, so it can be inserted as markup. */
  readonly lines = computed(() => this.sanitizer.bypassSecurityTrustHtml(this.tree()?.lineController.getSvg() ?? ''));
  readonly clickEnabled = computed(() => this.settings().clickEnabled);
  readonly showUnannouncedCourts = computed(() => this.options().showUnannouncedCourts === true);
  readonly fixed = computed(() => this.options().fixedWidth === true);
  readonly labelTop = computed(() => this.options().labelTopPosition === true);
  readonly centered = computed(() => this.options().centered === true);
  readonly labelWidth = computed(() => this.settings().boxWidth);
  readonly labelHeight = computed(() => this.settings().labelHeight);

  /** A double tree opens with its winner side in view and the end of its loser side at the left. */
  readonly initialOffsetLeft = computed(() => {
    const layout = this.layout();
    if (!layout || this.fixed() || this.options().doubleElimination !== true) return 0;
    return layout.baseRoundPosition - layout.boxWidth / 2;
  });

  private readonly scroller = viewChild<ElementRef<HTMLElement>>('scroller');

  /** The current layout engine, for hosts that fit the tree into their area. */
  get controller() {
    return this.layout();
  }

  constructor() {
    afterNextRender(() => {
      const scroller = this.scroller()?.nativeElement;
      if (scroller) scroller.scrollLeft = this.initialOffsetLeft();
    });
  }
}
