import { HttpClient, HttpHeaders } from '@angular/common/http';
import { inject, Injectable, Injector, makeEnvironmentProviders, provideEnvironmentInitializer, type EnvironmentProviders } from '@angular/core';
import { MatDialog } from '@angular/material/dialog';
import { firstValueFrom, throwError, timeout } from 'rxjs';

import { AppConfigService, buildEnvironment } from '../shell/config';
import { TOURNAMENT_ENGINE } from '../shell/engine';
import { TabMasterElectionService } from '../shell/routing/tab-master-election.service';
import type { ChainError } from '../store/transactions/transaction-chain';
import type { StoredTransaction } from '../store/transactions/transaction';
import type { ConflictResolution, TournamentDialogs, TournamentSyncApi } from '../store/tournament-service/tournament-service-ports';
import { AppStateService } from './clock/app-state.service';
import { OnlineStateService } from './clock/online-state.service';
import type { ConflictResulutionDialogComponent } from './conflicts/conflict-resolution-dialog.component';
import type { ConflictResolutionDialogData, ConflictResolutionResult } from './conflicts/conflict-resolution';
import { provideErrorReportSources } from './error-report-sources';
import { SocketIoService } from './fast-sync/socket-io.service';
import { SyncService } from './fast-sync/sync.service';
import { FullSyncService } from './full-sync/full-sync.service';
import { noAnswerError, SYNC_REQUEST_LIMIT_MS, syncBackend, syncBaseUrl, type PostJson } from './full-sync/sync-backend';
import { SyncState } from './full-sync/sync-state';
import { AUTH_MARKER_HEADER } from './identity/auth.interceptor';
import { AuthenticationService } from './identity/authentication.service';
import { CognitoService } from './identity/cognito.service';

/**
 * The sync calls through the HTTP client, marked for the interceptor that adds the access token. A call
 * without an answer in time is cancelled and fails as one that could not reach the server.
 */
function httpPost(http: HttpClient, base: string): PostJson {
  const headers = new HttpHeaders({ [AUTH_MARKER_HEADER]: 'true' });
  return <T>(path: string, body: unknown) =>
    firstValueFrom(
      http.post<T>(`${base}${path}`, body, { headers }).pipe(
        timeout({ first: SYNC_REQUEST_LIMIT_MS, with: () => throwError(() => noAnswerError(path)) }),
      ),
    );
}

/** The full synchronisation of the application, over the engine's event log. */
@Injectable({ providedIn: 'root' })
export class FullSyncRunner {
  private readonly config = inject(AppConfigService);
  private readonly online = inject(OnlineStateService);
  readonly service = new FullSyncService({
    db: inject(TOURNAMENT_ENGINE).db,
    backend: syncBackend(httpPost(inject(HttpClient), syncBaseUrl(this.config.getBackendUrl(), this.config.getSport()))),
    state: inject(SyncState),
    machineId: inject(AppStateMachineId).get,
    online$: this.online.isOnline$,
    isOnline: () => this.online.isOnline(),
  });
}

/** This installation's machine id, read when needed: it exists once the application is ready. */
@Injectable({ providedIn: 'root' })
export class AppStateMachineId {
  private readonly appState = inject(AppStateService);
  readonly get = () => this.appState.machineId();
}

/** The fast synchronisation and the real-time channel of the application. */
@Injectable({ providedIn: 'root' })
export class FastSyncRunner {
  private readonly config = inject(AppConfigService);
  private readonly authentication = inject(AuthenticationService);
  private readonly cognito = inject(CognitoService);
  private readonly online = inject(OnlineStateService);
  private readonly tabs = inject(TabMasterElectionService);
  readonly service = new SyncService({
    channel: this.channelEnabled() ? new SocketIoService(this.config.getBackendUrl(), 'sync') : undefined,
    db: inject(TOURNAMENT_ENGINE).db,
    fullSync: inject(FullSyncRunner).service,
    state: inject(SyncState),
    sport: this.config.getSport(),
    machineId: inject(AppStateMachineId).get,
    user$: this.authentication.user$,
    token: ({ fresh }) => (fresh ? this.cognito.freshAccessToken() : this.cognito.getAccessToken()),
    userIdOverride: () => (this.authentication.userIdOverriden() ? this.authentication.user()?._id : undefined),
    isMainTab: () => this.tabs.isMainTab(),
    setOnline: (online) => (online ? this.online.setOnline() : this.online.setOffline()),
  });

  private channelEnabled(): boolean {
    return Boolean(this.config.getFeatureFlags().syncEnabled) && !buildEnvironment().disableSync;
  }
}

/**
 * The engine's synchronisation port. The engine is built before the synchronisation, which reads the
 * engine's event log, so the port reaches the synchronisation only when it is first used.
 */
export function tournamentSyncPort(injector: Injector): TournamentSyncApi {
  return {
    emitNewTransactions: (tournamentId, transactions: StoredTransaction[]) =>
      injector.get(FastSyncRunner).service.emitNewTransactions(tournamentId, transactions),
    tournamentReloadFeed: (tournamentId) => injector.get(SyncState).tournamentReloadFeed(tournamentId),
  };
}

/**
 * The engine's conflict dialog: the branch graph, and the chosen path made the stored chain. The
 * dialog and its graph are loaded with the first conflict.
 */
export function conflictDialogPort(injector: Injector): TournamentDialogs['resolveConflict'] {
  return async (error: ChainError): Promise<ConflictResolution> => {
    const { ConflictResulutionDialogComponent: component } = await import('./conflicts/conflict-resolution-dialog.component');
    const data: ConflictResolutionDialogData = { tournamentId: error.tournamentId };
    const dialog = injector.get(MatDialog).open<ConflictResulutionDialogComponent, ConflictResolutionDialogData, ConflictResolutionResult>(
      component,
      { data, disableClose: true, width: '960px', maxWidth: '95vw' },
    );
    return (await firstValueFrom(dialog.afterClosed())) ?? { action: 'cancel' };
  };
}

/** Starts the synchronisation with the application: the channel follows sign-in from then on; the problem report reads its state. */
export function provideSynchronisation(): EnvironmentProviders {
  return makeEnvironmentProviders([provideEnvironmentInitializer(() => void inject(FastSyncRunner)), provideErrorReportSources()]);
}
