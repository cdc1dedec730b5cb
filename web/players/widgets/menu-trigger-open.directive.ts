import { type AfterViewInit, DestroyRef, Directive, ElementRef, inject } from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { MatMenuTrigger } from '@angular/material/menu';

/** Marks a menu trigger with the class `open` while its menu is open. */
@Directive({ selector: '[pelMenuTriggerOpen]' })
export class MenuTriggerOpenDirective implements AfterViewInit {
  private readonly trigger = inject(MatMenuTrigger, { optional: true, self: true });
  private readonly element = inject<ElementRef<HTMLElement>>(ElementRef);
  private readonly destroyRef = inject(DestroyRef);

  ngAfterViewInit(): void {
    const trigger = this.trigger;
    if (!trigger) return;
    const mark = (open: boolean) => this.element.nativeElement.classList.toggle('open', open);
    mark(trigger.menuOpen);
    trigger.menuOpened.pipe(takeUntilDestroyed(this.destroyRef)).subscribe(() => mark(true));
    trigger.menuClosed.pipe(takeUntilDestroyed(this.destroyRef)).subscribe(() => mark(false));
  }
}
