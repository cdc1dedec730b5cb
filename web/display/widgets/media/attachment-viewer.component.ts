import { ChangeDetectionStrategy, Component, computed, DestroyRef, inject, input } from '@angular/core';
import { DomSanitizer, type SafeUrl } from '@angular/platform-browser';

import type { DisplayAttachment } from '../../config';

export type ViewerAttachment = string | DisplayAttachment | { content_type: string; data: Blob };

/** The image address of an attachment: a text as it is, base64 data as a `data:` address. */
export function attachmentAddress(attachment: string | DisplayAttachment): string {
  if (typeof attachment === 'string') return attachment;
  return attachment.data.startsWith('data:') ? attachment.data : `data:${attachment.content_type};base64,${attachment.data}`;
}

/** One image from the media library, scaled to fit its box. */
@Component({
  selector: 'display-app-attachment-viewer',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @if (source(); as src) {
      <img [src]="src" [alt]="altText()" />
    }
  `,
})
export class AttachmentViewerComponent {
  readonly attachment = input.required<ViewerAttachment | undefined>();
  readonly altText = input('Image');

  private readonly sanitizer = inject(DomSanitizer);
  private objectUrl: string | undefined;

  protected readonly source = computed((): SafeUrl | string | undefined => {
    this.release();
    const attachment = this.attachment();
    if (!attachment) return undefined;
    if (typeof attachment !== 'string' && attachment.data instanceof Blob) {
      this.objectUrl = URL.createObjectURL(attachment.data);
      return this.sanitizer.bypassSecurityTrustUrl(this.objectUrl);
    }
    const address = attachmentAddress(attachment as string | DisplayAttachment);
    // Image data from the display configuration; other addresses go through Angular's URL check.
    return address.startsWith('data:image/') ? this.sanitizer.bypassSecurityTrustUrl(address) : address;
  });

  constructor() {
    inject(DestroyRef).onDestroy(() => this.release());
  }

  private release(): void {
    if (this.objectUrl) URL.revokeObjectURL(this.objectUrl);
    this.objectUrl = undefined;
  }
}
