import { ChangeDetectionStrategy, Component, ElementRef, input, viewChild } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

/** A framed card with an optional headline; with the host class `scroll` its body scrolls inside. */
@Component({
  selector: 'pel-card',
  imports: [TranslatePipe],
  template: `
    @if (headline(); as headline) {
      <header>
        <h2>{{ headline | translate }}</h2>
        <ng-content select=".pel-card-header-extra" />
      </header>
    }
    <div #container class="container"><ng-content /></div>
  `,
  styles: `
    :host { display: flex; flex-direction: column; border: 1px solid var(--mat-sys-outline-variant); border-radius: 8px;
      background: var(--mat-sys-surface); }
    header { display: flex; align-items: center; gap: 8px; padding: 16px 16px 0; }
    h2 { margin: 0; flex: 1; font-size: 18px; }
    .container { padding: 16px; }
    :host(.scroll) { min-height: 0; }
    :host(.scroll) .container { overflow: auto; flex: 1 1 auto; }
  `,
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class CardComponent {
  readonly headline = input<string>();

  private readonly container = viewChild.required<ElementRef<HTMLElement>>('container');

  scrollToBottom(): void {
    const element = this.container().nativeElement;
    element.scrollTop = element.scrollHeight;
  }
}
