import { Injectable } from '@angular/core';
import { filter, map, Subject, type Observable } from 'rxjs';

import {
  DISPLAY_CHANNEL_NAME,
  type DisplayChannelEnvelope,
  type DisplayChannelMessage,
  type DisplayChannelPayloads,
} from './display-channel-messages';

/**
 * One window's end of the display channel; a window does not receive its own posts. The platform's
 * channel delivers every message posted once this end is open. Filtering by the sender's time stamp
 * against this window's start would drop an answer that comes back within that millisecond, and every
 * answer while the system clock is behind it.
 */
@Injectable({ providedIn: 'root' })
export class BroadcastChannelService {
  private readonly channel = new BroadcastChannel(DISPLAY_CHANNEL_NAME);
  private readonly incoming = new Subject<DisplayChannelEnvelope>();

  constructor() {
    this.channel.onmessage = (event: MessageEvent<DisplayChannelEnvelope>) => this.incoming.next(event.data);
  }

  listenToMessage<N extends DisplayChannelMessage>(name: N): Observable<DisplayChannelPayloads[N]> {
    return this.incoming.pipe(
      filter((envelope) => envelope?.name === name),
      map((envelope) => envelope.data as DisplayChannelPayloads[N]),
    );
  }

  /** A failed post (data that cannot be copied) is written to the console and not retried. */
  emitMessage<N extends DisplayChannelMessage>(name: N, data: DisplayChannelPayloads[N]): void {
    try {
      this.channel.postMessage({ name, data } satisfies DisplayChannelEnvelope);
    } catch (error) {
      console.error('BroadcastChannelService: post failed', error);
    }
  }
}
