import type { PelDisplayConfig } from '../config';
import type { TournamentDump } from '../../store/database/tournament-dump';
import type { Transaction } from '../../store/transactions/transaction';

/** The broadcast channel between the tournament page and the display windows. */
export const DISPLAY_CHANNEL_NAME = 'pro-display-channel';

export enum DisplayChannelMessage {
  MasterHello = 'master_hello',
  MasterFullTournament = 'master_full_tournament',
  MasterNewTournamentTransactions = 'master_new_tournament_transactions',
  MasterBye = 'master_bye',
  MasterOptionsChange = 'master_options_change',
  MasterSetMainConfig = 'master_set_main_config',
  MasterRefusedDisplayConfig = 'master_refused_display_config',
  DisplayHello = 'display_hello',
  DisplayCurrentState = 'display_current_state',
  DisplayBye = 'display_bye',
  DisplayRequestFullTournament = 'display_request_full_tournament',
  DisplayRequestTransactionsSince = 'display_request_transactions_since',
  EditorHello = 'editor_hello',
  EditorUpdateDisplayConfig = 'editor_update_display_config',
}

/** Remote-control values of widget options: by widget id, `_screen` and `_global`. */
export type DisplayWidgetControlValues = Record<string, Record<string, unknown>>;

/** The remote-controlled state of one display. */
export interface DisplayState {
  screenId: string;
  themeId: string;
  displayWidgetControlValues: DisplayWidgetControlValues;
}

export interface GeneralConfig {
  /** The public result-page address; empty when the user has none. */
  resultPageUrl: string;
}

/** Why the main window did not store what an editor saved. */
export interface RefusedDisplayConfigMessage {
  reason: string;
}

/** Everything a display needs besides the tournament. */
export interface MainConfig {
  displayConfig: PelDisplayConfig;
  state: DisplayState;
  generalConfig: GeneralConfig;
  /** The display or editor addressed; absent for every display. */
  displayId?: string;
}

export interface TournamentMessage {
  tournamentId: string;
}
export interface TournamentDumpMessage extends TournamentMessage {
  tournament: TournamentDump;
}
export interface TransactionsMessage extends TournamentMessage {
  transactions: Transaction[];
}
export interface OptionsChangeMessage {
  displayId?: string | null;
  state?: DisplayState;
}
export interface DisplayHelloMessage {
  displayId: string;
  state?: DisplayState;
}
export interface DisplayByeMessage {
  displayId: string;
}
export interface FullTournamentRequest {
  displayId: string;
  tournamentId: string;
}
export interface TransactionsRequest extends FullTournamentRequest {
  transactionNumber: number;
}
export interface EditorHelloMessage {
  editorId: string;
}

/** The data each message carries. */
export interface DisplayChannelPayloads {
  [DisplayChannelMessage.MasterHello]: TournamentDumpMessage;
  [DisplayChannelMessage.MasterFullTournament]: TournamentDumpMessage;
  [DisplayChannelMessage.MasterNewTournamentTransactions]: TransactionsMessage;
  [DisplayChannelMessage.MasterBye]: TournamentMessage;
  [DisplayChannelMessage.MasterOptionsChange]: OptionsChangeMessage;
  [DisplayChannelMessage.MasterSetMainConfig]: MainConfig;
  [DisplayChannelMessage.MasterRefusedDisplayConfig]: RefusedDisplayConfigMessage;
  [DisplayChannelMessage.DisplayHello]: DisplayHelloMessage;
  [DisplayChannelMessage.DisplayCurrentState]: DisplayHelloMessage;
  [DisplayChannelMessage.DisplayBye]: DisplayByeMessage;
  [DisplayChannelMessage.DisplayRequestFullTournament]: FullTournamentRequest;
  [DisplayChannelMessage.DisplayRequestTransactionsSince]: TransactionsRequest;
  [DisplayChannelMessage.EditorHello]: EditorHelloMessage;
  [DisplayChannelMessage.EditorUpdateDisplayConfig]: PelDisplayConfig;
}

/** What is posted on the channel. */
export interface DisplayChannelEnvelope<N extends DisplayChannelMessage = DisplayChannelMessage> {
  name: N;
  data: DisplayChannelPayloads[N];
}
