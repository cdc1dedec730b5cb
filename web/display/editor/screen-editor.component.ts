import { ChangeDetectionStrategy, Component, computed, effect, inject, input, output, signal, untracked } from '@angular/core';
import { MatButtonModule } from '@angular/material/button';
import { MatDialog } from '@angular/material/dialog';
import { MatFormFieldModule } from '@angular/material/form-field';
import { MatInputModule } from '@angular/material/input';
import { MatMenuModule } from '@angular/material/menu';
import { MatSelectModule } from '@angular/material/select';
import { TranslatePipe } from '@ngx-translate/core';
import { firstValueFrom } from 'rxjs';

import { screenProblems, themeProblems, type DisplayAttachment, type DisplayScreen, type DisplayTheme, type DisplayWidget, type WidgetOptions } from '../config';
import type { GeneralConfig } from '../channel/display-channel-messages';
import { ResponsivePreviewComponent } from '../page/responsive-preview.component';
import { ScreenViewComponent } from '../page/screen-view.component';
import { WidgetRegistry, type WidgetDefinition } from '../registry';
import { AppConfigService } from '../../shell/config';
import { ConfirmDialogComponent } from './confirm-dialog.component';
import { MediaLibraryComponent } from './dialogs/media-library.component';
import { EditThemeDialogComponent, type ThemeDialogResult } from './dialogs/theme-dialog.component';
import { WidgetSettingsDialogComponent, type WidgetSettingsDialogData } from './dialogs/widget-settings-dialog.component';
import { newWidget } from './new-widget';
import { DEFAULT_RESOLUTION, FIRST_EDITED_SCREEN_ID, RESOLUTIONS, type ScreenSavedEvent } from './screen-editor.types';

/**
 * Screens and themes changed by direct manipulation. It stores nothing: each save is reported to
 * the host page, which decides where the result goes.
 */
