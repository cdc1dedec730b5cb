import { ChangeDetectionStrategy, Component, input, linkedSignal } from '@angular/core';

import type { DisplayAttachment, DisplayTheme, DisplayWidget } from '../../config';
import { AttachmentViewerComponent } from './attachment-viewer.component';

/** The image named for the theme's background, else the widget's `url`. */
@Component({
  selector: 'display-app-image-widget',
  imports: [AttachmentViewerComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `<display-app-attachment-viewer class="image-widget" [attachment]="source()" altText="User generated image" />`,
})
export class ImageWidgetComponent {
  readonly config = input.required<Pick<DisplayWidget, 'options'>>();
  readonly theme = input<DisplayTheme>();
  readonly attachments = input<Record<string, DisplayAttachment>>({});

  /** Chosen again when the widget or the theme changes, not when only the attachments do. */
  protected readonly source = linkedSignal<{ config: Pick<DisplayWidget, 'options'>; theme: DisplayTheme | undefined }, string | DisplayAttachment | undefined>({
    source: () => ({ config: this.config(), theme: this.theme() }),
    computation: ({ config, theme }) => {
      const options = config.options ?? {};
      const name = theme?.dark === false ? options['imageDataLightBg'] : options['imageDataDarkBg'];
      const attachment = typeof name === 'string' && name ? this.attachments()[name] : undefined;
      if (attachment) return attachment;
      return typeof options['url'] === 'string' && options['url'] ? options['url'] : undefined;
    },
  });
}
