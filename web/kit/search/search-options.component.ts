import { ChangeDetectionStrategy, Component, computed, Directive, input } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';
import { IconComponent } from '../buttons/icon.component';
import { BucketBadgeComponent } from '../dialogs/bucket-badge.component';
import type { SimplePlayer } from './simple-player';
import type { BucketData, CommandData, DisciplineData, PlayerNameData, SearchItem } from './search-item';

// One small component per renderer of a result row; each gets the row's item as `selection`.
// Their shared rules live in one external stylesheet: the same inline stylesheet in two
// components of one file keeps the build from exiting.

/** What every renderer gets: the row's item, and its payload in the renderer's own type. */
@Directive()
abstract class OptionRenderer<T = unknown> {
  readonly selection = input.required<SearchItem>();
  protected readonly data = computed(() => this.selection().data as T | undefined);
}

@Component({
  selector: 'app-db-player-option',
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './search-options.component.scss',
  styles: '.nick { font-size: 12px; }',
  template: `
    @let player = data();
    <span class="text">{{ player?.firstName }} {{ player?.lastName }}</span>
    @if (player?.nickName) {
      <span class="rule"></span>
      <span class="nick muted">{{ player?.nickName }}</span>
    }
  `,
})
export class DbPlayerOptionComponent extends OptionRenderer<SimplePlayer> {}

@Component({
  selector: 'app-player-name-option',
  imports: [IconComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './search-options.component.scss',
  styles: '.db-icon { margin-left: auto; font-size: 18px; }',
  template: `
    <span class="text">{{ data()?.firstName }} {{ data()?.lastName }}</span>
    @if (selection().showDbIcon) {
      <pel-icon class="db-icon muted" icon="link_off" />
    }
  `,
})
export class PlayerNameOptionComponent extends OptionRenderer<PlayerNameData> {}

@Component({
  selector: 'app-command-option',
  imports: [IconComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './search-options.component.scss',
  styles: ':host(.muted) { color: var(--foreground-fg-muted); } pel-icon { font-size: 20px; }',
  host: { '[class]': 'rowClasses()' },
  template: `
    <pel-icon [icon]="data()?.icon ?? ''" />
    <span class="text">{{ data()?.label }}</span>
  `,
})
export class CommandOptionComponent extends OptionRenderer<CommandData> {
  protected readonly rowClasses = computed(() => `command ${this.data()?.classes ?? ''}`.trim());
}

@Component({
  selector: 'app-discipline-options',
  imports: [IconComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './search-options.component.scss',
  styles: `
    .status { width: 16px; height: 16px; font-size: 16px; flex: none; display: inline-flex; }
    .label { overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }
  `,
  template: `
    @let item = selection();
    <span class="status">
      @if (data()?.selected) {
        <pel-icon class="highlight-font-green" icon="check" />
      } @else if (item.incomplete) {
        <pel-icon class="highlight-font-orange" icon="warning" />
      }
    </span>
    <span class="short-name" [class.muted]="item.disabled">[{{ data()?.shortName }}]</span>
    <span class="label" [class.muted]="labelMuted()">{{ data()?.label || data()?.name }}</span>
  `,
})
export class DisciplineOptionsComponent extends OptionRenderer<DisciplineData> {
  protected readonly labelMuted = computed(() => {
    const item = this.selection();
    if (item.disabled) return true;
    return !this.data()?.selected && !item.incomplete;
  });
}

/** Pre-registered entries and players show the text they are found by. */
@Component({
  selector: 'app-pre-registration-entry-option, app-pre-registration-player-option',
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './search-options.component.scss',
  template: `<span class="text">{{ selection().searchText }}</span>`,
})
export class PreRegistrationOptionComponent extends OptionRenderer {}

@Component({
  selector: 'app-pre-registration-no-partner-option',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './search-options.component.scss',
  template: `
    <span>{{ 'COMMON-NO_PARTNER' | translate }}</span>
    <span class="rule"></span>
    <span class="text muted">{{ 'CHECK_IN-SEARCH_RESULT_NO_PARTNER' | translate }}</span>
  `,
})
export class PreRegistrationNoPartnerOptionComponent extends OptionRenderer {}

@Component({
  selector: 'app-bucket-option',
  imports: [BucketBadgeComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './search-options.component.scss',
  styles: '.no-bucket { width: 24px; height: 24px; flex: none; border-radius: 4px; }',
  template: `
    @let bucket = data()?.bucket;
    @if (bucket) {
      <pel-bucket-badge [color]="bucket.color" [code]="bucket.code" />
    } @else {
      <span class="no-bucket"></span>
    }
    <span class="text">{{ selection().searchText }}</span>
  `,
})
export class BucketOptionComponent extends OptionRenderer<BucketData> {}
