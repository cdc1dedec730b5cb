import { ChangeDetectionStrategy, Component, computed, effect, inject, model, signal, untracked } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { FormControl, ReactiveFormsModule } from '@angular/forms';

import type { DisplayWidgetControlValues, GeneralConfig } from '../channel/display-channel-messages';
import { CardComponent } from '../../kit/dialogs';
import { SelectComponent } from '../../kit/forms';
import { SwitcherComponent } from '../../kit/pickers/switcher.component';
import type { SwitcherItem } from '../../kit/pickers/switcher-item';
import { ResultPageService } from '../../sync/account/result-page/result-page.service';
import { USER_DB_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { ResponsivePreviewComponent } from '../page/responsive-preview.component';
import { ScreenViewComponent } from '../page/screen-view.component';
import { ProDisplayService } from '../pro-display/pro-display.service';
import { WidgetControlsService } from '../pro-display/widget-controls.service';
import { GLOBAL_KEY } from '../registry';
import { DisplayWidgetControlsComponent } from './display-widget-controls.component';

const THEME_ITEMS: SwitcherItem<string>[] = [
  { value: 'dark', icon: 'dark_mode' },
  { value: 'light', icon: 'light_mode' },
];

/** Screen and theme of every open display, the remote-control values and a preview of the result. */
@Component({
  selector: 'app-simple-display-manager',
  imports: [CardComponent, DisplayWidgetControlsComponent, ReactiveFormsModule, ResponsivePreviewComponent, ScreenViewComponent, SelectComponent, SwitcherComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './simple-display-manager.component.html',
  styleUrl: './simple-display-manager.component.scss',
})
export class SimpleDisplayManagerComponent {
  private readonly displays = inject(ProDisplayService);
  private readonly stored = inject(WidgetControlsService);
  private readonly config = inject(USER_DB_SERVICE).displayConfig;
  private readonly resultPage = inject(ResultPageService);

  readonly globalWidgetControlValues = model<Record<string, unknown> | undefined>(this.stored.getGlobalWidgetOptions());
  readonly displayWidgetControlValues = model<DisplayWidgetControlValues>({});

  protected readonly themeItems = THEME_ITEMS;
  protected readonly screenId = new FormControl(this.displays.globalState.screenId, { nonNullable: true });
  protected readonly themeId = signal(this.displays.globalState.themeId);
  private readonly selectedScreenId = toSignal(this.screenId.valueChanges, { initialValue: this.screenId.value });
  protected readonly scale = signal(1);
  protected readonly generalConfig: GeneralConfig = { resultPageUrl: this.resultPage.publicAddress() };

  protected readonly screenOptions = computed(() => this.config().screens.map((screen) => ({ value: screen._id, label: screen.name })));
  protected readonly screen = computed(() => {
    const screens = this.config().screens;
    return screens.find((screen) => screen._id === this.selectedScreenId()) ?? screens[0];
  });
  protected readonly theme = computed(() => {
    const themes = this.config().themes;
    return themes.find((theme) => theme._id === this.themeId()) ?? themes[0];
  });
  protected readonly attachments = computed(() => this.config()._attachments);
  protected readonly mergedValues = computed((): DisplayWidgetControlValues => {
    const global = this.globalWidgetControlValues();
    return { ...this.displayWidgetControlValues(), ...(global ? { [GLOBAL_KEY]: global } : {}) };
  });

  constructor() {
    // A newly chosen screen brings the values stored for it.
    effect(() => {
      const screenId = this.selectedScreenId();
      untracked(() => this.displayWidgetControlValues.set(this.stored.getScreenSpecificWidgetOptions(screenId)));
    });
    // Every change of the merged values goes to every display at once, also the first on opening.
    effect(() => {
      const values = this.mergedValues();
      untracked(() => this.updateDisplays(values));
    });
  }

  themeChanged(themeId: string): void {
    if (themeId === this.themeId()) return;
    this.themeId.set(themeId);
    this.updateDisplays(this.mergedValues());
  }

  scaleChanged(scale: number): void {
    this.scale.set(scale);
  }

  onWidgetControlValuesChange(values: DisplayWidgetControlValues): void {
    const { [GLOBAL_KEY]: global, ...rest } = values;
    if (global) this.globalWidgetControlValues.set(global);
    this.displayWidgetControlValues.set(rest);
  }

  updateDisplays(values: DisplayWidgetControlValues): void {
    this.stored.saveWidgetOptions(this.screenId.value, values);
    this.displays.sendOptionsUpdate(null, this.screenId.value, this.themeId(), values);
  }
}
