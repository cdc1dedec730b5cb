import { CdkConnectedOverlay, CdkOverlayOrigin, type ConnectedPosition } from '@angular/cdk/overlay';
import {
  afterNextRender,
  ChangeDetectionStrategy,
  Component,
  computed,
  DestroyRef,
  effect,
  ElementRef,
  inject,
  input,
  output,
  signal,
  untracked,
} from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { FormControl, ReactiveFormsModule } from '@angular/forms';

import { ClickOutsideDirective } from '../dialogs/click-outside.directive';
import { TextFieldComponent, type TextFieldSize } from '../forms/text-field.component';
import { NO_DATABASE_COMMAND_ID, PlayerDBSource } from './player-db-source';
import { NoPartnerItem, type SearchItem } from './search-item';
import { handleSearchKey } from './search-keys';
import { SearchListComponent } from './search-list.component';
import { SearchModel } from './search-model';
import type { SearchRow } from './search-rows';
import { createSearchSource, withPinnedItems, type PinnedItem } from './search-source';
import { SimplePlayer } from './simple-player';

const PANEL_POSITIONS: ConnectedPosition[] = [
  { originX: 'start', originY: 'bottom', overlayX: 'start', overlayY: 'top', offsetY: 15 },
];
/** The field may still be settling its width after the first render (fonts, layout). */
const WIDTH_REMEASURE_MS = 1_000;

/** A player name field with the player search in a panel below it. */
@Component({
  selector: 'app-search-autocomplete',
  imports: [
    CdkConnectedOverlay,
    CdkOverlayOrigin,
    ClickOutsideDirective,
    ReactiveFormsModule,
    SearchListComponent,
    TextFieldComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="field" cdkOverlayOrigin #origin="cdkOverlayOrigin" (pelClickOutside)="panelOpen.set(false)">
      <pel-text-field
        [formControl]="text"
        [label]="label()"
        [size]="size()"
        suffixIcon="close"
        (suffixIconClick)="text.setValue('')"
        (focus)="openPanel()"
        (blur)="onBlur()"
        (keydown)="onKey($event)"
      />
      <ng-template
        cdkConnectedOverlay
        [cdkConnectedOverlayOrigin]="origin"
        [cdkConnectedOverlayOpen]="panelOpen()"
        [cdkConnectedOverlayPositions]="positions"
        [cdkConnectedOverlayWidth]="panelWidth()"
      >
        <app-search-list
          class="search-autocomplete-panel"
          [rows]="model.rows()"
          [selectedRowId]="model.selectedRowId()"
          (rowClicked)="onRowClicked($event)"
        />
      </ng-template>
    </div>
  `,
  styles: `
    :host { display: block; }
    .search-autocomplete-panel {
      display: block; max-height: 300px; overflow-y: auto;
      background: var(--background-bg-cards); border-radius: 8px; box-shadow: var(--shadow-card);
    }
  `,
})
export class SearchAutocompleteComponent {
  readonly label = input<string>();
  readonly value = input('');
  readonly size = input<TextFieldSize>('large');
  readonly playerDbEnabled = input(true);
  readonly showNN = input(false);
  readonly entryChanged = output<SimplePlayer>();

  protected readonly model = new SearchModel();
  protected readonly text = new FormControl('', { nonNullable: true });
  protected readonly panelOpen = signal(false);
  protected readonly panelWidth = signal<number | string>('auto');
  protected readonly positions = PANEL_POSITIONS;

  private readonly playerDb = inject(PlayerDBSource);
  private readonly destroyRef = inject(DestroyRef);
  private readonly host: HTMLElement = inject(ElementRef).nativeElement;
  private readonly typed = toSignal(this.text.valueChanges, { initialValue: '' });

  /** With the database, N.N. only for an empty query and "Without Database" only for a typed one. */
  private readonly sources = computed(() => {
    const dbOn = this.playerDbEnabled();
    const prefix: PinnedItem[] = this.showNN()
      ? [{ item: NoPartnerItem.create(), visibility: dbOn ? 'empty-query-only' : 'always' }]
      : [];
    const suffix: PinnedItem[] = [
      { item: this.playerDb.noDatabaseCommand(), visibility: dbOn ? 'query-only' : 'always' },
    ];
    const source = dbOn ? this.playerDb.source() : createSearchSource({ id: 'no-db', items: [] });
    return [withPinnedItems(source, { prefix, suffix })];
  });

  constructor() {
    effect(() => this.model.setSources(this.sources()));
    effect(() => this.model.setQuery(this.typed()));
    effect(() => {
      const value = this.value();
      if (value !== '' && value !== untracked(() => this.text.value)) this.text.setValue(value);
    });
    this.followFieldWidth();
  }

  protected openPanel(): void {
    if (this.playerDbEnabled()) this.panelOpen.set(true);
  }

  protected onKey(event: KeyboardEvent): void {
    this.openPanel();
    const result = handleSearchKey(event, this.model);
    if (result.type === 'ignored') return;
    event.preventDefault();
    if (result.type === 'confirmed') this.commit(result.item);
    if (result.type === 'dismissed') this.panelOpen.set(false);
  }

  protected onRowClicked(row: SearchRow): void {
    if (row.kind !== 'item') return;
    this.model.selectRowWhere((candidate) => candidate.rowId === row.rowId);
    this.commit(row.item);
  }

  /** Without the database, the typed name is the entry; with it, only a chosen row is. */
  protected onBlur(): void {
    if (!this.playerDbEnabled()) this.entryChanged.emit(SimplePlayer.fromString(this.text.value));
  }

  private commit(item: SearchItem): void {
    if (item.renderer === 'db-player') {
      const player = item.data as SimplePlayer;
      this.text.setValue(`${player.firstName} ${player.lastName}`);
      this.entryChanged.emit(player);
    } else if (item.id === NO_DATABASE_COMMAND_ID) {
      this.entryChanged.emit(SimplePlayer.fromString(this.text.value));
    } else if (item.renderer === 'pre-registration-no-partner') {
      this.entryChanged.emit(SimplePlayer.fromNoPartner());
    }
  }

  private followFieldWidth(): void {
    const measure = () => this.panelWidth.set(this.host.getBoundingClientRect().width);
    const window = this.host.ownerDocument.defaultView;
    afterNextRender(() => {
      measure();
      const timer = setTimeout(measure, WIDTH_REMEASURE_MS);
      window?.addEventListener('resize', measure);
      this.destroyRef.onDestroy(() => {
        clearTimeout(timer);
        window?.removeEventListener('resize', measure);
      });
    });
  }
}
