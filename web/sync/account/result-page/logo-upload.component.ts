import { ChangeDetectionStrategy, Component, inject, input, signal } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';
import { finalize } from 'rxjs';

import { ButtonComponent } from '../../../kit/buttons';
import { ImageComponent } from './image.component';
import type { ResultPageTheme, ResultPageThemeId } from './result-page-state';
import { ResultPageService } from './result-page.service';

/** One header image of the result page: delete, upload and a preview in the theme's colours. */
@Component({
  selector: 'sf-logo-upload',
  imports: [ButtonComponent, ImageComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="controls">
      <span class="label">{{ themeLabels[themeId()] | translate }}</span>
      <div class="buttons">
        <pel-button class="delete" icon="delete" label="COMMON-BTN-DELETE" [disabled]="busy()" (click)="delete()" />
        <pel-button class="upload" appearance="primary" label="COMMON-BTN-UPLOAD" [disabled]="busy()" (click)="chooser.click()" />
      </div>
      <input #chooser type="file" hidden accept=".jpg,.jpeg,.png,.svg,.webp" (change)="upload(chooser)" />
    </div>
    <div class="preview" [class.dark]="themeId() === 'dark'">
      @if (theme()?.headerImage; as headerImage) {
        <pel-image [src]="headerImage" alt="Logo" />
      } @else {
        <span class="placeholder">Logo</span>
      }
    </div>
  `,
  styleUrl: './logo-upload.component.scss',
})
export class LogoUploadComponent {
  private readonly pages = inject(ResultPageService);
  readonly theme = input<ResultPageTheme | undefined>();
  readonly themeId = input.required<ResultPageThemeId>();
  readonly busy = signal(false);
  readonly themeLabels: Record<ResultPageThemeId, string> = { light: 'COMMON-THEME-LONG-light', dark: 'COMMON-THEME-LONG-dark' };

  upload(chooser: HTMLInputElement): void {
    const file = chooser.files?.[0];
    // Cleared so that choosing the same file again is a change too.
    chooser.value = '';
    if (file) this.track(this.pages.uploadHeaderImage(file, this.themeId()));
  }

  delete(): void {
    this.track(this.pages.deleteHeaderImage(this.themeId()));
  }

  /** Failures were reported by the service's toast; the row only becomes usable again. */
  private track(call: ReturnType<ResultPageService['deleteHeaderImage']>): void {
    this.busy.set(true);
    call.pipe(finalize(() => this.busy.set(false))).subscribe({ error: () => undefined });
  }
}
