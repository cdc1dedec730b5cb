import { Directive, ElementRef, inject, input, type OnInit } from '@angular/core';

/** Forces the host's text into a palette colour; the colour is taken once, when it starts. */
@Directive({ selector: '[appHighlightFont]' })
export class HighlightFontDirective implements OnInit {
  readonly appHighlightFont = input<string>();

  private readonly host: HTMLElement = inject(ElementRef).nativeElement;

  ngOnInit(): void {
    const color = this.appHighlightFont();
    if (color) this.host.classList.add(`highlight-font-${color}`);
  }
}
