import { ChangeDetectionStrategy, Component, signal } from '@angular/core';

import { DecisionSelectComponent } from '../forms/decision-select.component';
import { DecisionSelectItemComponent } from '../forms/decision-select-item.component';

/** The hidden demonstration page of the kit: one decision select and the value it chose. */
@Component({
  selector: 'sf-pel-components',
  imports: [DecisionSelectComponent, DecisionSelectItemComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-decision-select class="demo-select" [value]="choice()" (valueChange)="choice.set($event)">
      <pel-decision-select-item
        image="img/icons/rounds-delete.svg"
        value="delete"
        title="Runden löschen"
        description="Ungleiche Anzahl an Matches"
      />
      <pel-decision-select-item
        image="img/icons/match-uneven.svg"
        value="export"
        title="Runden löschen"
        description="Ungleiche Anzahl an Matches"
      />
    </pel-decision-select>
    <p class="choice">{{ choice() }}</p>
  `,
  styles: `
    :host {
      display: flex;
      flex-direction: column;
      align-items: center;
      justify-content: center;
      gap: 24px;
      min-height: 100vh;
      background: var(--background-bg-default);
    }
    .demo-select { width: 792px; }
    pel-decision-select-item { flex: 1 1 0; }
    .choice { margin: 0; min-height: 1.5em; }
  `,
})
export class PelComponentsComponent {
  protected readonly choice = signal<string | undefined>(undefined);
}
