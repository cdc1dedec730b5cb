import type { Content, ContentTable, TableCell, TDocumentDefinitions } from 'pdfmake/interfaces';

import type { PrintChrome, PrintDocumentInput, PrintLogo, PrintMatch, PrintRound, PrintStandingsGroup } from './print-model';

// pdfmake document definitions of the four printed documents. Lengths are PDF points.

const A4_WIDTH = 595;
const SIDE_MARGIN = 50;
const GREY = '#666666';
const LABEL_GREY = '#888888';
const SHEETS_PER_PAGE = 3;
const MAX_SCORE_LABELS = 6;
const DEFAULT_STYLE = { font: 'Roboto', fontSize: 14 };
const TITLE = { fontSize: 20, bold: true };
const CELL_MARGIN: [number, number, number, number] = [0, 6, 0, 6];

/** Two writing lines with a colon between them. */
const SCORE_BOX_SVG =
  '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 599 175" width="599" height="175">' +
  '<rect x="57" y="130" width="183" height="19" fill="black"/><rect x="360" y="130" width="183" height="19" fill="black"/>' +
  '<rect x="283" y="4" width="34" height="35" fill="black"/><rect x="283" y="61" width="34" height="34" fill="black"/></svg>';

function logoNode(logo: PrintLogo | undefined, alignment: 'right' = 'right'): Content {
  if (!logo) return { text: '' };
  return logo.svg ? { svg: logo.svg, width: logo.width, alignment } : { image: logo.image!, width: logo.width, alignment };
}

function footer(chrome: PrintChrome, dateMarginTop = 0): Content {
  return {
    columns: [
      { text: chrome.footerDateText, fontSize: 12, alignment: 'left', margin: [0, dateMarginTop, 0, 0] },
      { ...(logoNode(chrome.logo) as object), width: chrome.logo ? chrome.logo.width : 0 } as Content,
    ],
    margin: [SIDE_MARGIN, 15, SIDE_MARGIN, 0],
  };
}

const roundTitle = (stageName: string | undefined, roundName: string) => (stageName ? `${stageName} - ${roundName}` : roundName);

// Score sheets

/** One label per possible set: 1 … numSets plain, the deciding ones in parentheses. */
export function buildScoreLabels(configurations: { numSets?: number }[]): string[] {
  if (configurations.length === 0) return ['1'];
  return configurations.flatMap(({ numSets = 1 }) =>
    Array.from({ length: 2 * numSets - 1 }, (_, i) => (i < numSets ? String(i + 1) : `(${i + 1})`)),
  );
}

const scoreBox = (width: number, margin: [number, number, number, number]): Content => ({ svg: SCORE_BOX_SVG, width, margin });

function scoreColumnWidth(labels: number): number {
  if (labels === 1) return 120;
  return labels <= 4 ? 70 : 153;
}

function scoreColumn(labels: string[]): Content {
  const n = labels.length;
  if (n === 1)
    return { stack: [{ text: 'Score', bold: true, alignment: 'center', margin: [0, 0, 0, 16] }, scoreBox(90, [15, 10, 15, 7])] };
  if (n <= 4) return { stack: labels.map(() => scoreBox(50, [15, 0, 15, 16])) };
  const half = Math.ceil(n / 2);
  const row = (label: string, alignment: 'center' | 'right'): Content => ({
    columns: [{ text: label, fontSize: 11, color: LABEL_GREY, width: 14, alignment }, scoreBox(50, [0, 0, 0, 0])],
    margin: [0, 0, 0, 16],
  });
  return {
    columns: [
      { stack: labels.slice(0, half).map((label) => row(label, 'center')), margin: [5, 0, 0, 0], width: 'auto' },
      { stack: labels.slice(half).map((label) => row(label, 'right')), margin: [10, 0, 5, 0], width: 'auto' },
    ],
  };
}

/** A single name such as "Anna / Ben" is printed on one line per name. */
function sheetNames(playerNames: string[], sideName: string): string[] {
  const names = playerNames.length ? playerNames : [sideName];
  if (names.length !== 1) return names;
  return names[0].split(/\s(?:\/+|-+|\\+)\s/);
}

function sideColumn(label: string, names: string[], width: number, alignment: 'left' | 'right'): Content {
  return <Content>{
    width,
    alignment,
    stack: [{ text: label, bold: true, margin: [0, 0, 0, 16] }, ...names.map((name): Content => ({ text: name, margin: [0, 0, 0, 1] }))],
  };
}

function signatureBlock(caption: string, alignment: 'left' | 'right'): Content {
  return <Content>{
    width: '*',
    alignment,
    stack: [
      { canvas: [{ type: 'line', x1: 0, y1: 0, x2: 120, y2: 0, lineWidth: 1 }], margin: [0, 35, 0, 0], alignment },
      { text: caption, fontSize: 10 },
    ],
  };
}

