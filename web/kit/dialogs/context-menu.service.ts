import { type GlobalPositionStrategy, Overlay, type OverlayRef } from '@angular/cdk/overlay';
import { ComponentPortal } from '@angular/cdk/portal';
import { DOCUMENT } from '@angular/common';
import { afterNextRender, inject, Injectable, InjectionToken, Injector, type Type } from '@angular/core';

/** The `data` of the open options, for the component a context menu shows. */
export const PEL_CONTEXT_MENU_DATA = new InjectionToken<unknown>('PEL_CONTEXT_MENU_DATA');

export interface ContextMenuOptions<T = unknown> {
  /** Viewport pixels of the menu's top start corner. */
  position: { x: number; y: number };
  component?: Type<T>;
  data?: unknown;
  panelClass?: string | string[];
  closeOnBackdropClick?: boolean;
}

/** Presses inside these do not count as outside the menu (menus and the colour selector). */
const INSIDE_MENU = '.pel-menu, .pel-menu-no-style';
const VIEWPORT_MARGIN = 8;

/** Start of a box of `size` at `start`, moved so it keeps the margin from both viewport edges. */
function clampIntoView(start: number, size: number, viewport: number): number {
  return Math.max(VIEWPORT_MARGIN, Math.min(start, viewport - VIEWPORT_MARGIN - size));
}

/** Opens any component as a menu at a pointer position; at most one menu exists at a time. */
@Injectable({ providedIn: 'root' })
export class ContextMenuService {
  private readonly overlay = inject(Overlay);
  private readonly injector = inject(Injector);
  private readonly document = inject(DOCUMENT);
  private overlayRef?: OverlayRef;
  private stopListening?: () => void;

  get isOpen(): boolean {
    return this.overlayRef !== undefined;
  }

  /** The created component instance, or none when no component was given. */
  open<T>(options: ContextMenuOptions<T>): T | undefined {
    this.close();
    const overlayRef = this.createOverlay(options);
    this.overlayRef = overlayRef;
    overlayRef.detachments().subscribe(() => this.forget(overlayRef));
    if (options.closeOnBackdropClick !== false) this.closeOnOutsidePress();
    if (!options.component) return undefined;
    const injector = Injector.create({
      providers: [{ provide: PEL_CONTEXT_MENU_DATA, useValue: options.data }],
      parent: this.injector,
    });
    return overlayRef.attach(new ComponentPortal(options.component, null, injector)).instance;
  }

  /** Opens at the event's viewport coordinates; the event goes no further. */
  openFromEvent<T>(event: MouseEvent, options: Omit<ContextMenuOptions<T>, 'position'>): T | undefined {
    event.preventDefault();
    event.stopPropagation();
    return this.open({ ...options, position: { x: event.clientX, y: event.clientY } });
  }

  close(): void {
    this.stopListening?.();
    this.stopListening = undefined;
    const overlayRef = this.overlayRef;
    this.overlayRef = undefined;
    overlayRef?.dispose();
  }

  private createOverlay(options: ContextMenuOptions<unknown>): OverlayRef {
    const { x, y } = options.position;
    const positionStrategy = this.overlay.position().global().left(`${x}px`).top(`${y}px`);
    const extra = options.panelClass ?? [];
    const overlayRef = this.overlay.create({
      positionStrategy,
      scrollStrategy: this.overlay.scrollStrategies.close(),
      hasBackdrop: true,
      backdropClass: 'cdk-overlay-transparent-backdrop',
      panelClass: ['pel', ...(Array.isArray(extra) ? extra : [extra])],
    });
    // The menu's size is known once it has rendered; then it is moved back into the viewport.
    afterNextRender(() => this.keepInViewport(overlayRef, positionStrategy, options.position), {
      injector: this.injector,
    });
    return overlayRef;
  }

  private keepInViewport(overlayRef: OverlayRef, strategy: GlobalPositionStrategy, point: { x: number; y: number }) {
    if (this.overlayRef !== overlayRef) return;
    const { width, height } = overlayRef.overlayElement.getBoundingClientRect();
    const view = this.document.defaultView;
    const left = clampIntoView(point.x, width, view?.innerWidth ?? 0);
    const top = clampIntoView(point.y, height, view?.innerHeight ?? 0);
    strategy.left(`${left}px`).top(`${top}px`);
    overlayRef.updatePosition();
  }

  private closeOnOutsidePress(): void {
    const onPress = (event: Event) => {
      const target = event.target;
      if (target instanceof Element && target.closest(INSIDE_MENU)) return;
      this.close();
    };
    this.document.addEventListener('mousedown', onPress, true);
    this.document.addEventListener('contextmenu', onPress, true);
    this.stopListening = () => {
      this.document.removeEventListener('mousedown', onPress, true);
      this.document.removeEventListener('contextmenu', onPress, true);
    };
  }

  /** The overlay went away by itself (the page scrolled): drop it and its listener. */
  private forget(overlayRef: OverlayRef): void {
    if (this.overlayRef === overlayRef) this.close();
  }
}
