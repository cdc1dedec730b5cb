import { Injectable, signal, type Signal } from '@angular/core';

import { DEFAULT_DISPLAY_ATTACHMENTS, type DisplayAttachment } from '../config';

export type DisplayAttachments = Record<string, DisplayAttachment>;

/** The images of the display configuration; the built-in ones until a configuration arrives. */
@Injectable({ providedIn: 'root' })
export class MediaLibraryService {
  private readonly attachments = signal<DisplayAttachments>({ ...DEFAULT_DISPLAY_ATTACHMENTS });

  init(attachments: DisplayAttachments): void {
    this.attachments.set({ ...attachments });
  }

  getAttachments(): Signal<DisplayAttachments> {
    return this.attachments.asReadonly();
  }

  getAttachment(name: string): DisplayAttachment | undefined {
    return this.attachments()[name];
  }

  /** Stored under the file's name once it is read; a file of the same name is replaced. */
  addAttachment(file: File): Promise<void> {
    return new Promise((resolve) => {
      const reader = new FileReader();
      reader.onload = () => {
        const address = String(reader.result);
        const data = address.slice(address.indexOf(',') + 1);
        this.attachments.update((all) => ({ ...all, [file.name]: { content_type: file.type, data } }));
        resolve();
      };
      // A file that cannot be read is not added.
      reader.onerror = () => resolve();
      reader.readAsDataURL(file);
    });
  }

  deleteAttachment(name: string): void {
    this.attachments.update(({ [name]: _removed, ...rest }) => rest);
  }
}
