import { DOCUMENT } from '@angular/common';
import { DestroyRef, Directive, ElementRef, inject, output } from '@angular/core';

/** Reports clicks anywhere in the document outside the host. */
@Directive({ selector: '[pelClickOutside]' })
export class ClickOutsideDirective {
  readonly pelClickOutside = output<MouseEvent>();

  private readonly host: HTMLElement = inject(ElementRef).nativeElement;

  constructor() {
    const document = inject(DOCUMENT);
    const onClick = (event: MouseEvent) => this.handle(event);
    document.addEventListener('click', onClick);
    inject(DestroyRef).onDestroy(() => document.removeEventListener('click', onClick));
  }

  private handle(event: MouseEvent): void {
    const target = event.target;
    // Targets inside vector graphics are not HTML elements and are never taken for outside.
    if (!(target instanceof HTMLElement)) return;
    if (this.host.contains(target)) return;
    this.pelClickOutside.emit(event);
  }
}
