import { ChangeDetectionStrategy, Component, effect, inject, untracked } from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { FormControl, FormGroup, ReactiveFormsModule } from '@angular/forms';
import { Router } from '@angular/router';
import { TranslatePipe } from '@ngx-translate/core';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { CheckboxComponent } from '../../kit/forms/checkbox.component';
import { FormAreaComponent } from '../../kit/forms/form-area.component';
import { HeaderActionsComponent, HeaderComponent } from '../../kit/widgets/header.component';
import { Logger } from '../../shell/logging';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import type { LocalDatabaseSettings } from '../../sync/user-documents/user-settings';

/** Sets the local player database up: linking with federation records, rating and membership. */
@Component({
  selector: 'app-settings',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ButtonComponent, CheckboxComponent, FormAreaComponent, HeaderActionsComponent, HeaderComponent, ReactiveFormsModule, TranslatePipe],
  styleUrl: './player-db-settings.component.scss',
  templateUrl: './player-db-settings.component.html',
})
export class PlayerDbSettingsComponent {
  private readonly log = Logger.get('PlayerDbSettingsComponent');
  private readonly settings = inject(USER_SETTINGS_SERVICE);
  private readonly router = inject(Router);
  protected readonly playerDBSettingsForm = new FormGroup({
    useExternalDatabase: new FormControl(false, { nonNullable: true }),
    usePlayerRating: new FormControl(false, { nonNullable: true }),
    useMemberStatus: new FormControl(false, { nonNullable: true }),
    useMemberId: new FormControl(false, { nonNullable: true }),
  });

  constructor() {
    const { useMemberStatus, useMemberId } = this.playerDBSettingsForm.controls;
    useMemberId.disable();
    useMemberStatus.valueChanges.pipe(takeUntilDestroyed()).subscribe((on) => (on ? useMemberId.enable() : useMemberId.disable()));
    effect(() => {
      const stored = this.settings.localPlayerDBSettings();
      untracked(() =>
        this.playerDBSettingsForm.setValue({
          useExternalDatabase: !!stored?.useExternalDatabase,
          usePlayerRating: !!stored?.usePlayerRating,
          useMemberStatus: !!stored?.useMemberStatus,
          useMemberId: !!stored?.useMemberId,
        }),
      );
    });
  }

  protected async onSaveClick(): Promise<void> {
    this.log.info('onSaveClick()');
    const values = this.playerDBSettingsForm.getRawValue();
    // The whole record is replaced: a stored column choice is dropped, so every available column shows again.
    const localDatabaseSettings = { ...values, useMemberId: values.useMemberStatus && values.useMemberId } as LocalDatabaseSettings;
    try {
      await this.settings.saveLocalPlayerDBSettings(localDatabaseSettings);
      // The searches read the enabled databases; the local players belong to them once they exist.
      const enabled = this.settings.enabledPlayerDBs();
      if (!enabled.includes('local')) await this.settings.setEnabledPlayerDBs(['local', ...enabled]);
      this.log.info('Saved settings');
      await this.router.navigate(['/player-db']);
    } catch (error) {
      this.log.error('Error saving settings', error);
    }
  }
}
