import { ChangeDetectionStrategy, Component, computed, effect, inject, input, output, ViewEncapsulation } from '@angular/core';
import { NgTemplateOutlet } from '@angular/common';
import { Gridster, GridsterItem, type GridsterConfig } from 'angular-gridster2';

import { DEFAULT_DISPLAY_SCREEN, DEFAULT_DISPLAY_THEME, type DisplayAttachment, type DisplayScreen, type DisplayTheme, type DisplayWidget } from '../config';
import type { DisplayWidgetControlValues, GeneralConfig } from '../channel/display-channel-messages';
import type { WidgetDefinition } from '../registry';
import { ExternalThemeService } from '../stores/external-theme.service';
import { EliminationTreeWidgetComponent } from '../widgets/elimination/elimination-tree-widget.component';
import { CurrentMatchesComponent } from '../widgets/matches/current-matches.component';
import { NextMatchesComponent } from '../widgets/matches/next-matches.component';
import { LivePrevMatchesComponent } from '../widgets/last-matches/prev-matches.component';
import { ImageWidgetComponent } from '../widgets/media/image-widget.component';
import { QrCodeWidgetComponent, ResultPageQrCodeWidgetComponent } from '../widgets/media/qr-code-widgets.component';
import { SnowWidgetComponent } from '../widgets/media/snow-widget.component';
import { TextWidgetComponent } from '../widgets/media/text-widget.component';
import { LiveTournamentNameComponent } from '../widgets/media/tournament-name.component';
import { UserTextWidgetComponent } from '../widgets/media/user-text-widget.component';
import { RegistrationListComponent } from '../widgets/registration/registration-list.component';
import { StandingsTableWidgetComponent } from '../widgets/standings/standings-table-widget.component';
import { WidgetWrapperComponent } from './widget-wrapper.component';

const CELL_GAP_PX = 24;

/** The grid settings of a screen; dragging and resizing only in edit mode. */
export function gridOptions(screen: DisplayScreen | undefined, editMode: boolean): GridsterConfig {
  const grid = screen?.gridConfig ?? { minCols: 24, maxCols: 24, minRows: 14, maxRows: 14 };
  return {
    gridType: 'fit',
    compactType: 'none',
    allowMultiLayer: true,
    defaultLayerIndex: 1,
    maxLayerIndex: 3,
    margin: CELL_GAP_PX,
    outerMargin: false,
    minCols: grid.minCols,
    maxCols: grid.maxCols,
    minRows: grid.minRows,
    maxRows: grid.maxRows,
    draggable: { enabled: editMode },
    resizable: { enabled: editMode },
    displayGrid: 'none',
  };
}

/** One screen of the display as a grid of widgets, also inside the editors and the management preview. */
@Component({
  selector: 'display-app-screen-view',
  imports: [
    NgTemplateOutlet,
    Gridster,
    GridsterItem,
    WidgetWrapperComponent,
    CurrentMatchesComponent,
    NextMatchesComponent,
    StandingsTableWidgetComponent,
    RegistrationListComponent,
    EliminationTreeWidgetComponent,
    ImageWidgetComponent,
    TextWidgetComponent,
    UserTextWidgetComponent,
    QrCodeWidgetComponent,
    ResultPageQrCodeWidgetComponent,
    SnowWidgetComponent,
    LivePrevMatchesComponent,
    LiveTournamentNameComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  encapsulation: ViewEncapsulation.None,
  styleUrl: './screen-view.component.scss',
  host: { class: 'display-screen-view pel', '[class.edit-mode]': 'editMode()', '(dblclick)': 'onDoubleClick.emit()' },
  templateUrl: './screen-view.component.html',
})
export class ScreenViewComponent {
  readonly theme = input<DisplayTheme>(DEFAULT_DISPLAY_THEME);
  readonly screenConfig = input<DisplayScreen>(DEFAULT_DISPLAY_SCREEN);
  readonly attachments = input<Record<string, DisplayAttachment>>({});
  readonly displayWidgetControlValues = input<DisplayWidgetControlValues>({});
  readonly scale = input(1);
  readonly editMode = input(false);
  readonly definitionMap = input<ReadonlyMap<string, WidgetDefinition>>(new Map());
  readonly generalConfig = input<GeneralConfig>({ resultPageUrl: '' });

  readonly removeWidgetClicked = output<DisplayWidget>();
  readonly settingsClicked = output<DisplayWidget>();
  readonly onDoubleClick = output<void>();

  protected readonly options = computed(() => gridOptions(this.screenConfig(), this.editMode()));
  protected readonly background = computed(() => {
    const image = this.screenConfig()?.backgroundImage;
    return image ? { options: { ...image } } : undefined;
  });

  constructor() {
    const external = inject(ExternalThemeService);
    effect(() => {
      const colors = this.theme()?.colors;
      if (colors) external.applyTheme(colors);
    });
  }
}
