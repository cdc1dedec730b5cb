import { ChangeDetectionStrategy, Component, computed, effect, inject, input, signal } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { of } from 'rxjs';

import { SIDEBAR_SESSION } from './sidebar-session';

// The drawing library is large and no page needs it to be drawn first: it loads with the first avatar.
const avatars = () => import('./avatar');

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
      if (!seed) return;
      // Answers come in the order asked, so the latest seed is drawn last.
      void avatars().then(({ avatarDataUri }) => this.picture.set(avatarDataUri(seed)));
    });
  }
}
