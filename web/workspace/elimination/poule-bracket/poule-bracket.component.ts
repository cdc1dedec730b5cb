import { ChangeDetectionStrategy, Component, computed, inject, input, output } from '@angular/core';
import { DomSanitizer } from '@angular/platform-browser';
import { TranslatePipe } from '@ngx-translate/core';

import type { Match } from '../../../store/records/entities';
import { EliminationTreeBoxComponent } from '../tree/elimination-tree-box.component';
import { DEFAULT_POULE_BRACKET_OPTIONS, pouleBracketLayout, type PouleBracketOptions } from './poule-bracket-layout';

/** The five-match bracket of one poule, one live box per match. */
@Component({
  selector: 'pel-poule-bracket',
  imports: [EliminationTreeBoxComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './poule-bracket.component.html',
  styleUrl: './poule-bracket.component.scss',
})
export class PouleBracketComponent {
  private readonly sanitizer = inject(DomSanitizer);

  /** The poule's rounds, each its matches in match order. */
  readonly matches = input.required<readonly (readonly Match[])[]>();
  readonly quickEntry = input(false);
  readonly options = input<PouleBracketOptions>(DEFAULT_POULE_BRACKET_OPTIONS);
  readonly matchClicked = output<string>();

  readonly layout = computed(() => pouleBracketLayout(this.matches(), this.options()));
  /** Built here from numbers only, so it can be inserted as markup. */
  readonly lines = computed(() => this.sanitizer.bypassSecurityTrustHtml(this.layout()?.svg ?? ''));
}
