import {
  afterNextRender, ChangeDetectionStrategy, Component, computed, DestroyRef, effect, ElementRef, inject, input, output, signal, untracked, viewChild,
} from '@angular/core';
import { MatIconModule } from '@angular/material/icon';

import { LinkButtonDirective } from '../buttons';
import { HorizontalScrollDirective } from './horizontal-scroll.directive';
import { highlightLeft, initialScrollOffset, NUMBER_WIDTH, scoreNumbers, steppedScrollOffset, visibleLimit } from './score-row';
import { SlimeHighlight } from './slime-highlight';

const HIGHLIGHT_WIDTH = 30;

/** A valid score, or undefined for none. */
function selectedScore(points: unknown): number | undefined {
  return typeof points === 'number' && Number.isFinite(points) && points >= 0 ? points : undefined;
}

/** A scrollable row of scores with a highlight that slides like slime to the chosen one. */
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
  readonly canScrollBack = signal(false);
  readonly canScrollOn = signal(false);

  constructor() {
    const destroyRef = inject(DestroyRef);
    afterNextRender(() => {
      this.highlight = new SlimeHighlight(this.highlightElement().nativeElement);
      this.measure();
      this.showSelection(false);
      this.scrollToStart();
    });
    effect((onCleanup) => {
      const points = selectedScore(this.points());
      untracked(() => this.selected.set(points));
      const timer = setTimeout(() => this.showSelection(true), 1);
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

  scrollBy(direction: 1 | -1): void {
    const row = this.row().nativeElement;
    const left = steppedScrollOffset(row.scrollLeft, row.clientWidth, direction, this.maxScroll());
    row.scrollTo({ left, behavior: 'smooth' });
  }

  updateEndButtons(): void {
    const offset = this.row().nativeElement.scrollLeft;
    this.canScrollBack.set(offset > 1);
    this.canScrollOn.set(offset < this.maxScroll() - 1);
  }

  private measure(): void {
    this.limit.set(visibleLimit(this.host.clientWidth, this.max()));
    this.updateEndButtons();
  }

  private maxScroll(): number {
    const row = this.row().nativeElement;
    return Math.max(row.scrollWidth - row.clientWidth, 0);
  }

  private scrollToStart(): void {
    const target = this.selected() ?? this.max();
    this.row().nativeElement.scrollLeft = initialScrollOffset(target, this.max(), this.limit(), this.reverse(), this.maxScroll());
    this.updateEndButtons();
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
