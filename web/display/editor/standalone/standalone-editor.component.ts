import { ChangeDetectionStrategy, Component, inject, signal } from '@angular/core';
import { MatButtonModule } from '@angular/material/button';
import { MatDialog } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';
import { firstValueFrom } from 'rxjs';

import type { DisplayAttachment, DisplayScreen, DisplayTheme, PelDisplayConfig } from '../../config';
import { DisplayTournamentService } from '../../copy/display-tournament.service';
import { DisplayConfigService } from '../../../shell/startup';
import { MediaLibraryService } from '../../stores/media-library.service';
import { ScreenConfigService } from '../../stores/screen-config.service';
import { ThemeConfigService } from '../../stores/theme-config.service';
import { ScreenEditorComponent } from '../screen-editor.component';
import type { ScreenSavedEvent } from '../screen-editor.types';
import { configText } from './config-text';
import { LoadConfigDialogComponent } from './load-config-dialog.component';
import { SAMPLE_TOURNAMENT } from './sample-tournament';
import { SaveConfigDialogComponent } from './save-config-dialog.component';

/**
 * A display configuration edited without any tournament page: it starts from the edition's own,
 * takes a pasted one, and hands the result back as text. Nothing is stored or sent.
 */
@Component({
  selector: 'display-app-standalone-editor',
  imports: [MatButtonModule, ScreenEditorComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="load-bar">
      <button mat-raised-button class="load-button" type="button" (click)="openLoadDialog()" data-test="load-config">{{ 'DISPLAY-EDITOR_BTN-LOAD_CONFIG' | translate }}</button>
    </div>
    <display-app-screen-editor
      [screens]="screens()"
      [themes]="themes()"
      [attachments]="attachments()"
      (saveScreens)="onSave($event)"
      (resetTheme)="onResetTheme($event)"
      (themeChanged)="onThemeChanged($event)"
    />
  `,
  styles: `
    :host { display: flex; flex-direction: column; position: fixed; inset: 0; overflow: auto; }
    .load-bar { padding: 24px 24px 0; }
    .load-button { background: #787878; color: #fff; }
    display-app-screen-editor { flex: 1 1 auto; }
  `,
})
export class StandaloneEditorComponent {
  private readonly dialog = inject(MatDialog);
  private readonly screenStore = inject(ScreenConfigService);
  private readonly themeStore = inject(ThemeConfigService);
  private readonly media = inject(MediaLibraryService);
  private readonly edition = inject(DisplayConfigService).getDisplayConfig();

  readonly screens = signal<DisplayScreen[]>(structuredClone(this.edition.screens));
  readonly themes = signal<DisplayTheme[]>(structuredClone(this.edition.themes));
  readonly attachments = signal<Record<string, DisplayAttachment>>(this.edition._attachments);
  /** The `_id` of the last loaded configuration; the edition's own is not taken over. */
  configId: string | undefined;

  constructor() {
    this.media.init(this.edition._attachments);
    const tournaments = inject(DisplayTournamentService);
    if (!tournaments.currentTournamentId$.value) tournaments.loadDump(structuredClone(SAMPLE_TOURNAMENT));
    this.themeStore.loadExternalThemes(this.themes());
    this.screenStore.loadExternalScreens(this.screens());
  }

  async openLoadDialog(): Promise<void> {
    const ref = this.dialog.open<LoadConfigDialogComponent, void, Partial<PelDisplayConfig>>(LoadConfigDialogComponent);
    const config = await firstValueFrom(ref.afterClosed());
    if (config) this.takeConfig(config);
  }

  /** The editor keeps its lists where the loaded ones are missing or empty; the stores follow at the next save. */
  takeConfig(config: Partial<PelDisplayConfig>): void {
    if (config.screens?.length) this.screens.set(config.screens);
    if (config.themes?.length) this.themes.set(config.themes);
    const attachments = config._attachments ?? {};
    this.media.init(attachments);
    this.attachments.set(attachments);
    if (config._id !== undefined) this.configId = config._id;
  }

  onSave(event: ScreenSavedEvent): void {
    this.screens.set(event.screens);
    this.themes.set(event.themes);
    this.screenStore.loadExternalScreens(event.screens);
    this.themeStore.loadExternalThemes(event.themes);
    if (event.source === 'theme') return;
    const text = configText({ configId: this.configId, screens: event.screens, themes: event.themes, attachments: this.media.getAttachments()() });
    this.dialog.open(SaveConfigDialogComponent, { data: text });
  }

  /** The stores return to the edition's themes; the page's lists, and so the next text, stay as they are. */
  onResetTheme(themeId: string): void {
    this.themeStore.resetThemes(themeId);
  }

  onThemeChanged(themeId: string): void {
    this.themeStore.applyTheme(themeId);
  }
}
