import { afterRenderEffect, ChangeDetectionStrategy, Component, computed, ElementRef, inject, input, viewChild } from '@angular/core';
import QRCode from 'qrcode';

import type { DisplayWidget } from '../../config';
import type { GeneralConfig } from '../../channel/display-channel-messages';
import { AppConfigService } from '../../../shell/config';

const CODE_COLORS: Record<string, string> = {
  default: 'var(--color-external-text, currentColor)',
  primary: 'var(--color-external-primary, currentColor)',
  secondary: 'var(--color-external-secondary, currentColor)',
};

/** The code as SVG with the theme's background square and its modules in the chosen colour. */
async function qrSvg(text: string, color: string): Promise<string> {
  const svg = await QRCode.toString(text, { type: 'svg', margin: 0, color: { dark: '#000000ff', light: '#ffffffff' } });
  return svg
    .replace(/fill="#ffffff"/gi, 'fill="var(--color-external-background, #ffffff)"')
    .replace(/stroke="#000000"/gi, `stroke="${CODE_COLORS[color] ?? CODE_COLORS['default']}"`);
}

/** A QR code of a fixed text, by default the edition's live-results address. */
@Component({
  selector: 'display-app-qr-code-widget',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `<div class="qr-code" #code></div>`,
})
export class QrCodeWidgetComponent {
  readonly config = input.required<DisplayWidget>();
  private readonly code = viewChild.required<ElementRef<HTMLElement>>('code');
  private readonly liveResults = inject(AppConfigService).getLiveResultsUrl();
  private readonly content = computed(() => String(this.config().options?.['qrContent'] || this.liveResults));

  constructor() {
    afterRenderEffect(() => {
      const element = this.code().nativeElement;
      const color = String(this.config().options?.['color'] || 'default');
      // A text the encoder refuses reaches the global error handler; the code keeps its drawing.
      void qrSvg(this.content(), color).then((svg) => (element.innerHTML = svg));
    });
  }
}

/** A QR code of the tournament's public result page; nothing while there is none. */
@Component({
  selector: 'display-app-result-page-qr-code-widget',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `<div class="qr-code" #code></div>`,
})
export class ResultPageQrCodeWidgetComponent {
  readonly generalConfig = input.required<GeneralConfig>();
  readonly config = input.required<DisplayWidget>();
  private readonly code = viewChild.required<ElementRef<HTMLElement>>('code');

  constructor() {
    afterRenderEffect(() => {
      const element = this.code().nativeElement;
      const address = this.generalConfig()?.resultPageUrl;
      if (!address) {
        element.innerHTML = '';
        return;
      }
      qrSvg(address, String(this.config().options?.['color'] || 'default'))
        .then((svg) => (element.innerHTML = svg))
        .catch((error) => console.error('Error generating QR code', error));
    });
  }
}
