import { AsyncPipe } from '@angular/common';
import { ChangeDetectionStrategy, Component, input, model, output } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';
import type { Observable } from 'rxjs';

import { ButtonComponent } from '../buttons';

/** An item of the floating side menu; its name may change while shown. */
export interface SideMenuItem {
  id: string;
  name: Observable<string>;
}

export interface SideMenuSection {
  /** Translation key. */
  name: string;
  items: SideMenuItem[];
}

/** A card listing items by section, with a button for a new one below. */
@Component({
  selector: 'pel-floating-side-menu',
  imports: [AsyncPipe, ButtonComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="sections">
      @for (section of sections(); track $index) {
        <div class="section-header">{{ section.name | translate }}</div>
        @for (item of section.items; track item.id) {
          <button type="button" class="item" [class.active]="item.id === selectedItemId()" (click)="select(item.id)">
            {{ item.name | async }}
          </button>
        }
      }
    </div>
    <pel-button class="add-button" size="medium" color="tertiary" appearance="tertiary" [label]="newButtonLabel()" [icon]="newButtonIcon()" (click)="newClicked.emit()" />
  `,
  styles: `
    :host { display: flex; flex-direction: column; width: 237px; max-height: 100%; box-sizing: border-box; padding: 8px; border-radius: 12px; background: var(--card-background); }
    .sections { flex: 1; min-height: 0; overflow-y: auto; }
    .section-header { margin: 12px 8px 4px; font-size: 12px; text-transform: uppercase; color: var(--muted-foreground); }
    .item { display: block; width: 100%; padding: 8px; border: none; border-radius: 8px; background: transparent; color: inherit; font: inherit; text-align: left; cursor: pointer; }
    .item.active { background: var(--secondary-light-background); }
  `,
})
export class FloatingSideMenuComponent {
  readonly sections = input.required<SideMenuSection[]>();
  readonly selectedItemId = model<string>();
  readonly newButtonLabel = input.required<string>();
  readonly newButtonIcon = input.required<string>();
  readonly itemSelected = output<string>();
  readonly newClicked = output<void>();

  select(id: string): void {
    this.selectedItemId.set(id);
    this.itemSelected.emit(id);
  }
}
