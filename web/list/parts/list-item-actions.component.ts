import { CdkConnectedOverlay, CdkOverlayOrigin, type ConnectedPosition } from '@angular/cdk/overlay';
import { ChangeDetectionStrategy, Component, input, output, signal } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import type { ExportFormat } from './export-format';

const ABOVE: ConnectedPosition[] = [
  { originX: 'center', originY: 'top', overlayX: 'end', overlayY: 'bottom', offsetY: -4 },
  { originX: 'center', originY: 'bottom', overlayX: 'end', overlayY: 'top', offsetY: 4 },
];

const EXPORTS: { format: ExportFormat; label: string }[] = [
  { format: 'SportXML', label: 'TOURNAMENT_LIST-BTN-EXPORT_SPORT_XML' },
  { format: 'Export', label: 'TOURNAMENT_LIST-BTN-EXPORT' },
  { format: 'Dump', label: 'TOURNAMENT_LIST-BTN-EXPORT_DUMP' },
];

/** The actions cell of a row: public marker, delete with confirmation, export choices. */
@Component({
  selector: 'app-list-item-actions',
  imports: [CdkConnectedOverlay, CdkOverlayOrigin, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './list-item-actions.component.html',
  styleUrl: './list-item-actions.component.scss',
})
export class ListItemActionsComponent {
  readonly tournamentName = input<string>('');
  readonly tournamentState = input<string>('');
  readonly isPublic = input<boolean | undefined>(false);
  readonly deleteTournament = output<void>();
  readonly exportTournament = output<ExportFormat>();
  /** Kept for the table's contract; nothing here makes a tournament public. */
  readonly setPublic = output<boolean>();

  protected readonly positions = ABOVE;
  protected readonly exports = EXPORTS;
  protected readonly deleteOpen = signal(false);
  protected readonly exportOpen = signal(false);

  protected toggleDelete(event: Event): void {
    event.stopPropagation();
    this.deleteOpen.update((open) => !open);
  }

  protected toggleExport(event: Event): void {
    event.stopPropagation();
    this.exportOpen.update((open) => !open);
  }

  protected confirmDelete(event: Event): void {
    event.stopPropagation();
    this.deleteOpen.set(false);
    this.deleteTournament.emit();
  }

  protected closeDelete(event?: Event): void {
    event?.stopPropagation();
    this.deleteOpen.set(false);
  }

  protected chooseExport(event: Event, format: ExportFormat): void {
    event.stopPropagation();
    this.exportOpen.set(false);
    this.exportTournament.emit(format);
  }
}
