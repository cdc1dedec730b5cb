import { Directive, inject } from '@angular/core';

import { TournamentSearchService } from './tournament-search.service';

/** While the page that carries it is shown, Ctrl/Cmd+K toggles the entry search. */
@Directive({
  selector: '[appCmdKShortcut]',
  host: { '(window:keydown)': 'search.onGlobalKeyDown($event)' },
})
export class CmdKShortcutDirective {
  protected readonly search = inject(TournamentSearchService);
}
