import { ElementRef, inject, signal } from '@angular/core';

/** The menu of a split button is exactly as wide as the whole button; measured when it opens. */
export class DropdownMenuWidth {
  private readonly host: HTMLElement = inject(ElementRef).nativeElement;
  readonly width = signal(0);

  measure(): void {
    this.width.set(this.host.getBoundingClientRect().width);
  }
}
