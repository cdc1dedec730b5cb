import type { MatchState } from '../../store/records/entities';

// The data every printed document is built from; lengths elsewhere are PDF points.

export interface PrintLogo {
  width: number;
  svg?: string;
  image?: string;
}

export interface PrintChrome {
  footerDateText: string;
  logo?: PrintLogo;
}

export interface PrintMatch {
  homeName: string;
  awayName: string;
  homePlayerNames: string[];
  awayPlayerNames: string[];
  active: boolean;
  courtName?: string;
  state: MatchState;
  points?: (number | undefined)[];
}

export interface PrintRound {
  name: string;
  shortName: string;
  matches: PrintMatch[];
}

export interface PrintStandingsEntry {
  rank: number;
  result: number;
  entryName: string;
  stats: Record<string, number | string | boolean>;
}

export interface PrintStandingsGroup {
  groupName: string;
  columns: string[];
  entries: PrintStandingsEntry[];
}

/** The translated texts the documents put on paper. */
export interface PrintTexts {
  teamLeft: string;
  teamRight: string;
  signatureLeft: string;
  signatureRight: string;
  court: string;
  round: string;
  group: string;
  /** Column id → header text. */
  columnHeaders: Record<string, string>;
}

export interface PrintDocumentInput {
  tournamentName: string;
  stageName?: string;
  chrome: PrintChrome;
  texts: PrintTexts;
}
