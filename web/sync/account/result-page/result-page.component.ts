import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { takeUntilDestroyed, toSignal } from '@angular/core/rxjs-interop';
import { FormControl, FormGroup, ReactiveFormsModule } from '@angular/forms';
import { TranslatePipe } from '@ngx-translate/core';
import { map } from 'rxjs';

import { ButtonComponent } from '../../../kit/buttons';
import { FormAreaComponent, TextFieldComponent } from '../../../kit/forms';
import { AppConfigService } from '../../../shell/config';
import { Logger } from '../../../shell/logging';
import { CustomValidators } from '../validators/custom-validators';
import { normalizeSlug, SlugValidators } from '../validators/slug';
import { DuplicateSlugValidator } from './duplicate-slug.validator';
import { LogoUploadComponent } from './logo-upload.component';
import type { ResultPageState } from './result-page-state';
import { ResultPageClient } from './result-page.client';
import { ResultPageService } from './result-page.service';

/** The user's public live-results page: its slug (chosen once), its name and its header images. */
@Component({
  selector: 'app-result-page',
  imports: [ButtonComponent, FormAreaComponent, LogoUploadComponent, ReactiveFormsModule, TextFieldComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './result-page.component.html',
  styleUrl: './result-page.component.scss',
})
export class ResultsPageComponent {
  private readonly log = Logger.get('ResultsPageComponent');
  private readonly pages = inject(ResultPageService);
  readonly liveResultsUrl = inject(AppConfigService).getLiveResultsUrl();

  readonly websiteNameForm = new FormGroup({
    url: new FormControl('', {
      nonNullable: true,
      validators: [CustomValidators.required, SlugValidators.minLength(3), SlugValidators.validCharacters],
      asyncValidators: DuplicateSlugValidator.createValidator(inject(ResultPageClient)),
    }),
    name: new FormControl('', { nonNullable: true, validators: [CustomValidators.required, CustomValidators.minLength(1)] }),
  });
  readonly state = toSignal(this.pages.state$);
  private readonly formStatus = signal(0);
  private readonly typedSlug = toSignal(this.websiteNameForm.controls.url.valueChanges.pipe(map(normalizeSlug)), { initialValue: '' });
  /** The slug the page will have, as the preview shows it. */
  readonly previewSlug = computed(() => this.typedSlug());
  readonly saveDisabled = computed(() => {
    this.formStatus();
    const { url, name } = this.websiteNameForm.controls;
    const slugUsable = url.disabled || url.valid;
    return !this.state()?.loaded || !name.valid || !slugUsable;
  });

  constructor() {
    this.websiteNameForm.statusChanges.pipe(takeUntilDestroyed()).subscribe(() => this.formStatus.update((count) => count + 1));
    this.pages.state$.pipe(takeUntilDestroyed()).subscribe((state) => this.follow(state));
  }

  save(): void {
    const create = !this.state()?._id;
    this.log.debug(create ? 'save(): create' : 'save(): update');
    const { url, name } = this.websiteNameForm.getRawValue();
    this.websiteNameForm.disable();
    if (create) {
      this.pages.create(url, name).subscribe({ error: () => this.websiteNameForm.enable() });
    } else {
      this.pages.update(name).subscribe({ error: () => this.websiteNameForm.controls.name.enable() });
    }
  }

  private follow(state: ResultPageState): void {
    const { url, name } = this.websiteNameForm.controls;
    if (!state.loaded) {
      this.websiteNameForm.reset({ url: '', name: '' });
      this.websiteNameForm.disable();
    } else if (state._id) {
      name.setValue(state.name);
      url.disable();
      name.enable();
    } else {
      this.websiteNameForm.setValue({ url: state.slug, name: state.name });
      this.websiteNameForm.enable();
    }
    this.formStatus.update((count) => count + 1);
  }
}
