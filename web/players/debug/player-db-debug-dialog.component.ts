import { ChangeDetectionStrategy, Component, inject } from '@angular/core';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { APP_DEBUG_SERVICE } from '../../list/debug/app-debug-token';
import { DebugDialogFrameComponent } from '../../list/debug/debug-dialog-frame.component';
import { Logger } from '../../shell/logging';

/** The player database's hidden maintenance dialog: local player records get the source `local` again. */
@Component({
  // The tournament list's debug dialog has the same selector; both are only ever opened as dialogs.
  selector: 'app-tournament-list-debug-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ButtonComponent, DebugDialogFrameComponent],
  template: `
    <app-debug-dialog-frame data-test="player-db-debug">
      <pel-button data-test="fix-source" label="Fix LocalDB Source" appearance="primary" (click)="fixPlayerDBSource()" />
    </app-debug-dialog-frame>
  `,
})
export class PlayerDbDebugDialogComponent {
  private readonly log = Logger.get('PlayerDbDebugDialogComponent');
  private readonly debug = inject(APP_DEBUG_SERVICE);

  protected fixPlayerDBSource(): void {
    this.log.info('Fixing player DB source');
    this.debug.fixPlayerDBSource().catch((error: unknown) => this.log.error('Error fixing player DB source', error));
  }
}