@Component({
  selector: 'display-app-screen-editor',
  imports: [MatButtonModule, MatFormFieldModule, MatInputModule, MatMenuModule, MatSelectModule, ResponsivePreviewComponent, ScreenViewComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './screen-editor.component.html',
  styleUrl: './screen-editor.component.scss',
})
export class ScreenEditorComponent {
  private readonly dialog = inject(MatDialog);

  readonly screens = input<DisplayScreen[]>();
  readonly themes = input<DisplayTheme[]>();
  readonly attachments = input<Record<string, DisplayAttachment>>({});

  readonly saveScreens = output<ScreenSavedEvent>();
  readonly resetTheme = output<string>();
  readonly themeChanged = output<string>();

  /** The input's records, edited in place; the hosts hand in copies of what they store. */
  screensCopy: DisplayScreen[] | undefined;
  themesCopy: DisplayTheme[] | undefined;
  readonly selectedScreen = signal<DisplayScreen | undefined>(undefined);
  readonly selectedTheme = signal<DisplayTheme | undefined>(undefined);
  readonly ready = signal(false);
  /** Why the last save was refused (`what` is a translation key): the main window would refuse the whole configuration. */
  readonly refusal = signal<{ what: string; problems: string[] } | undefined>(undefined);

  readonly availableWidgets = WidgetRegistry.getAll();
  readonly definitionMap: ReadonlyMap<string, WidgetDefinition> = new Map(this.availableWidgets.map((definition) => [definition.id, definition]));
  readonly resolutions = RESOLUTIONS;
  readonly resolution = signal(DEFAULT_RESOLUTION);
  protected readonly size = computed(() => RESOLUTIONS.find((r) => r.name === this.resolution()) ?? RESOLUTIONS[1]!);
  readonly scale = signal(1);
  readonly generalConfig: GeneralConfig = { resultPageUrl: inject(AppConfigService).getLiveResultsUrl() };

  /** Bumped whenever the working lists change, so that the selects list the new records. */
  private readonly listsVersion = signal(0);
  protected readonly screenChoices = computed(() => {
    this.listsVersion();
    return this.screensCopy ?? [];
  });
  protected readonly themeChoices = computed(() => {
    this.listsVersion();
    return this.themesCopy ?? [];
  });

  constructor() {
    effect(() => {
      const screens = this.screens();
      const themes = this.themes();
      untracked(() => this.takeInputs(screens, themes));
    });
  }

  changeScreen(id: string): void {
    const screen = this.screensCopy?.find((candidate) => candidate._id === id);
    if (screen) this.selectedScreen.set(screen);
  }

  addWidget(definition: WidgetDefinition): void {
    const screen = this.selectedScreen();
    if (screen) this.replaceSelectedScreen({ ...screen, widgets: [...screen.widgets, newWidget(definition)] });
  }

  removeWidget(widget: DisplayWidget): void {
    const screen = this.selectedScreen();
    if (screen) this.replaceSelectedScreen({ ...screen, widgets: screen.widgets.filter((candidate) => candidate !== widget) });
  }

  async openWidgetSettings(widget: DisplayWidget): Promise<void> {
    const definition = this.definitionMap.get(widget.type);
    if (!definition) return;
    const data: WidgetSettingsDialogData = { definition, widget };
    const ref = this.dialog.open(WidgetSettingsDialogComponent, { data, minWidth: 400 });
    const options = await firstValueFrom(ref.afterClosed());
    if (options) this.updateWidgetConfig(widget._id, options as WidgetOptions);
  }

  /** The returned values become the widget's whole options, on a copy of the screen. */
  updateWidgetConfig(widgetId: string, options: WidgetOptions): void {
    const screen = this.selectedScreen();
    if (!screen) return;
    const widgets = screen.widgets.map((widget) => (widget._id === widgetId ? { ...widget, options } : widget));
    this.replaceSelectedScreen({ ...screen, widgets });
  }

  changeFontSize(value: string): void {
    const screen = this.selectedScreen();
    const fontSize = Number(value);
    if (screen && value !== '' && Number.isFinite(fontSize)) this.replaceSelectedScreen({ ...screen, fontSize });
  }

  onResolutionChanged(name: string): void {
    this.resolution.set(name);
  }

  scaleChanged(scale: number): void {
    this.scale.set(scale);
  }

  changeTheme(id: string): void {
    const theme = this.themesCopy?.find((candidate) => candidate._id === id);
    if (!theme) return;
    this.selectedTheme.set(theme);
    this.themeChanged.emit(id);
  }

  async editTheme(): Promise<void> {
    const theme = this.selectedTheme();
    if (!theme) return;
    const ref = this.dialog.open<EditThemeDialogComponent, DisplayTheme, ThemeDialogResult>(EditThemeDialogComponent, { data: theme });
    const result = await firstValueFrom(ref.afterClosed());
    if (result === 'reset') {
      const confirmed = await firstValueFrom(this.dialog.open<ConfirmDialogComponent, void, boolean>(ConfirmDialogComponent).afterClosed());
      if (confirmed) this.resetTheme.emit(theme._id);
    } else if (result) {
      // A new record in the old one's place, so that the preview draws the new colours.
      const edited = { ...theme, colors: result.colors };
      if (this.refused('DISPLAY-EDITOR_TEXT-THEME_NOT_SAVED', themeProblems(edited, `theme "${theme.name}"`))) return;
      const index = this.themesCopy?.indexOf(theme) ?? -1;
      if (index >= 0) this.themesCopy![index] = edited;
      this.selectedTheme.set(edited);
      this.emitSave('theme');
    }
  }

  openMediaLibrary(): void {
    this.dialog.open(MediaLibraryComponent, MediaLibraryComponent.dialogConfig);
  }

  save(): void {
    const screen = this.selectedScreen();
    const theme = this.selectedTheme();
    const problems = [...screenProblems(screen, `screen "${screen?.name ?? ''}"`), ...themeProblems(theme, `theme "${theme?.name ?? ''}"`)];
    if (this.refused('DISPLAY-EDITOR_TEXT-SCREEN_NOT_SAVED', problems)) return;
    this.emitSave('screen');
  }

  /** Says why a save was not stored, as for the reasons the editor checks itself. */
  showRefusal(what: string, problems: string[]): void {
    this.refusal.set({ what, problems });
  }

  /** Shows what is wrong instead of saving; a sound save clears the last message. */
  private refused(what: string, problems: string[]): boolean {
    this.refusal.set(problems.length ? { what, problems } : undefined);
    return problems.length > 0;
  }

  private emitSave(source: ScreenSavedEvent['source']): void {
    const screen = this.selectedScreen();
    const theme = this.selectedTheme();
    if (!this.screensCopy || !this.themesCopy || !screen || !theme) return;
    this.saveScreens.emit({ source, screens: this.screensCopy, currentScreenId: screen._id, themes: this.themesCopy, currentThemeId: theme._id });
  }

  private replaceSelectedScreen(next: DisplayScreen): void {
    const current = this.selectedScreen();
    if (!this.screensCopy || !current) return;
    const index = this.screensCopy.indexOf(current);
    if (index >= 0) this.screensCopy[index] = next;
    this.selectedScreen.set(next);
  }

  /** New lists replace the working copies (unsaved changes are dropped); the selection is kept by id. */
  private takeInputs(screens: DisplayScreen[] | undefined, themes: DisplayTheme[] | undefined): void {
    if (screens?.length) {
      this.screensCopy = [...screens];
      const id = this.selectedScreen()?._id ?? FIRST_EDITED_SCREEN_ID;
      this.selectedScreen.set(this.screensCopy.find((screen) => screen._id === id) ?? this.screensCopy[0]);
    }
    if (themes?.length) {
      this.themesCopy = [...themes];
      const id = this.selectedTheme()?._id ?? this.themesCopy[0]!._id;
      const theme = this.themesCopy.find((candidate) => candidate._id === id) ?? this.themesCopy[0]!;
      this.selectedTheme.set(theme);
      this.themeChanged.emit(theme._id);
    }
    this.listsVersion.update((version) => version + 1);
    this.ready.set(!!this.screensCopy?.length && !!this.themesCopy?.length);
  }
}
