import { Overlay, type OverlayRef } from '@angular/cdk/overlay';
import { ComponentPortal } from '@angular/cdk/portal';
import {
  afterNextRender,
  ChangeDetectionStrategy,
  Component,
  computed,
  DestroyRef,
  ElementRef,
  inject,
  Injector,
  input,
  linkedSignal,
  output,
  viewChild,
} from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import { ENTRY_NAME_COMPONENT } from '../../kit/atoms/atom-sources';
import type { StoredTransaction } from '../../store/transactions/transaction';
import { AppStateService } from '../clock/app-state.service';
import { TransactionTooltipComponent } from '../transaction-views/transaction-tooltip.component';
import { entryNamesOf, TIMELINE_ENTRY_NAMES, TimelineEntryNameComponent } from './timeline-entry-names';
import { buildTimelineLayout, linearPathThrough, type TimelineLayout, type TimelineNode } from './timeline-layout';

export const NODE_RADIUS = 8;
export const BRANCH_SPACING = 60;
export const NODE_SPACING = 60;
export const PADDING = 20;

/** Every stored transaction of a tournament as a graph of branches; a click selects one path from 0 to a tip. */
@Component({
  selector: 'app-transaction-timeline',
  imports: [TranslatePipe],
  templateUrl: './transaction-timeline.component.html',
  styleUrl: './transaction-timeline.component.scss',
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class TransactionTimelineComponent {
  private readonly overlay = inject(Overlay);
  private readonly machineId = inject(AppStateService).machineId;
  private readonly injector = inject(Injector);
  private readonly scroller = viewChild<ElementRef<HTMLElement>>('scroller');
  private tooltip: OverlayRef | undefined;

  readonly transactions = input.required<StoredTransaction[]>();
  readonly branchSelected = output<string[]>();

  protected readonly layout = computed(() => this.buildGraphStructure(this.transactions()));
  /** The selected path's ids; a new layout (transactions arrived) keeps those it still shows. */
  protected readonly selected = linkedSignal<TimelineLayout, ReadonlySet<string>>({
    source: this.layout,
    computation: (layout, previous) => {
      const shown = new Set(layout.nodes.map((node) => node.transaction.internalId));
      return new Set([...(previous?.value ?? [])].filter((id) => shown.has(id)));
    },
  });
  /** The card names entries from the transactions themselves: their tournament may not be open. */
  private readonly cardInjector = computed(() =>
    Injector.create({
      parent: this.injector,
      providers: [
        { provide: TIMELINE_ENTRY_NAMES, useValue: entryNamesOf(this.transactions()) },
        { provide: ENTRY_NAME_COMPONENT, useValue: TimelineEntryNameComponent },
      ],
    }),
  );
  protected readonly lines = computed(() =>
    this.layout().nodes.flatMap((node) => node.children.map((child) => ({ from: node, to: child }))),
  );
  protected readonly viewBoxText = computed(() => {
    const { minX, minY, width, height } = this.layout().viewBox;
    return `${minX} ${minY} ${width} ${height}`;
  });

  constructor() {
    afterNextRender(() => this.scrollToRight());
    inject(DestroyRef).onDestroy(() => this.hideTooltip());
  }

  buildGraphStructure(transactions: StoredTransaction[]): TimelineLayout {
    return buildTimelineLayout(transactions, this.machineId(), {
      margin: PADDING,
      branchSpacing: BRANCH_SPACING,
      nodeSpacing: NODE_SPACING,
      radius: NODE_RADIUS,
    });
  }

  protected isSelected(node: TimelineNode): boolean {
    return this.selected().has(node.transaction.internalId);
  }

  onNodeClick(event: MouseEvent, node: TimelineNode): void {
    event.stopPropagation();
    // A node before a fork has no one path: the error goes to the global handler and the selection stays.
    const path = linearPathThrough(node).map((each) => each.transaction.internalId);
    this.selected.set(new Set(path));
    this.branchSelected.emit(path);
  }

  onBackgroundClick(): void {
    this.clearSelection();
  }

  onNodeMouseEnter(event: MouseEvent, node: TimelineNode): void {
    const point = event.currentTarget as Element;
    this.showTooltip(point.querySelector('circle') ?? point, node);
  }

  onNodeMouseLeave(): void {
    this.hideTooltip();
  }

  showTooltip(anchor: Element, node: TimelineNode): void {
    this.hideTooltip();
    const positions = this.overlay
      .position()
      .flexibleConnectedTo(anchor)
      .withPositions([
        { originX: 'center', originY: 'top', overlayX: 'center', overlayY: 'bottom', offsetY: -8 },
        { originX: 'center', originY: 'bottom', overlayX: 'center', overlayY: 'top', offsetY: 8 },
        { originX: 'end', originY: 'center', overlayX: 'start', overlayY: 'center', offsetX: 8 },
        { originX: 'start', originY: 'center', overlayX: 'end', overlayY: 'center', offsetX: -8 },
      ]);
    this.tooltip = this.overlay.create({ positionStrategy: positions, scrollStrategy: this.overlay.scrollStrategies.close(), hasBackdrop: false });
    const card = this.tooltip.attach(new ComponentPortal(TransactionTooltipComponent, null, this.cardInjector()));
    card.setInput('node', node);
    card.setInput('visible', true);
  }

  hideTooltip(): void {
    this.tooltip?.dispose();
    this.tooltip = undefined;
  }

  scrollToRight(): void {
    const element = this.scroller()?.nativeElement;
    if (element) element.scrollLeft = element.scrollWidth;
  }

  private clearSelection(): void {
    this.selected.set(new Set());
    this.branchSelected.emit([]);
  }
}
