import { ChangeDetectionStrategy, Component, input, OnInit, output, signal } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';
import { ColorCircleComponent } from './color-circle.component';
import { markColors, type PaletteColor } from './palette-color';

/**
 * The colour grid of menus, with the public and glow toggles of entry marks. It only reports picks and
 * flips; the owner combines colour and flags.
 */
@Component({
  selector: 'app-color-selector',
  imports: [ColorCircleComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  // pel-menu-no-style: a context menu must not take a press in here for an outside press.
  // Clicks stay inside so that an enclosing menu stays open.
  host: { class: 'pel-menu-no-style', '(click)': '$event.stopPropagation()' },
  template: `
    <div class="colors">
      @for (color of colors; track color) {
        <button type="button" pelColorCircle [color]="color" [attr.data-color]="color" (click)="colorSelected.emit(color)"></button>
      }
    </div>
    @if (showMarkOptions()) {
      <div class="mark-options">
        <button type="button" class="toggle public" [class.active]="isPublic()" [title]="'COMMON-MARK_PUBLIC' | translate" (click)="togglePublic()">
          <span class="material-symbols-rounded">visibility</span>
        </button>
        <button type="button" class="toggle glow" [class.active]="glow()" [title]="'COMMON-MARK_GLOW' | translate" (click)="toggleGlow()">
          <span class="material-symbols-rounded">auto_awesome</span>
        </button>
      </div>
    }
  `,
  styles: `
    :host {
      display: flex;
      gap: 8px;
    }
    .colors {
      display: grid;
      grid-template-columns: repeat(3, 1fr);
      grid-template-rows: repeat(3, auto);
      gap: 4px;
    }
    .mark-options {
      display: flex;
      flex-direction: column;
      gap: 4px;
      padding-left: 8px;
      border-left: 1px solid var(--foreground-fg-lines-darker);
    }
    .toggle {
      position: relative;
      width: 28px;
      height: 28px;
      padding: 0;
      border: none;
      border-radius: 50%;
      background: transparent;
      color: var(--foreground-fg-muted);
      cursor: pointer;
      display: flex;
      align-items: center;
      justify-content: center;
      .material-symbols-rounded {
        font-size: 18px;
      }
      &:hover {
        background: var(--background-bg-hover);
      }
      &.active {
        color: var(--foreground-fg-default);
      }
      &:not(.active)::after {
        content: '';
        position: absolute;
        width: 18px;
        height: 2px;
        background: currentColor;
        transform: rotate(-45deg);
      }
    }
  `,
})
export class ColorSelectorComponent implements OnInit {
  readonly showMarkOptions = input(false);
  readonly initialPublic = input(false);
  readonly initialGlow = input(false);

  readonly colorSelected = output<PaletteColor>();
  readonly isPublicChange = output<boolean>();
  readonly glowChange = output<boolean>();

  protected readonly colors = markColors();
  protected readonly isPublic = signal(false);
  protected readonly glow = signal(false);

  ngOnInit(): void {
    this.isPublic.set(this.initialPublic());
    this.glow.set(this.initialGlow());
  }

  protected togglePublic(): void {
    this.isPublic.update((value) => !value);
    this.isPublicChange.emit(this.isPublic());
  }

  protected toggleGlow(): void {
    this.glow.update((value) => !value);
    this.glowChange.emit(this.glow());
  }
}
