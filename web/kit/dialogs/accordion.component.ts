import { ChangeDetectionStrategy, Component, input, type OnChanges, output, signal, type SimpleChanges } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

/**
 * A section that opens and closes by its header. Starts open; a bound `open` that differs
 * toggles it and reports the new state.
 */
@Component({
  selector: 'pel-accordion',
  imports: [TranslatePipe],
  template: `
    <button type="button" class="header" (click)="toggle()">
      <span class="triangle" [class.open]="isOpen()"></span>
      {{ headline() ?? '' | translate }}
    </button>
    @if (isOpen()) {
      <ng-content />
    }
  `,
  styles: `
    .header { display: flex; align-items: center; gap: 8px; border: none; background: none; color: inherit;
      font: inherit; cursor: pointer; padding: 8px 0; }
    .triangle { width: 0; height: 0; border-style: solid; border-width: 5px 0 5px 8px;
      border-color: transparent transparent transparent currentColor; transition: transform 0.15s; }
    .triangle.open { transform: rotate(90deg); }
  `,
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class AccordionComponent implements OnChanges {
  readonly headline = input<string>();
  readonly open = input(false);

  readonly openChange = output<boolean>();

  protected readonly isOpen = signal(true);

  // Only a bound `open` reaches here, so an accordion whose host never binds it stays open.
  ngOnChanges(changes: SimpleChanges): void {
    if (changes['open'] && this.open() !== this.isOpen()) this.toggle();
  }

  protected toggle(): void {
    this.isOpen.update((open) => !open);
    this.openChange.emit(this.isOpen());
  }
}