function scoreSheet(input: PrintDocumentInput, round: PrintRound, match: PrintMatch, labels: string[]): Content[] {
  const { texts } = input;
  const scoreWidth = scoreColumnWidth(labels.length);
  const sideWidth = (A4_WIDTH - scoreWidth - 100) / 2;
  let roundLine = roundTitle(input.stageName, round.name);
  if (match.courtName) roundLine += ` - ${texts.court}: ${match.courtName}`;
  return [
    { text: input.tournamentName, ...TITLE, alignment: 'center', margin: [0, 30, 0, 12] },
    { text: roundLine, fontSize: 16, bold: true, margin: [0, 0, 0, 20] },
    {
      columns: [
        sideColumn(texts.teamLeft, sheetNames(match.homePlayerNames, match.homeName), sideWidth, 'left'),
        { width: scoreWidth, ...(scoreColumn(labels) as object) } as Content,
        sideColumn(texts.teamRight, sheetNames(match.awayPlayerNames, match.awayName), sideWidth, 'right'),
      ],
    },
    {
      margin: [0, 25, 0, 0],
      columns: [
        signatureBlock(texts.signatureLeft, 'left'),
        { width: 100, stack: [logoNode(input.chrome.logo)], margin: [0, 10, 0, 0] },
        signatureBlock(texts.signatureRight, 'right'),
      ],
    },
  ];
}

const cutLine = (): Content => ({
  canvas: [{ type: 'line', x1: -70, y1: 0, x2: 560, y2: 0, dash: { length: 5, space: 10 }, lineWidth: 1 }],
  margin: [0, 30, 0, 0],
});

export function scoreSheetsDocument(
  input: PrintDocumentInput,
  rounds: PrintRound[],
  options: { onlyActive: boolean; scoreLabels: string[] },
): TDocumentDefinitions {
  const labels = options.scoreLabels.length > MAX_SCORE_LABELS ? ['1'] : options.scoreLabels;
  const sheets = rounds.flatMap((round) =>
    round.matches
      .filter((match) => (!options.onlyActive || match.active) && match.homeName && match.awayName)
      .map((match) => scoreSheet(input, round, match, labels)),
  );
  const content: Content[] = sheets.map((sheet, index) => {
    const number = index + 1;
    const parts = number % SHEETS_PER_PAGE === 1 ? sheet : [cutLine(), ...sheet];
    const breakAfter = number % SHEETS_PER_PAGE === 0 && number < sheets.length;
    return { stack: parts, ...(breakAfter ? { pageBreak: 'after' as const } : {}) };
  });
  return { pageSize: 'A4', pageOrientation: 'portrait', pageMargins: [50, 0, 50, 0], defaultStyle: DEFAULT_STYLE, content };
}

// Match overview

const byCourt = (a: PrintMatch, b: PrintMatch) => {
  if (!a.courtName || !b.courtName) return a.courtName ? -1 : b.courtName ? 1 : 0;
  return a.courtName.localeCompare(b.courtName, undefined, { numeric: true });
};

function scoreCell(match: PrintMatch): TableCell {
  const [left, right] = match.points ?? [];
  if (match.state === 'played' && left !== undefined && left !== null && right !== undefined && right !== null)
    return {
      columns: [
        { text: String(left), width: 20 },
        { text: ' : ', width: 6 },
        { text: String(right), width: 20 },
      ],
      color: GREY,
      alignment: 'center',
      margin: CELL_MARGIN,
    };
  return { text: 'vs', color: GREY, alignment: 'center', margin: CELL_MARGIN };
}

function matchTable(input: PrintDocumentInput, rows: { match: PrintMatch; round?: PrintRound }[], withRound: boolean): ContentTable {
  const { texts } = input;
  const printable = rows.filter(({ match }) => match.homeName && match.awayName).sort((a, b) => byCourt(a.match, b.match));
  const cell = (text: string, alignment: 'left' | 'center' = 'left'): TableCell => ({ text, alignment, margin: CELL_MARGIN });
  const header: TableCell[] = [
    { text: texts.court, bold: true, alignment: 'center' },
    ...(withRound ? [{ text: texts.round, bold: true, alignment: 'center' } as TableCell] : []),
    '',
    { text: texts.teamLeft, bold: true },
    '',
    '',
    { text: texts.teamRight, bold: true },
  ];
  const body = printable.map(({ match, round }): TableCell[] => [
    cell(match.courtName ?? '', 'center'),
    ...(withRound ? [cell(round?.shortName ?? '', 'center')] : []),
    '',
    cell(match.homeName),
    scoreCell(match),
    '',
    cell(match.awayName),
  ]);
  return {
    table: { headerRows: 1, dontBreakRows: true, widths: [42, ...(withRound ? [42] : []), 0, '*', 46, 50, '*'], body: [header, ...body] },
    layout: 'lightHorizontalLines',
  };
}

