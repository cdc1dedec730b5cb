import { Directive, ElementRef, inject, output, type OnDestroy, type OnInit } from '@angular/core';

/** Reports whenever the element that contains the host comes into view. */
@Directive({ selector: '[pelIsVisible]' })
export class IsVisibleDirective implements OnInit, OnDestroy {
  readonly isVisible = output<void>();
  private readonly host = inject(ElementRef<HTMLElement>);
  private observer: IntersectionObserver | undefined;

  ngOnInit(): void {
    const target = (this.host.nativeElement as HTMLElement).parentElement;
    if (!target || typeof IntersectionObserver === 'undefined') return;
    this.observer = new IntersectionObserver((entries) => {
      if (entries.some((entry) => entry.isIntersecting)) this.isVisible.emit();
    });
    this.observer.observe(target);
  }

  ngOnDestroy(): void {
    this.observer?.disconnect();
  }
}
