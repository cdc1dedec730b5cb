import { ChangeDetectionStrategy, Component, computed, DestroyRef, effect, inject, input, model, output, signal, untracked } from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { FormControl, FormGroup, ReactiveFormsModule, type AbstractControl, type ValidationErrors } from '@angular/forms';
import { MatDialog } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { CheckboxComponent } from '../../kit/forms/checkbox.component';
import { TextFieldComponent } from '../../kit/forms/text-field.component';
import { Logger } from '../../shell/logging';
import type { LocalDatabaseSettings } from '../../sync/user-documents/user-settings';
import { PLAYER_DB_LOADER_SERVICE, TAG_MANAGER } from '../player-db-tokens';
import { LocalDBPlayer, type PlayerRef } from '../records/local-db-player';
import { IntermediateTagManager } from '../tags/intermediate-tag-manager';
import type { Tag } from '../tags/tag';
import { TagInputComponent } from '../tags/tag-input.component';
import { StarRatingComponent } from '../widgets/star-rating.component';
import { refHeadline } from '../widgets/player-labels';
import { ExternalPlayerDetailsComponent } from './external-player-details.component';
import { LinkPlayerDialogComponent } from './link-player-dialog.component';
import { formValuesOf, playerFromForm, type PlayerFormValues } from './player-form-record';

/** The form is valid while at least one of the four names is filled in. */
export function atLeastOneNameValidator(group: AbstractControl): ValidationErrors | null {
  const value = (group as FormGroup).getRawValue() as Partial<PlayerFormValues>;
  return LocalDBPlayer.hasName(value) ? null : { noName: true };
}

/** Edits one local player: names, rating, membership, tags, comment and the links to federation records. */
@Component({
  selector: 'app-edit-player-form',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    ButtonComponent, CheckboxComponent, ExternalPlayerDetailsComponent, ReactiveFormsModule, StarRatingComponent, TagInputComponent,
    TextFieldComponent, TranslatePipe,
  ],
  styleUrl: './edit-player-form.component.scss',
  templateUrl: './edit-player-form.component.html',
})
export class EditPlayerFormComponent {
  readonly player = input<LocalDBPlayer>();
  readonly settings = input.required<LocalDatabaseSettings>();
  readonly showChineseName = input(false);
  readonly selectedTags = model<Tag[]>([]);
  readonly playerSaved = output<LocalDBPlayer>();

  private readonly log = Logger.get('EditPlayerFormComponent');
  private readonly tagManager = inject(TAG_MANAGER);
  private readonly loader = inject(PLAYER_DB_LOADER_SERVICE);
  private readonly dialog = inject(MatDialog);

  protected readonly playerForm = new FormGroup(
    {
      firstName: new FormControl('', { nonNullable: true }),
      lastName: new FormControl('', { nonNullable: true }),
      nickName: new FormControl('', { nonNullable: true }),
      chineseName: new FormControl('', { nonNullable: true }),
      rating: new FormControl(0, { nonNullable: true }),
      member: new FormControl(false, { nonNullable: true }),
      memberId: new FormControl('', { nonNullable: true }),
      comment: new FormControl('', { nonNullable: true }),
    },
    { validators: atLeastOneNameValidator },
  );
  private readonly status = signal<string | undefined>(undefined);
  readonly valid = computed(() => this.status() === 'VALID');
  protected readonly refs = signal<PlayerRef[]>([]);
  protected intermediateTagManager = new IntermediateTagManager(this.tagManager, []);
  protected readonly nameFromFederation = computed(() => this.refs().length > 0 && this.settings().useExternalDatabase);
  protected readonly refHeadline = refHeadline;

  constructor() {
    this.playerForm.statusChanges.pipe(takeUntilDestroyed(inject(DestroyRef))).subscribe((status) => this.status.set(status));
    effect(() => {
      const player = this.player();
      untracked(() => this.takePlayer(player));
    });
    effect(() => {
      const locked = this.nameFromFederation();
      for (const name of ['firstName', 'lastName'] as const) {
        const control = this.playerForm.controls[name];
        if (locked) control.disable();
        else control.enable();
      }
    });
  }

  save(): void {
    const player = this.player();
    if (!player || !this.playerForm.valid) return;
    const record = playerFromForm(player, this.playerForm.getRawValue(), { tags: this.selectedTags(), refs: this.refs() });
    this.intermediateTagManager.save();
    this.playerSaved.emit(record);
  }

  reset(): void {
    this.playerForm.reset(formValuesOf(undefined));
    this.intermediateTagManager.reset();
    this.selectedTags.set([...(this.player()?.tags ?? [])]);
  }

  selectExternalPlayer(): void {
    this.dialog
      .open(LinkPlayerDialogComponent, { width: '824px', height: '500px', panelClass: 'pel', backdropClass: 'pel' })
      .afterClosed()
      .subscribe((ref: PlayerRef | undefined) => {
        if (ref) this.linkPlayer(ref);
      });
  }

  linkPlayer(ref: PlayerRef): void {
    const player = this.player();
    if (!player) return;
    this.log.info(`linkPlayer(${player._id}, ${ref._id}, ${ref.source})`);
    this.refs.update((refs) => LocalDBPlayer.linkRef(refs, ref));
    const record = this.loader.getExternalPlayer(ref._id, ref.source);
    // A federation record may lack either name; the form's texts are never left undefined.
    if (record) this.playerForm.patchValue({ firstName: record.firstName ?? '', lastName: record.lastName ?? '' });
  }

  unlinkPlayer(ref: PlayerRef): void {
    this.log.info(`unlinkPlayer(${this.player()?._id}, ${ref._id}, ${ref.source})`);
    this.refs.update((refs) => LocalDBPlayer.unlinkRef(refs, ref));
  }

  private takePlayer(player: LocalDBPlayer | undefined): void {
    this.playerForm.reset(formValuesOf(player));
    this.selectedTags.set([...(player?.tags ?? [])]);
    this.refs.set([...(player?.refs ?? [])]);
    this.intermediateTagManager = new IntermediateTagManager(this.tagManager, player?.tags ?? []);
    this.status.set(this.playerForm.status);
  }
}
