import { ChangeDetectionStrategy, Component, computed, inject } from '@angular/core';
import { MatButtonModule } from '@angular/material/button';
import { MatDialogRef, type MatDialogConfig } from '@angular/material/dialog';
import { MatIconModule } from '@angular/material/icon';
import { TranslatePipe } from '@ngx-translate/core';

import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, DIALOG_FRAME } from '../../../kit/dialogs';
import { MediaLibraryService } from '../../stores/media-library.service';
import { AttachmentViewerComponent } from '../../widgets/media/attachment-viewer.component';

/** The images of the configuration: pick one by clicking it, add new ones, delete others at once. */
@Component({
  selector: 'display-app-media-library',
  imports: [AttachmentViewerComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, MatButtonModule, MatIconModule, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-dialog>
      <pel-dialog-header title="DISPLAY-EDITOR_HEADLINE-MEDIA_LIBRARY" (close)="ref.close()" />
      <pel-dialog-content>
        <div class="tiles">
          @for (entry of entries(); track entry[0]) {
            <div class="tile" (click)="ref.close(entry[0])" [attr.data-image]="entry[0]">
              <div class="preview">
                <display-app-attachment-viewer [attachment]="entry[1]" [altText]="entry[0]" />
              </div>
              <div class="name">{{ entry[0] }}</div>
              <button type="button" class="delete" [attr.aria-label]="'DISPLAY-EDITOR_LABEL-DELETE_IMAGE' | translate" (click)="remove($event, entry[0])">
                <mat-icon>delete</mat-icon>
              </button>
            </div>
          }
        </div>
      </pel-dialog-content>
      <pel-dialog-actions>
        <button mat-button type="button" (click)="chooseFiles()" data-test="upload-image">{{ 'DISPLAY-EDITOR_BTN-UPLOAD_IMAGE' | translate }}</button>
        <button mat-button type="button" (click)="ref.close()">{{ 'COMMON-BTN-CANCEL' | translate }}</button>
      </pel-dialog-actions>
    </pel-dialog>
  `,
  styleUrl: './media-library.component.scss',
})
export class MediaLibraryComponent {
  static readonly dialogConfig: MatDialogConfig = { ...DIALOG_FRAME, width: '80vw', height: '80vh', maxWidth: '80vw' };

  protected readonly ref = inject<MatDialogRef<MediaLibraryComponent, string>>(MatDialogRef);
  private readonly media = inject(MediaLibraryService);
  private readonly attachments = this.media.getAttachments();
  protected readonly entries = computed(() => Object.entries(this.attachments()));

  protected remove(event: Event, name: string): void {
    event.stopPropagation();
    this.media.deleteAttachment(name);
  }

  /** Every chosen image is added; one that cannot be read is left out. */
  protected chooseFiles(): void {
    const chooser = document.createElement('input');
    chooser.type = 'file';
    chooser.accept = 'image/*';
    chooser.multiple = true;
    chooser.addEventListener('change', () => void this.addFiles(Array.from(chooser.files ?? [])));
    chooser.click();
  }

  async addFiles(files: File[]): Promise<void> {
    for (const file of files) await this.media.addAttachment(file);
  }
}
