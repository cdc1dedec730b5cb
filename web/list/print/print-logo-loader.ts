import { Injectable, inject } from '@angular/core';

import { AppConfigService } from '../../shell/config';
import type { PrintLogo } from './print-model';

const LOGO_WIDTH = 100;

function bytesToBase64(bytes: Uint8Array): string {
  let binary = '';
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return btoa(binary);
}

/** The edition's large logo for the printed documents; a logo that cannot be had is left out. */
@Injectable({ providedIn: 'root' })
export class PrintLogoLoader {
  private readonly config = inject(AppConfigService);

  async loadLogoLargeForPdf(): Promise<PrintLogo | undefined> {
    try {
      const url = this.logoUrl();
      const response = await fetch(url);
      if (!response.ok) return undefined;
      const type = response.headers.get('content-type') ?? '';
      const bytes = new Uint8Array(await response.arrayBuffer());
      if (url.toLowerCase().includes('.svg') || type.includes('svg'))
        return { width: LOGO_WIDTH, svg: new TextDecoder().decode(bytes) };
      return { width: LOGO_WIDTH, image: `data:${type || 'image/png'};base64,${bytesToBase64(bytes)}` };
    } catch {
      return undefined;
    }
  }

  private logoUrl(): string {
    const address = this.config.getImageUrl('logoLarge', false);
    if (/^https?:\/\//i.test(address)) return address;
    return `/${address.replace(/^\//, '')}`;
  }
}
