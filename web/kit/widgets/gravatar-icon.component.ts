import { ChangeDetectionStrategy, Component, computed, effect, inject, input, signal, untracked } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { bottts } from '@dicebear/collection';
import { createAvatar } from '@dicebear/core';
import { of } from 'rxjs';

import { SIDEBAR_SESSION } from './sidebar-session';

/** The palette's first eight colours and a dark red. */
export const AVATAR_BACKGROUNDS = ['ffa11b', 'e53834', 'fe5721', '00b8d4', '28a59a', '8ebb5d', '43a4f5', '9c27b0', 'b00020'];

/** The same robot for the same seed, drawn here without any download. */
export function avatarDataUri(seed: string): string {
  return createAvatar(bottts, { seed, scale: 85, backgroundColor: AVATAR_BACKGROUNDS }).toDataUri();
}

/** A robot avatar for a seed, by default the signed-in user's e-mail address. */
@Component({
  selector: 'pel-gravatar-icon',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @if (picture(); as src) {
      <img [src]="src" alt="" />
    }
  `,
  styles: `
    :host { display: inline-block; overflow: hidden; border-radius: 50%; background: var(--primary-accent); }
    img { display: block; width: 100%; height: 100%; }
  `,
})
export class GravatarIconComponent {
  private readonly user = toSignal(inject(SIDEBAR_SESSION, { optional: true })?.user$ ?? of(undefined));
  readonly seed = input<string>();
  private readonly effectiveSeed = computed(() => this.seed() ?? this.user()?.email ?? '');
  /** An empty seed keeps the last picture. */
  readonly picture = signal<string | undefined>(undefined);

  constructor() {
    effect(() => {
      const seed = this.effectiveSeed();
      if (seed) untracked(() => this.picture.set(avatarDataUri(seed)));
    });
  }
}
