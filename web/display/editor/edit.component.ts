import { ChangeDetectionStrategy, Component, DestroyRef, inject, viewChild } from '@angular/core';
import { takeUntilDestroyed, toSignal } from '@angular/core/rxjs-interop';
import { MatDialog } from '@angular/material/dialog';
import { firstValueFrom } from 'rxjs';

import { BroadcastChannelAdapter } from '../channel/broadcast-channel-adapter';
import { SyncApiService } from '../channel/sync-api.service';
import type { DisplayScreen } from '../config';
import { Logger } from '../../shell/logging';
import { MediaLibraryService } from '../stores/media-library.service';
import { ScreenConfigService } from '../stores/screen-config.service';
import { ThemeConfigService } from '../stores/theme-config.service';
import { SaveScreenDialogComponent, type SaveScreenResult } from './save-screen-dialog.component';
import { ScreenEditorComponent } from './screen-editor.component';
import type { ScreenSavedEvent } from './screen-editor.types';

/** The id an editor gives the configuration it sends; the main window stores it as the user's copy. */
export const EDITOR_CONFIG_ID = 'display-config';

/**
 * The screen editor against the main window: the user's configuration and the live tournament
 * arrive over the display channel, and every save goes back there to reach every open display.
 */
@Component({
  selector: 'display-app-edit',
  imports: [ScreenEditorComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <display-app-screen-editor
      [screens]="screens()"
      [themes]="themes()"
      [attachments]="attachments()"
      (saveScreens)="onSave($event)"
      (resetTheme)="onResetTheme($event)"
      (themeChanged)="onThemeChanged($event)"
    />
  `,
  styles: `:host { display: block; position: fixed; inset: 0; overflow: auto; }`,
})
export class EditComponent {
  private readonly log = Logger.get('EditComponent');
  private readonly sync = inject(SyncApiService);
  private readonly screenStore = inject(ScreenConfigService);
  private readonly themeStore = inject(ThemeConfigService);
  private readonly media = inject(MediaLibraryService);
  private readonly dialog = inject(MatDialog);

  protected readonly screens = toSignal(this.screenStore.screens$);
  protected readonly themes = toSignal(this.themeStore.themes$);
  /** The media library's images, so that the preview draws image widgets as the displays do. */
  protected readonly attachments = this.media.getAttachments();

  private readonly editor = viewChild(ScreenEditorComponent);

  constructor() {
    const channel = inject(BroadcastChannelAdapter);
    this.sync.passiveInit(channel);
    channel.onDisplayConfigRefused.pipe(takeUntilDestroyed()).subscribe((reason) => this.editor()?.showRefusal('DISPLAY-EDITOR_TEXT-CONFIG_NOT_SAVED', [reason]));
    inject(DestroyRef).onDestroy(() => this.sync.destroy());
  }

  async onSave(event: ScreenSavedEvent): Promise<void> {
    if (event.source === 'theme') {
      this.storeTheme(event);
      return;
    }
    const screen = event.screens.find((candidate) => candidate._id === event.currentScreenId);
    if (!screen) {
      this.log.error('Could not find screen with id in ScreenSavedEvent', event.currentScreenId);
      return;
    }
    const choice = await this.askHowToSave(screen);
    if (!choice) return;
    if (choice.action === 'override') this.screenStore.saveScreen(screen);
    else this.screenStore.addScreen({ ...screen, name: choice.name });
    this.sendConfig();
    this.storeTheme(event);
  }

  /** Every theme back to the edition's, the given one applied; then that theme is stored and sent. */
  onResetTheme(themeId: string): void {
    this.themeStore.resetThemes(themeId);
    const theme = this.themeStore.getTheme(themeId);
    this.themeStore.saveTheme(theme, true);
    this.sendConfig();
  }

  onThemeChanged(themeId: string): void {
    this.themeStore.applyTheme(themeId);
  }

  private askHowToSave(screen: DisplayScreen): Promise<SaveScreenResult | undefined> {
    const ref = this.dialog.open<SaveScreenDialogComponent, DisplayScreen, SaveScreenResult>(SaveScreenDialogComponent, { data: screen });
    return firstValueFrom(ref.afterClosed());
  }

  private storeTheme(event: ScreenSavedEvent): void {
    const theme = event.themes.find((candidate) => candidate._id === event.currentThemeId);
    if (!theme) {
      this.log.error('Could not find theme with id in ThemeSavedEvent', event.currentThemeId);
      return;
    }
    this.themeStore.saveTheme(theme, true);
    this.sendConfig();
  }

  private sendConfig(): void {
    this.sync.updateDisplayConfig({
      _id: EDITOR_CONFIG_ID,
      screens: this.screenStore.listScreens(),
      themes: this.themeStore.listThemes(),
      _attachments: this.media.getAttachments()(),
    });
  }
}
