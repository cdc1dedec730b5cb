/** The three export choices of a row. */
export type ExportFormat = 'Export' | 'Dump' | 'SportXML';
