import { DestroyRef, inject, Injectable, signal } from '@angular/core';
import { DOCUMENT } from '@angular/common';

import { Logger } from '../../shell/logging';

/** The vendor-prefixed fullscreen members some web views still have instead of the standard ones. */
interface PrefixedDocument {
  webkitFullscreenElement?: Element | null;
  webkitExitFullscreen?: () => Promise<void> | void;
}
interface PrefixedElement {
  webkitRequestFullscreen?: () => Promise<void> | void;
}

/** The one owner of the web view's fullscreen mode. */
@Injectable({ providedIn: 'root' })
export class BrowserFullscreenService {
  private readonly document = inject(DOCUMENT);
  private readonly log = Logger.get('BrowserFullscreenService');
  readonly isFullscreen = signal(false);

  constructor() {
    const update = () => this.isFullscreen.set(this.fullscreenElement() !== null);
    this.document.addEventListener('fullscreenchange', update);
    this.document.addEventListener('webkitfullscreenchange', update);
    inject(DestroyRef).onDestroy(() => {
      this.document.removeEventListener('fullscreenchange', update);
      this.document.removeEventListener('webkitfullscreenchange', update);
    });
    update();
  }

  async toggle(): Promise<void> {
    if (this.fullscreenElement()) await this.exitIfActive();
    else await this.enter();
  }

  async enter(): Promise<void> {
    const root = this.document.documentElement as HTMLElement & PrefixedElement;
    try {
      if (root.requestFullscreen) await root.requestFullscreen();
      else await root.webkitRequestFullscreen?.();
    } catch (error) {
      this.log.error('Error entering fullscreen', error);
    }
  }

  async exitIfActive(): Promise<void> {
    if (!this.fullscreenElement()) return;
    const doc = this.document as Document & PrefixedDocument;
    try {
      if (doc.exitFullscreen) await doc.exitFullscreen();
      else await doc.webkitExitFullscreen?.();
    } catch (error) {
      this.log.error('Error exiting fullscreen', error);
    }
  }

  private fullscreenElement(): Element | null {
    const doc = this.document as Document & PrefixedDocument;
    return doc.fullscreenElement ?? doc.webkitFullscreenElement ?? null;
  }
}
