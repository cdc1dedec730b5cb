import {
  afterNextRender, ChangeDetectionStrategy, Component, DestroyRef, effect, ElementRef, inject, input, output, signal, untracked, viewChild, viewChildren,
} from '@angular/core';

import { LinkButtonDirective } from '../buttons';
import { SlimeHighlight } from './slime-highlight';

export interface SlimeyItem<T = unknown> {
  value: T;
  label: string;
  disabled?: boolean;
}

const FADE_IN_MS = 200;
const FADE_OUT_MS = 100;
/** Selections asked for while the picker settles are applied after this long. */
const SETTLE_MS = 200;

/** A few labelled choices with the sliding highlight of the score picker. */
@Component({
  selector: 'pel-slimey-selector',
  imports: [LinkButtonDirective],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div #highlight class="slimey-highlight"></div>
    @for (item of items(); track $index; let i = $index) {
      <div class="slimey-item">
        <button
          #button
          type="button"
          pelLinkButton
          class="slimey-btn"
          [class]="'btn_' + i"
          [class.disabled]="item.disabled"
          [class.active]="i === selected()"
          [class.no-animation]="i === selected() && placedDirectly()"
          (click)="pick(i)"
        >
          {{ item.label }}
        </button>
      </div>
    }
  `,
  styles: `
    :host { position: relative; display: flex; justify-content: center; align-items: center; }
    .slimey-item { display: flex; justify-content: center; width: 200px; }
    .slimey-item:first-of-type, .slimey-item:last-of-type { width: calc(50% - 100px); }
    .slimey-item:first-of-type { justify-content: flex-end; }
    .slimey-item:last-of-type { justify-content: flex-start; }
    .slimey-btn { position: relative; padding: 6px 16px; transition: color 0.2s; }
    .slimey-btn.active { color: white; }
    .slimey-btn.no-animation { transition: none; }
    .slimey-btn.disabled { opacity: 0.4; cursor: default; }
    .slimey-highlight { position: absolute; background: var(--secondary-accent); opacity: 0; }
  `,
})
export class SlimeySelectorComponent<T = unknown> {
  private readonly host: HTMLElement = inject(ElementRef).nativeElement;
  private readonly highlightElement = viewChild.required<ElementRef<HTMLElement>>('highlight');
  private readonly buttons = viewChildren<ElementRef<HTMLElement>>('button');
  private highlight: SlimeHighlight | undefined;
  private settled = false;
  private pending: number | undefined;

  readonly value = input<T>();
  readonly items = input.required<SlimeyItem<T>[]>();
  readonly valueChanged = output<T | null>();

  readonly selected = signal<number | undefined>(undefined);
  readonly placedDirectly = signal(false);

  constructor() {
    const destroyRef = inject(DestroyRef);
    effect(() => {
      const value = this.value();
      const index = this.items().findIndex((item) => item.value === value);
      untracked(() => {
        if (index >= 0) return this.request(index);
        this.select(undefined);
        this.valueChanged.emit(null);
      });
    });
    afterNextRender(() => {
      this.highlight = new SlimeHighlight(this.highlightElement().nativeElement);
      const timer = setTimeout(() => {
        this.settled = true;
        if (this.pending !== undefined) this.select(this.pending);
        this.pending = undefined;
      }, SETTLE_MS);
      destroyRef.onDestroy(() => clearTimeout(timer));
    });
    destroyRef.onDestroy(() => this.highlight?.cancel());
  }

  pick(index: number): void {
    const item = this.items()[index];
    if (!item || item.disabled) return;
    this.select(index);
    this.valueChanged.emit(item.value);
  }

  /** Kept until the picker has settled, so the highlight lands on laid-out buttons. */
  private request(index: number): void {
    if (this.settled) this.select(index);
    else this.pending = index;
  }

  private select(index: number | undefined): void {
    this.pending = undefined;
    this.selected.set(index);
    const highlight = this.highlight;
    if (!highlight) return;
    if (index === undefined) return highlight.hide(FADE_OUT_MS);
    const button = this.buttons()[index]?.nativeElement;
    if (!button) return;
    const picker = this.host.getBoundingClientRect();
    const rect = button.getBoundingClientRect();
    const box = { left: rect.left - picker.left, width: rect.width };
    const style = this.highlightElement().nativeElement.style;
    style.top = `${rect.top - picker.top}px`;
    style.height = `${rect.height}px`;
    style.borderRadius = `${rect.height / 2}px`;
    this.placedDirectly.set(!highlight.shown);
    if (highlight.shown) highlight.moveTo(box);
    else highlight.place(box, FADE_IN_MS);
  }
}
