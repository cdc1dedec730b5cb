import { ChangeDetectionStrategy, Component, inject, signal } from '@angular/core';
import { NG_VALUE_ACCESSOR, type ControlValueAccessor } from '@angular/forms';
import { MatDialog } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';
import { firstValueFrom } from 'rxjs';

import type { DisplayAttachment } from '../../config';
import { MediaLibraryService } from '../../stores/media-library.service';
import { AttachmentViewerComponent } from '../../widgets/media/attachment-viewer.component';
import { MediaLibraryComponent } from './media-library.component';

/** A form field whose value is the name of one image of the media library, picked there. */
@Component({
  selector: 'display-app-image-input',
  imports: [AttachmentViewerComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  providers: [{ provide: NG_VALUE_ACCESSOR, useExisting: ImageInputComponent, multi: true }],
  template: `
    @if (shown(); as attachment) {
      <button type="button" class="image-box checkerboard" (click)="pick()">
        <display-app-attachment-viewer [attachment]="attachment" [altText]="'DISPLAY-EDITOR_LABEL-IMAGE_PREVIEW' | translate" />
      </button>
    } @else {
      <button type="button" class="image-box empty" (click)="pick()">{{ 'DISPLAY-EDITOR_BTN-SELECT_IMAGE' | translate }}</button>
    }
  `,
  styleUrl: './image-input.component.scss',
})
export class ImageInputComponent implements ControlValueAccessor {
  private readonly media = inject(MediaLibraryService);
  private readonly dialog = inject(MatDialog);
  private onChange: (value: string) => void = () => undefined;
  private onTouched: () => void = () => undefined;
  /** Looked up when the value is written; a later deletion in the library leaves it as it was. */
  protected readonly shown = signal<DisplayAttachment | undefined>(undefined);

  writeValue(name: unknown): void {
    this.shown.set(typeof name === 'string' && name ? this.media.getAttachment(name) : undefined);
  }

  registerOnChange(fn: (value: string) => void): void {
    this.onChange = fn;
  }

  registerOnTouched(fn: () => void): void {
    this.onTouched = fn;
  }

  protected async pick(): Promise<void> {
    const ref = this.dialog.open<MediaLibraryComponent, void, string>(MediaLibraryComponent, MediaLibraryComponent.dialogConfig);
    const name = await firstValueFrom(ref.afterClosed());
    this.onTouched();
    if (!name) return;
    this.writeValue(name);
    this.onChange(name);
  }
}
