import { ChangeDetectionStrategy, Component, computed, DestroyRef, inject, input, OnInit, signal } from '@angular/core';
import { ReactiveFormsModule } from '@angular/forms';
import { TranslatePipe } from '@ngx-translate/core';
import { startWith } from 'rxjs';

import { CardComponent } from '../../kit/dialogs';
import { FormRowComponent, NumberSelectComponent } from '../../kit/forms';
import { InfoBoxComponent } from '../info-box.component';
import type { EliminationTreesForm } from './elimination-trees-form';
import type { RangeCheck } from './tree-ranges';
import { TreeConfigFormComponent } from './tree-config-form.component';

/** The trees of one discipline, with what their ranges leave out. */
@Component({
  selector: 'app-create-trees-form',
  imports: [CardComponent, FormRowComponent, InfoBoxComponent, NumberSelectComponent, ReactiveFormsModule, TranslatePipe, TreeConfigFormComponent],
  changeDetection: ChangeDetectionStrategy.Default,
  template: `
    <h3>
      @if (sharedPreliminary()) {
        [{{ form().discipline.shortName }}] {{ form().discipline.name }}
      } @else {
        {{ 'TOURNAMENT_SETUP-HEADER-ELIMINATION_SETTINGS' | translate }}
      }
    </h3>
    <pel-card>
      <pel-form-row label="TOURNAMENT_SETUP-FORM_HEADLINE-NUM_ELIMINATIONS">
        <pel-number-select
          data-test="num-trees"
          [formControl]="form().numberOfTrees"
          optionLabel="TOURNAMENT_SETUP-SELECT_OPTION-NUM_TREES"
          [min]="1"
          [max]="maxNumTrees()"
        />
      </pel-form-row>
      @for (tree of form().trees.controls; track tree) {
        <app-tree-config-form [form]="tree" [numEntries]="form().numEntries" [singlePlayer]="singlePlayer()" />
      }
      @for (problem of problems(); track $index) {
        <pel-info-box class="range-warning" type="warn" [message]="problem.key" [params]="problem.params" />
      }
    </pel-card>
  `,
  styles: `
    :host { display: block; }
    .range-warning { margin-top: 12px; }
  `,
})
export class CreateTreesFormComponent implements OnInit {
  readonly form = input.required<EliminationTreesForm>();
  readonly singlePlayer = input.required<boolean>();
  readonly sharedPreliminary = input.required<boolean>();
  readonly maxNumTrees = input.required<number>();
  private readonly check = signal<RangeCheck>({ emptyTrees: [] });
  private readonly destroyRef = inject(DestroyRef);

  readonly problems = computed(() => {
    const check = this.check();
    const names = this.form().treeValues();
    return [
      ...check.emptyTrees.map((index) => ({ key: 'TOURNAMENT_SETUP-WARNING-EMPTY_TREE', params: { name: names[index]?.name ?? '' } })),
      ...(check.leftOut ? [{ key: 'TOURNAMENT_SETUP-WARNING-PLACES_LEFT_OUT', params: { from: check.leftOut.fromPlace, to: check.leftOut.toPlace } }] : []),
    ];
  });

  ngOnInit(): void {
    const subscription = this.form()
      .updateTrigger$.pipe(startWith(null))
      .subscribe(() => this.check.set(this.form().rangeCheck()));
    this.destroyRef.onDestroy(() => subscription.unsubscribe());
  }
}
