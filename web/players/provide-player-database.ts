import { inject, provideEnvironmentInitializer, type EnvironmentProviders, makeEnvironmentProviders } from '@angular/core';
import { MatDialog } from '@angular/material/dialog';

import type { ConfirmationDialogData } from '../kit/dialogs/confirmation-dialog-data';
import { PLAYER_DB_LOADER } from '../kit/search/player-db-loader';
import { AppConfigService } from '../shell/config';
import { errorMessageOf } from '../shell/logging';
import { AuthenticationService } from '../sync/identity/authentication.service';
import { CognitoService } from '../sync/identity/cognito.service';
import { USER_DB_SERVICE, USER_SETTINGS_SERVICE } from '../sync/user-documents/provide-user-documents';
import { ExternalPlayerDbService } from './federation/external-player-db.service';
import { PlayerDbLoaderService } from './federation/player-db-loader.service';
import { LocalPlayerDbService } from './local-db/local-player-db.service';
import { EXTERNAL_PLAYER_DB, LOCAL_PLAYER_DB, PLAYER_DB_LOADER_SERVICE, TAG_MANAGER, UNKNOWN_PLAYER_SERVICE } from './player-db-tokens';
import { UnknownPlayerService } from './unknown-players/unknown-player.service';

/**
 * The save-error dialog: the main button reloads the application, closing changes nothing. The
 * dialog's code is loaded with the first error, not with the application.
 */
function saveErrorDialog(dialog: MatDialog) {
  return (error: unknown): void => {
    const data: ConfirmationDialogData = {
      headline: 'TOURNAMENT-DIALOG_HEADLINE-PLAYER_SAVE_ERROR',
      message: 'TOURNAMENT-DIALOG_MESSAGE-PLAYER_SAVE_ERROR',
      messageParams: { error: errorMessageOf(error) },
      mainButtonLabel: 'TOURNAMENT-DIALOG_BTN-PLAYER_SAVE_ERROR',
      cancelButtonLabel: 'COMMON-BTN-CLOSE',
    };
    void import('../kit/dialogs/confirmation-dialog.component').then(({ ConfirmationDialogComponent }) =>
      dialog
        .open(ConfirmationDialogComponent, { data })
        .afterClosed()
        .subscribe((reload) => {
          if (reload === true) globalThis.location.reload();
        }),
    );
  };
}

/** The local and federation player databases and their merged list; started with the application. */
export function providePlayerDatabase(): EnvironmentProviders {
  return makeEnvironmentProviders([
    {
      provide: LOCAL_PLAYER_DB,
      useFactory: () =>
        new LocalPlayerDbService({ store: inject(USER_DB_SERVICE), tags: inject(TAG_MANAGER), showSaveError: saveErrorDialog(inject(MatDialog)) }),
    },
    {
      provide: EXTERNAL_PLAYER_DB,
      useFactory: () => {
        const config = inject(AppConfigService);
        const cognito = inject(CognitoService);
        return new ExternalPlayerDbService({
          // Follows the user's groups as well as the settings: joining an organisation opens its database at once.
          availablePlayerDBs$: inject(USER_SETTINGS_SERVICE).availablePlayerDBs$,
          user$: inject(AuthenticationService).user$,
          getAccessToken: () => cognito.getAccessToken(),
          couchDbUrl: () => config.getCouchDb(),
        });
      },
    },
    {
      provide: PLAYER_DB_LOADER_SERVICE,
      useFactory: () =>
        new PlayerDbLoaderService({
          external: inject(EXTERNAL_PLAYER_DB),
          local: inject(LOCAL_PLAYER_DB),
          settings: inject(USER_SETTINGS_SERVICE),
          organizations: inject(AppConfigService).getOrganizations(),
        }),
    },
    { provide: PLAYER_DB_LOADER, useExisting: PLAYER_DB_LOADER_SERVICE },
    { provide: UNKNOWN_PLAYER_SERVICE, useFactory: () => new UnknownPlayerService(inject(USER_DB_SERVICE)) },
    // Created at start, so the database is presented from the moment a user signs in.
    provideEnvironmentInitializer(() => void inject(PLAYER_DB_LOADER_SERVICE)),
  ]);
}