export function matchesDocument(
  input: PrintDocumentInput,
  rounds: PrintRound[],
  options: { onlyActive: boolean; includeFinished: boolean },
): TDocumentDefinitions {
  let content: Content[];
  if (options.onlyActive) {
    const rows = rounds.flatMap((round) => round.matches.filter((m) => m.active && m.courtName).map((match) => ({ match, round })));
    content = [{ text: input.tournamentName, ...TITLE, alignment: 'left', margin: [0, 0, 0, 37.5] }, matchTable(input, rows, true)];
  } else {
    const sections = rounds
      .map((round) => ({ round, matches: round.matches.filter((m) => options.includeFinished || m.state !== 'played') }))
      .filter((section) => section.matches.some((m) => m.homeName && m.awayName));
    content = sections.map(({ round, matches }, index) => ({
      ...(index > 0 ? { pageBreak: 'before' as const } : {}),
      stack: [
        {
          columns: [
            { text: input.tournamentName, ...TITLE, width: '*' },
            { text: roundTitle(input.stageName, round.name), fontSize: 18, bold: true, color: GREY, width: 'auto' },
          ],
          margin: [0, 0, 0, 37.5],
        },
        matchTable(input, matches.map((match) => ({ match })), false),
      ],
    }));
  }
  return {
    pageSize: 'A4',
    pageOrientation: 'landscape',
    pageMargins: [50, 50, 50, 60],
    defaultStyle: DEFAULT_STYLE,
    footer: footer(input.chrome, 10),
    content,
  };
}

// Standings and final table

function standingsTable(input: PrintDocumentInput, group: PrintStandingsGroup): ContentTable {
  const header: TableCell[] = [
    { text: '#', bold: true, alignment: 'center' },
    { text: 'Name', bold: true },
    ...group.columns.map((id): TableCell => ({ text: input.texts.columnHeaders[id] ?? id, bold: true, alignment: 'center' })),
  ];
  const body = group.entries.map((entry, index): TableCell[] => {
    const previous = group.entries[index - 1];
    const place = entry.result <= 0 ? '-' : previous && previous.result === entry.result ? '' : String(entry.result);
    return [
      { text: place, bold: true, alignment: 'center', margin: CELL_MARGIN },
      { text: entry.entryName, margin: CELL_MARGIN },
      ...group.columns.map((id): TableCell => ({ text: entry.stats[id] === undefined ? '' : String(entry.stats[id]), alignment: 'center', margin: CELL_MARGIN })),
    ];
  });
  return {
    table: { headerRows: 1, dontBreakRows: true, widths: [20, '*', ...group.columns.map(() => 34)], body: [header, ...body] },
    layout: 'lightHorizontalLines',
  };
}

const portraitWithFooter = (input: PrintDocumentInput, content: Content[]): TDocumentDefinitions => ({
  pageSize: 'A4',
  pageOrientation: 'portrait',
  pageMargins: [50, 50, 50, 60],
  defaultStyle: DEFAULT_STYLE,
  footer: footer(input.chrome),
  content,
});

export function standingsDocument(input: PrintDocumentInput, groups: PrintStandingsGroup[]): TDocumentDefinitions {
  if (groups.length === 1)
    return portraitWithFooter(input, [
      { text: input.tournamentName, ...TITLE, alignment: 'center', margin: [0, 0, 0, 50] },
      standingsTable(input, groups[0]),
    ]);
  const content = groups.flatMap((group, index): Content[] => [
    { text: input.tournamentName, ...TITLE, alignment: 'center', ...(index > 0 ? { pageBreak: 'before' as const } : {}) },
    { text: `${input.texts.group} ${group.groupName}`, fontSize: 16, bold: true, margin: [0, 35, 0, 25] },
    standingsTable(input, group),
  ]);
  return portraitWithFooter(input, content);
}

function finalTable(group: PrintStandingsGroup): Content {
  const body = group.entries.map((entry, index): TableCell[] => {
    const first = index === 0 || group.entries[index - 1].rank !== entry.rank;
    const top = first ? 12 : 4;
    return [
      { text: first ? (entry.rank > 0 ? String(entry.rank) : '-') : '', bold: true, alignment: 'center', margin: [0, top, 0, 4] },
      { text: entry.entryName, margin: [12, top, 12, 4] },
    ];
  });
  return {
    columns: [
      { width: '*', text: '' },
      // Wide enough for a two-digit place: a second tree's places run on from the first's.
      { width: 'auto', table: { widths: [24, 'auto'], dontBreakRows: true, body: body.length ? body : [['', '']] }, layout: 'noBorders' },
      { width: '*', text: '' },
    ],
  };
}

/** The final table; several trees each under their name, each with the places its settings give. */
export function finalTableDocument(input: PrintDocumentInput, groups: PrintStandingsGroup[]): TDocumentDefinitions {
  const content: Content[] = [
    { text: input.tournamentName, ...TITLE, alignment: 'center', margin: [0, 0, 0, 20] },
    ...(input.stageName ? [{ text: input.stageName, fontSize: 18, bold: true, alignment: 'center', margin: [0, 0, 0, 25] } as Content] : []),
    ...groups.flatMap((group, index): Content[] => [
      ...(group.groupName
        ? [{ text: group.groupName, fontSize: 16, bold: true, alignment: 'center', margin: [0, index > 0 ? 30 : 0, 0, 4] } as Content]
        : []),
      finalTable(group),
    ]),
  ];
  return portraitWithFooter(input, content);
}
