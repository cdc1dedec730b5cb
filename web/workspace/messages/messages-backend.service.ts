import { HttpClient, HttpHeaders } from '@angular/common/http';
import { inject, Injectable } from '@angular/core';
import type { Observable } from 'rxjs';

import { AppConfigService } from '../../shell/config';
import type { EntryId, StageId, TournamentId } from '../../store/records/entities';
import { AUTH_MARKER_HEADER } from '../../sync';

/** What the backend receives: a message to some players of a tournament, or to all of them. */
export interface MessageRequest {
  slug: string;
  tournamentId: TournamentId;
  stageId: StageId;
  entryIds?: EntryId[];
  title: string;
  message: string;
}

/** The sign-in interceptor replaces the marker by the user's authorisation. */
const SIGNED_IN = { headers: new HttpHeaders({ [AUTH_MARKER_HEADER]: 'true' }) };

/** Posts messages to players to the backend; their delivery is the backend's business. */
@Injectable({ providedIn: 'root' })
export class MessagesBackendService {
  private readonly http = inject(HttpClient);
  private readonly config = inject(AppConfigService);

  sendMessageToEntry(slug: string, tournamentId: TournamentId, stageId: StageId, entryIds: EntryId[], title: string, message: string): Observable<unknown> {
    return this.post({ slug, tournamentId, stageId, entryIds, title, message });
  }

  sendMessageToAll(slug: string, tournamentId: TournamentId, stageId: StageId, title: string, message: string): Observable<unknown> {
    return this.post({ slug, tournamentId, stageId, title, message });
  }

  private post(body: MessageRequest): Observable<unknown> {
    const url = `${this.config.getBackendUrl()}/tournaments/${encodeURIComponent(body.tournamentId)}/message`;
    return this.http.post(url, body, SIGNED_IN);
  }
}
