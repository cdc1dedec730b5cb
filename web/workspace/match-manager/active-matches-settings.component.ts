import { ChangeDetectionStrategy, Component, DestroyRef, inject, input, type OnInit } from '@angular/core';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { TranslatePipe } from '@ngx-translate/core';
import { merge } from 'rxjs';

import { CheckboxComponent } from '../../kit/forms/checkbox.component';
import { NumberSelectComponent } from '../../kit/forms/number-select.component';
import { RadioGroupComponent, type RadioOption } from '../../kit/forms/radio-group.component';
import { SelectComponent, type SelectOption } from '../../kit/forms/select.component';
import { Logger } from '../../shell/logging';
import { SnackbarService } from '../../shell/toasts/snackbar.service';
import type { ActiveMatchSize, MatchAnnouncement, TournamentId, TournamentOptions } from '../../store/records/entities';
import { injectTournaments } from '../workspace-engine';

type MatchManagerSettings = Pick<TournamentOptions, 'matchAnnouncement' | 'activeMatchSize' | 'longMatchIndicatorEnabled' | 'longMatchIndicatorThreshold'>;

/** Match announcement, card size and long-match indicator of the tournament, written on every change. */
@Component({
  selector: 'app-active-matches-settings',
  imports: [CheckboxComponent, NumberSelectComponent, RadioGroupComponent, ReactiveFormsModule, SelectComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <section class="setting">
      <h4>{{ 'TOURNAMENT-SETTINGS-MATCH_ANNOUNCEMENT' | translate }}</h4>
      <pel-radio-group class="announcement" [options]="announcementOptions" [formControl]="announcementForm" />
    </section>
    <section class="setting">
      <h4>{{ 'TOURNAMENT-SETTINGS-SIZE' | translate }}</h4>
      <pel-select class="size small" [options]="sizeOptions" [formControl]="sizeForm" />
    </section>
    <section class="setting">
      <h4>{{ 'TOURNAMENT-SETTINGS-LONG_MATCH_INDICATOR' | translate }}</h4>
      <pel-checkbox class="indicator" label="TOURNAMENT-FORM_LABEL-HIGHLIGHT_LONG_MATCHES" [formControl]="longMatchIndicatorEnabledForm" />
      <pel-number-select
        class="threshold small"
        optionLabel="TOURNAMENT-FORM_SELECT-LONG_MATCH_THRESHOLD"
        [options]="thresholdOptions"
        [formControl]="longMatchIndicatorThresholdForm"
      />
    </section>
  `,
  styles: `
    :host { display: block; padding: 0 16px; }
    .setting { padding: 16px 0; border-bottom: 2px solid var(--foreground-fg-lines); }
    .setting:last-child { border-bottom: 0; }
    h4 { margin: 0 0 8px; font-size: 14px; }
  `,
})
export class ActiveMatchesSettingsComponent implements OnInit {
  private readonly tournaments = injectTournaments();
  private readonly snackbar = inject(SnackbarService);
  private readonly destroyRef = inject(DestroyRef);
  private readonly log = Logger.get('ActiveMatchesSettingsComponent');

  readonly tournamentId = input<TournamentId>();

  readonly announcementOptions: RadioOption<MatchAnnouncement>[] = [
    { label: 'TOURNAMENT-FORM_LABEL-ANNOUNCEMENT_MANUAL', value: 'manual' },
    { label: 'TOURNAMENT-FORM_LABEL-ANNOUNCEMENT_AUTO', value: 'automatic' },
  ];
  readonly sizeOptions: SelectOption<ActiveMatchSize>[] = [
    { label: 'TOURNAMENT-FORM_SELECT_OPTION-NORMAL', value: 'normal' },
    { label: 'TOURNAMENT-FORM_SELECT_OPTION-SMALL', value: 'small' },
    { label: 'TOURNAMENT-FORM_SELECT_OPTION-TINY', value: 'tiny' },
  ];
  readonly thresholdOptions = [0, 1, 2, 3, 4, 5, 10, 15, 20];

  readonly announcementForm = new FormControl<MatchAnnouncement | null>('manual');
  readonly sizeForm = new FormControl<ActiveMatchSize | null>('normal');
  readonly longMatchIndicatorEnabledForm = new FormControl(true, { nonNullable: true });
  readonly longMatchIndicatorThresholdForm = new FormControl(0, { nonNullable: true });

  /** What is stored, as last read or written; a failed write puts the controls back to it. */
  private stored: Partial<MatchManagerSettings> = {};

  ngOnInit(): void {
    const options = this.tournaments.reader.tournamentById(this.tournamentId() ?? this.tournaments.tournamentId()).options ?? {};
    this.stored = {
      matchAnnouncement: options.matchAnnouncement,
      activeMatchSize: options.activeMatchSize,
      longMatchIndicatorEnabled: options.longMatchIndicatorEnabled ?? true,
      longMatchIndicatorThreshold: options.longMatchIndicatorThreshold ?? 0,
    };
    this.setControls(this.stored);
    const subscription = merge(
      this.announcementForm.valueChanges,
      this.sizeForm.valueChanges,
      this.longMatchIndicatorEnabledForm.valueChanges,
      this.longMatchIndicatorThresholdForm.valueChanges,
    ).subscribe(() => void this.updateTournamentSettings());
    this.destroyRef.onDestroy(() => subscription.unsubscribe());
  }

  private setControls(settings: Partial<MatchManagerSettings>): void {
    this.announcementForm.setValue(settings.matchAnnouncement ?? null, { emitEvent: false });
    this.sizeForm.setValue(settings.activeMatchSize ?? null, { emitEvent: false });
    this.longMatchIndicatorEnabledForm.setValue(settings.longMatchIndicatorEnabled ?? true, { emitEvent: false });
    this.longMatchIndicatorThresholdForm.setValue(settings.longMatchIndicatorThreshold ?? 0, { emitEvent: false });
  }

  private values(): MatchManagerSettings {
    return {
      matchAnnouncement: this.announcementForm.value ?? 'manual',
      activeMatchSize: this.sizeForm.value ?? 'normal',
      longMatchIndicatorEnabled: this.longMatchIndicatorEnabledForm.value ?? true,
      longMatchIndicatorThreshold: this.longMatchIndicatorThresholdForm.value ?? 0,
    };
  }

  /** All four values in one write; a refused write puts the controls back and says so. */
  async updateTournamentSettings(): Promise<void> {
    const settings = this.values();
    try {
      await this.tournaments.manager.updateTournamentSettings(settings);
      this.stored = settings;
    } catch (error) {
      this.log.error('Updating the match manager settings failed', error);
      this.setControls(this.stored);
      this.snackbar.errToast('TOURNAMENT-SNACKBAR-SETTINGS_SAVE_ERROR', error instanceof Error ? error.message : String(error));
    }
  }
}
