import { ChangeDetectionStrategy, Component, DestroyRef, inject, input, OnInit, signal } from '@angular/core';
import { MatDialog } from '@angular/material/dialog';
import { TranslatePipe, TranslateService } from '@ngx-translate/core';
import { debounceTime, merge, startWith } from 'rxjs';

import { IconComponent } from '../../kit/buttons';
import { AppConfigService } from '../../shell/config';
import { MatchSettingsDialogComponent, type MatchSettingsDialogData } from './match-settings-dialog.component';
import type { EncounterValue, MatchSettingsForm } from './match-settings-form';

/** The match settings of a new stage or tree in one line; a click edits them in a dialog. */
@Component({
  selector: 'app-match-settings-summary',
  imports: [IconComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-icon icon="settings" />
    <div>
      <div class="headline">{{ 'TOURNAMENT_SETUP-FORM_SETTINGS_SUMMARY-HEADLINE' | translate }}</div>
      <div class="summary">{{ summary() }}</div>
    </div>
  `,
  styles: `
    :host { display: flex; gap: 12px; align-items: center; padding: 8px; border-radius: 8px; cursor: pointer; }
    :host:hover { background: var(--secondary-light-background); }
    .headline { font-weight: 500; }
    .summary { color: var(--muted-foreground); }
  `,
  host: { '(click)': 'openDialog()' },
})
export class MatchSettingsSummaryComponent implements OnInit {
  readonly form = input.required<MatchSettingsForm>();
  readonly dialogTitle = input.required<string>();
  readonly summary = signal('');

  private readonly dialog = inject(MatDialog);
  private readonly translate = inject(TranslateService);
  private readonly hideSets = !!inject(AppConfigService).getFeatureFlags().hideSets;
  private readonly destroyRef = inject(DestroyRef);

  ngOnInit(): void {
    const form = this.form();
    const subscription = merge(form.controls.matchConfigurations.valueChanges, form.controls.hasMatchConfiguration.valueChanges, form.controls.numEncounters.valueChanges)
      .pipe(debounceTime(10), startWith(null))
      .subscribe(() => this.summary.set(this.generateSummary()));
    this.destroyRef.onDestroy(() => subscription.unsubscribe());
  }

  generateSummary(): string {
    const form = this.form().getRawValue();
    const first = (form.matchConfigurations as EncounterValue[])[0];
    const parts = [
      first?.quickEntry
        ? this.translate.instant('TOURNAMENT_SETUP-FORM_SETTINGS_SUMMARY-QUICK_ENTRY')
        : this.translate.instant('TOURNAMENT_SETUP-FORM_SETTINGS_SUMMARY-GOALS_TO_WIN', { number: first?.numPoints }),
    ];
    if (!this.hideSets) parts.push(this.translate.instant('TOURNAMENT_SETUP-FORM_SETTINGS_SUMMARY-WINNING_SETS', { number: first?.numSets }));
    parts.push(this.translate.instant('TOURNAMENT_SETUP-FORM_SETTINGS_SUMMARY-ENCOUNTER', { number: form.hasMatchConfiguration ? form.numEncounters : 1 }));
    return parts.join(' - ');
  }

  openDialog(): void {
    const data: MatchSettingsDialogData = { form: this.form(), title: this.dialogTitle() };
    this.dialog.open(MatchSettingsDialogComponent, { data, panelClass: 'pel', backdropClass: 'pel' });
  }
}
