import { afterRenderEffect, ChangeDetectionStrategy, Component, ElementRef, inject, input, output } from '@angular/core';
import { IconComponent } from '../buttons/icon.component';
import {
  BucketOptionComponent, CommandOptionComponent, DbPlayerOptionComponent, DisciplineOptionsComponent,
  PlayerNameOptionComponent, PreRegistrationNoPartnerOptionComponent, PreRegistrationOptionComponent,
} from './search-options.component';
import type { SearchRow } from './search-rows';

const escapeAttributeValue = (value: string) => value.replace(/["\\]/g, '\\$&');

/** The result rows of a search: group captions and items drawn by their renderers. */
@Component({
  selector: 'app-search-list',
  imports: [
    IconComponent, BucketOptionComponent, CommandOptionComponent, DbPlayerOptionComponent, DisciplineOptionsComponent,
    PlayerNameOptionComponent, PreRegistrationNoPartnerOptionComponent, PreRegistrationOptionComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @for (row of rows(); track row.rowId) {
      @if (row.kind === 'header') {
        <div class="caption">{{ row.label }}</div>
      } @else {
        <div
          class="row"
          [attr.data-row-id]="row.rowId"
          [class.active]="row.rowId === selectedRowId()"
          (mousedown)="$event.preventDefault()"
          (click)="onClick($event, row)"
        >
          <div class="option">
            @switch (row.item.renderer) {
              @case ('db-player') { <app-db-player-option [selection]="row.item" /> }
              @case ('player-name') { <app-player-name-option [selection]="row.item" /> }
              @case ('command') { <app-command-option [selection]="row.item" /> }
              @case ('discipline') { <app-discipline-options [selection]="row.item" /> }
              @case ('pre-registration-entry') { <app-pre-registration-entry-option [selection]="row.item" /> }
              @case ('pre-registration-player') { <app-pre-registration-player-option [selection]="row.item" /> }
              @case ('pre-registration-no-partner') { <app-pre-registration-no-partner-option [selection]="row.item" /> }
              @case ('bucket') { <app-bucket-option [selection]="row.item" /> }
            }
          </div>
          @if (row.rowId === selectedRowId()) {
            <pel-icon class="check" icon="check" />
          }
        </div>
      }
    }
  `,
  styles: `
    :host { display: block; }
    .caption {
      padding: 12px 16px 4px;
      font-size: 10px;
      text-transform: uppercase;
      color: var(--foreground-fg-muted);
      pointer-events: none;
    }
    .row {
      display: flex;
      align-items: center;
      height: 40px;
      padding: 0 16px;
      font-size: 14px;
      cursor: pointer;
      &.active { background: var(--background-bg-muted); }
    }
    .option { flex: 1; min-width: 0; display: flex; }
    .check { margin-left: 8px; font-size: 20px; }
  `,
})
export class SearchListComponent {
  readonly rows = input.required<readonly SearchRow[]>();
  readonly selectedRowId = input<string | undefined>();
  readonly rowClicked = output<SearchRow>();

  private readonly host: HTMLElement = inject(ElementRef).nativeElement;

  constructor() {
    afterRenderEffect(() => this.scrollToSelection(this.selectedRowId()));
  }

  // Disabled items are reported as well: the receiver decides what they do.
  protected onClick(event: MouseEvent, row: SearchRow): void {
    event.preventDefault();
    event.stopPropagation();
    this.rowClicked.emit(row);
  }

  private scrollToSelection(rowId: string | undefined): void {
    if (rowId === undefined) return;
    const element = this.host.querySelector(`[data-row-id="${escapeAttributeValue(rowId)}"]`);
    element?.scrollIntoView({ block: 'nearest' });
  }
}
