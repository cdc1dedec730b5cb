import { ChangeDetectionStrategy, Component, ErrorHandler, inject, signal } from '@angular/core';

import { ButtonComponent, IconButtonComponent } from '../../kit/buttons';
import { HeaderActionsComponent, HeaderComponent } from '../../kit/widgets/header.component';
import { openDisplayWindow, openEditorWindow, saveFile } from '../../shell/desktop';
import { USER_DB_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { TournamentOverflowMenuComponent } from '../../workspace/tournament/tournament-overflow-menu.component';
import { ProDisplayService } from '../pro-display/pro-display.service';
import { configFileName, exportableConfig, parseUploadedConfig } from './display-config-file';
import { SimpleDisplayManagerComponent } from './simple-display-manager.component';

/** The tournament page's view of the venue displays. */
@Component({
  selector: 'app-manage-displays',
  imports: [ButtonComponent, HeaderActionsComponent, HeaderComponent, IconButtonComponent, SimpleDisplayManagerComponent, TournamentOverflowMenuComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: {
    class: 'manage-displays',
    '(window:keydown.alt)': 'onAltKeyDown()',
    '(window:keyup.alt)': 'onAltKeyUp()',
  },
  template: `
    <pel-header headline="DISPLAY-HEADER-SCREENS">
      <pel-header-actions>
        @if (showDevButtons$()) {
          <pel-icon-button icon="upload" (click)="uploadConfig()" data-test="upload-display-config" />
          <pel-icon-button icon="download" (click)="downloadConfig()" data-test="download-display-config" />
        }
        <app-tournament-overflow-menu />
        <pel-button label="DISPLAY-BTN_LABEL-EDIT_SCREENS" (click)="openEditor()" data-test="open-display-editor" />
        <pel-button label="DISPLAY-BTN_LABEL-OPEN_DISPLAY" (click)="openDisplay()" data-test="open-display" />
      </pel-header-actions>
      <app-simple-display-manager />
    </pel-header>
  `,
  styles: `:host { display: flex; flex-direction: column; height: 100%; min-height: 0; }`,
})
export class ManageDisplaysComponent {
  private readonly displays = inject(ProDisplayService);
  private readonly userDb = inject(USER_DB_SERVICE);
  private readonly errors = inject(ErrorHandler);
  readonly showDevButtons$ = signal(false);

  openDisplay(): void {
    void openDisplayWindow();
  }

  openEditor(): void {
    void openEditorWindow();
  }

  onAltKeyDown(): void {
    this.showDevButtons$.set(true);
  }

  onAltKeyUp(): void {
    this.showDevButtons$.set(false);
  }

  /** The user's edited copy, so that downloading and uploading it again keeps every edit. */
  async downloadConfig(): Promise<void> {
    const text = JSON.stringify(exportableConfig(this.userDb.displayConfig()), null, 2);
    await saveFile(new Blob([text], { type: 'text/plain;charset=utf-8' }), configFileName());
  }

  uploadConfig(): void {
    const chooser = document.createElement('input');
    chooser.type = 'file';
    chooser.accept = '.json';
    chooser.addEventListener('change', () => {
      const file = chooser.files?.[0];
      if (file) void this.storeUploaded(file);
    });
    chooser.click();
  }

  /** Checked whole before it is stored and replicated; a refused file stores nothing and changes no display. */
  async storeUploaded(file: Blob): Promise<void> {
    try {
      const config = parseUploadedConfig(await file.text());
      await this.userDb.saveDisplayConfig(config);
      this.displays.sendMainConfig(null);
    } catch (error) {
      this.errors.handleError(error);
    }
  }
}
