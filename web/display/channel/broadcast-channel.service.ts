import { Injectable } from '@angular/core';
import { BroadcastChannel } from 'broadcast-channel';
import { filter, map, Subject, type Observable } from 'rxjs';

import {
  DISPLAY_CHANNEL_NAME,
  type DisplayChannelEnvelope,
  type DisplayChannelMessage,
  type DisplayChannelPayloads,
} from './display-channel-messages';

/** One window's end of the display channel; a window does not receive its own posts. */
@Injectable({ providedIn: 'root' })
export class BroadcastChannelService {
  private readonly channel = new BroadcastChannel<DisplayChannelEnvelope>(DISPLAY_CHANNEL_NAME);
  private readonly incoming = new Subject<DisplayChannelEnvelope>();

  constructor() {
    this.channel.onmessage = (envelope) => this.incoming.next(envelope);
  }

  listenToMessage<N extends DisplayChannelMessage>(name: N): Observable<DisplayChannelPayloads[N]> {
    return this.incoming.pipe(
      filter((envelope) => envelope?.name === name),
      map((envelope) => envelope.data as DisplayChannelPayloads[N]),
    );
  }

  /** A failed post is written to the console and not retried. */
  emitMessage<N extends DisplayChannelMessage>(name: N, data: DisplayChannelPayloads[N]): void {
    this.channel.postMessage({ name, data }).catch((error: unknown) => console.error('BroadcastChannelService: post failed', error));
  }
}
