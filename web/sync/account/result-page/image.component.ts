import { ChangeDetectionStrategy, Component, input, signal } from '@angular/core';

/** An image that fills its box and stays hidden, behind three pulsing dots, until it has loaded. */
@Component({
  selector: 'pel-image',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @if (!loaded()) {
      <span class="dots"><i></i><i></i><i></i></span>
    }
    <img [src]="src()" [alt]="alt()" [class.hidden]="!loaded()" (load)="loaded.set(true)" />
  `,
  styles: `
    :host { position: relative; display: block; width: 100%; height: 100%; }
    img { width: 100%; height: 100%; object-fit: cover; }
    img.hidden { visibility: hidden; }
    .dots { position: absolute; inset: 0; display: flex; align-items: center; justify-content: center; gap: 4px; }
    .dots i { width: 6px; height: 6px; border-radius: 50%; background: var(--foreground-fg-lines-darker); animation: pulse 1s infinite ease-in-out; }
    .dots i:nth-child(2) { animation-delay: 0.15s; }
    .dots i:nth-child(3) { animation-delay: 0.3s; }
    @keyframes pulse { 0%, 100% { opacity: 0.3; } 50% { opacity: 1; } }
  `,
})
export class ImageComponent {
  readonly src = input('');
  readonly alt = input('');
  readonly loaded = signal(false);
}
