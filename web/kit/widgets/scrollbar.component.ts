import { afterNextRender, ChangeDetectionStrategy, Component, DestroyRef, ElementRef, inject, input } from '@angular/core';
import SimpleBar from 'simplebar';

type SimpleBarOptions = ConstructorParameters<typeof SimpleBar>[1];

/** A custom scroll area over the projected content. */
@Component({
  selector: 'pel-scrollbar',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { class: 'pel-scrollbar' },
  template: `<ng-content />`,
  styles: `:host { display: block; height: 100%; }`,
})
export class ScrollbarComponent {
  readonly options = input<SimpleBarOptions>({});
  private scrollArea: SimpleBar | undefined;

  constructor() {
    const element: HTMLElement = inject(ElementRef).nativeElement;
    afterNextRender(() => (this.scrollArea = new SimpleBar(element, this.options())));
    inject(DestroyRef).onDestroy(() => this.scrollArea?.unMount());
  }
}
