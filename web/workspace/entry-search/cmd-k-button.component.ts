import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { TranslateService } from '@ngx-translate/core';
import { map, startWith } from 'rxjs';

import { ButtonComponent } from '../../kit/buttons';
import { OsDetector } from '../../shell/errors/os-detector';
import { TournamentSearchService } from './tournament-search.service';

/** "⌘K" on a Mac, "Strg+k" in German, "Ctrl+k" otherwise. */
export function shortcutLabel(os: string, language: string | null | undefined): string {
  if (os === 'macOS') return '⌘K';
  return language?.startsWith('de') ? 'Strg+k' : 'Ctrl+k';
}

/** The header button that toggles the entry search. */
@Component({
  selector: 'app-cmd-k-button',
  imports: [ButtonComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `<pel-button class="search" icon="search" appearance="tertiary" color="tertiary" size="medium" [label]="label()" (click)="search.openSearch()" />`,
})
export class CmdKButtonComponent {
  protected readonly search = inject(TournamentSearchService);
  private readonly translate = inject(TranslateService);
  private readonly os = OsDetector.detect().name;
  protected readonly label = toSignal(
    this.translate.onLangChange.pipe(
      map((change) => change.lang),
      startWith(this.translate.getCurrentLang()),
      map((language) => shortcutLabel(this.os, language)),
    ),
    { initialValue: shortcutLabel(this.os, this.translate.getCurrentLang()) },
  );
}
