import {
  afterNextRender, ChangeDetectionStrategy, Component, computed, DestroyRef, effect, ElementRef, inject, input, output, signal, untracked, viewChild,
} from '@angular/core';
import { MatIconModule } from '@angular/material/icon';

import { LinkButtonDirective } from '../buttons';
import { HorizontalScrollDirective } from './horizontal-scroll.directive';
import { EXTRA_SCORES, highlightLeft, initialScrollOffset, NUMBER_WIDTH, revealingScrollOffset, scoreNumbers, visibleLimit } from './score-row';
import { SlimeHighlight } from './slime-highlight';

const HIGHLIGHT_WIDTH = 30;

/** A valid score, or undefined for none. */
function selectedScore(points: unknown): number | undefined {
  return typeof points === 'number' && Number.isFinite(points) && points >= 0 ? points : undefined;
}

/**
 * A scrollable row of scores with a highlight that slides like slime to the chosen one. The ⊕ and ⊖
 * buttons at the ends add or take off a point (the row itself scrolls with the wheel); they and the
 * scrolling row (which Chromium would make a tab stop of its own) are for the pointer and stay out of
 * the tab order, so Tab goes from one side's picker to the other's.
 */
@Component({
  selector: 'pel-slimey-points-selector',
  imports: [HorizontalScrollDirective, LinkButtonDirective, MatIconModule],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './slimey-points-selector.component.html',
  styleUrl: './slimey-points-selector.component.scss',
})
export class SlimeyPointsSelectorComponent {
  private readonly host: HTMLElement = inject(ElementRef).nativeElement;
  private readonly row = viewChild.required<ElementRef<HTMLElement>>('row');
  private readonly highlightElement = viewChild.required<ElementRef<HTMLElement>>('highlight');
  private highlight: SlimeHighlight | undefined;

  readonly max = input(0);
  readonly points = input<number | null | undefined>();
  readonly reverse = input(false);
  readonly morePossible = input(false);
  readonly resizeTrigger = input<unknown>();
  readonly pointsChanged = output<number>();

  readonly selected = signal<number | undefined>(undefined);
  readonly numbers = computed(() => scoreNumbers(this.max(), this.reverse()));
  readonly limit = signal(0);
  readonly rowWidth = computed(() => NUMBER_WIDTH * (this.limit() + 1));
  /** Points added by the button at the start and at the end of the row: the ⊖ side and the ⊕ side swap when descending. */
  readonly startStep = computed<1 | -1>(() => (this.reverse() ? 1 : -1));
  readonly endStep = computed<1 | -1>(() => (this.reverse() ? -1 : 1));
  readonly canAdd = computed(() => (this.selected() ?? 0) < this.max() + EXTRA_SCORES);
  readonly canTakeOff = computed(() => (this.selected() ?? 0) > 0);

  constructor() {
    const destroyRef = inject(DestroyRef);
    afterNextRender(() => {
      this.highlight = new SlimeHighlight(this.highlightElement().nativeElement);
      this.measure();
      this.showSelection(false);
      this.scrollToStart();
    });
    // A score set from outside (the other side filled in, a typed number) is scrolled into view; one
    // picked here already is, and the row never moves under the pointer.
    effect((onCleanup) => {
      const points = selectedScore(this.points());
      const fromOutside = untracked(() => this.selected()) !== points;
      untracked(() => this.selected.set(points));
      const timer = setTimeout(() => {
        this.showSelection(true);
        if (fromOutside && points !== undefined) this.reveal(points, 'instant');
      }, 1);
      onCleanup(() => clearTimeout(timer));
    });
    effect(() => {
      this.resizeTrigger();
      untracked(() => this.highlight && this.measure());
    });
    destroyRef.onDestroy(() => this.highlight?.cancel());
  }

  pick(number: number): void {
    this.selected.set(number);
    this.showSelection(true);
    this.pointsChanged.emit(number);
  }

  /** No selection counts as 0. The new score is scrolled into view. */
  step(points: 1 | -1): void {
    const next = (this.selected() ?? 0) + points;
    if (next < 0 || next > this.max() + EXTRA_SCORES) return;
    this.pick(next);
    this.reveal(next, 'smooth');
  }

  private reveal(number: number, behavior: ScrollBehavior): void {
    if (!this.highlight) return;
    const row = this.row().nativeElement;
    const left = revealingScrollOffset(number, {
      max: this.max(), reverse: this.reverse(), offset: row.scrollLeft, visibleWidth: row.clientWidth, maxScroll: this.maxScroll(),
    });
    if (left !== row.scrollLeft) row.scrollTo({ left, behavior });
  }

  private measure(): void {
    this.limit.set(visibleLimit(this.host.clientWidth, this.max()));
  }

  private maxScroll(): number {
    const row = this.row().nativeElement;
    return Math.max(row.scrollWidth - row.clientWidth, 0);
  }

  private scrollToStart(): void {
    const target = this.selected() ?? this.max();
    this.row().nativeElement.scrollLeft = initialScrollOffset(target, this.max(), this.limit(), this.reverse(), this.maxScroll());
  }

  /** A first selection is placed at once, later ones slide. */
  private showSelection(animate: boolean): void {
    const highlight = this.highlight;
    if (!highlight) return;
    const number = this.selected();
    if (number === undefined) return highlight.hide();
    const box = { left: highlightLeft(number, this.max(), this.reverse()), width: HIGHLIGHT_WIDTH };
    if (animate && highlight.shown) highlight.moveTo(box);
    else highlight.place(box);
  }
}
