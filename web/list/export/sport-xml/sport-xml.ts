// The table-soccer federation's results format: one `disziplin` per file.

export interface SportXmlPlayer {
  name: string;
  nachname: string;
  vorname: string;
  verein: string;
  spielerpass: string;
}

export interface SportXmlRegistration {
  name: string;
  platz: string;
  spieler: SportXmlPlayer[];
}

export interface SportXmlSet {
  heim: string;
  gast: string;
}

export interface SportXmlMatch {
  heim: string;
  gast: string;
  no: string;
  satz: SportXmlSet[];
}

export interface SportXmlRound {
  no: string;
  spiel: SportXmlMatch[];
}

export interface SportXmlDiscipline {
  name: string;
  system: string;
  meldung: SportXmlRegistration[];
  runde: SportXmlRound[];
}

export interface SportXmlDocument {
  disziplin: SportXmlDiscipline;
}
