import { createHash } from 'node:crypto';

import { nameId, type SimplePlayer } from '../../kit/search/simple-player';
import { nameEntryId } from './name-ids';
import {
  buildPlayerIndex, decodeImportFile, detectDelimiter, importFileProblem, linkRows, parseCsv, parseImportText,
  rowsToUnits, tableToRows, validateRows, type ReviewRow, type ValidationContext,
} from './index';

const sha1 = (text: string) => createHash('sha1').update(text).digest('hex');
const bytes = (...values: number[]) => new Uint8Array(values);
const latin = (text: string) => Uint8Array.from([...text].map((c) => c.charCodeAt(0)));
const utf16le = (text: string, bom = true) => {
  const out = [...(bom ? [0xff, 0xfe] : [])];
  for (const c of text) out.push(c.charCodeAt(0) & 0xff, c.charCodeAt(0) >> 8);
  return Uint8Array.from(out);
};

describe('decodeImportFile', () => {
  const utf8 = new TextEncoder().encode('Vorname;Nachname\nJürgen;Müller\n');
  it.each([
    ['UTF-8 without byte-order mark', utf8, 'Jürgen;Müller'],
    ['UTF-8 with byte-order mark (dropped)', Uint8Array.from([0xef, 0xbb, 0xbf, ...utf8]), 'Jürgen;Müller'],
    // Node's decoder reads 0x80 to 0x9F of Windows-1252 as Latin-1; the browser test imports a file with them.
    ['Windows-1252 with umlauts', latin('Name;Verein\nJürgen Müller;Süd\nÄnne Öztürk;Nord\nGrüße ß;Ost\n'), 'Jürgen Müller;Süd'],
    ['ISO-8859-1', latin('Name\nFrançois Gaëlle\nJosé Peña\nRenée Lefèvre\n'), 'François Gaëlle'],
    ['UTF-16 little endian with byte-order mark', utf16le('Name\nJürgen Müller\n'), 'Jürgen Müller'],
  ])('%s', (_case, input, expected) => {
    const text = decodeImportFile(input);
    expect(text).toContain(expected);
    expect(text.startsWith('\uFEFF')).toBe(false);
  });

  it('falls back to Windows-1252 when no detected encoding is trusted', () => {
    expect(decodeImportFile(bytes(0x41, 0xfc))).toBe('Aü');
  });
});

describe('parseCsv', () => {
  it.each([
    ['two semicolons per line beat varying commas', 'a;b,c;d\ne;f;g,h,i\n', ';'],
    ['one comma and one semicolon per line: the comma wins the full tie', 'a,b;c\nd,e;f\n', ','],
    ['tabs', 'a\tb\tc\nd\te\tf\n', '\t'],
    ['no delimiter at all reads as commas', 'Anna\nBen\n', ','],
    ['delimiters inside quotes do not count', '"a;b;c",d\n"e;f;g",h\n', ','],
  ])('delimiter: %s', (_case, text, delimiter) => {
    expect(detectDelimiter(text)).toBe(delimiter);
  });

  it('keeps line breaks and escaped quotes inside quotes, loses the blanks around a cell and pads short rows', () => {
    const table = parseCsv('\uFEFFName,Note\n  "Anna\nMeier" , "say ""hi"""\nBen\n\n,\n');
    expect(table.rows).toEqual([
      ['Name', 'Note'],
      ['Anna\nMeier', 'say "hi"'],
      ['Ben', ''],
    ]);
  });

  it.each([
    ['in the first line', '"Anna;x\nBen;y\n', 1],
    ['after a quoted cell over two lines', 'Name;Note\n"Anna\nMeier";x\nBen;"open\nCem;y\n', 4],
  ])('a quote never closed %s is an error naming the line it opens in', (_case, text, line) => {
    expect(() => parseCsv(text)).toThrow(expect.objectContaining({ key: 'CHECK_IN-IMPORT_DIALOG-ERROR-UNTERMINATED_QUOTE', params: { line } }));
  });

  it('reads 200,000 rows', () => {
    const text = Array.from({ length: 200_000 }, (_, i) => `Player ${i};Club ${i % 7}`).join('\n');
    const table = parseCsv(`Name;Club\n${text}\nLast;Club;extra\n`);
    expect([table.rows.length, table.rows[1], table.rows.at(-1)]).toEqual([200_002, ['Player 0', 'Club 0', ''], ['Last', 'Club', 'extra']]);
  });

  it('a quote inside an unquoted cell is text', () => {
    expect(parseCsv('Tom "T" Jones;x\nA;y\n').rows[0]).toEqual(['Tom "T" Jones', 'x']);
  });

  const fields = (text: string) => parseCsv(text).suggestedMapping.map((m) => `${m.field}:${m.playerIndex}`);
  it.each([
    ['German header words', 'Vorname;Nachname;Lizenz\nAnna;Meier;D-123\n', true, ['firstName:0', 'lastName:0', 'id:0']],
    ['numbered players stop the guessing', 'Spieler 1;Spieler 2;Verein\nAnna Meier;Ben Ott;x\n', true, ['fullName:0', 'fullName:1', 'club:0']],
    ['first_name2 and E-Mail', 'first_name2;E-Mail;Name\nAnna;a@b;Ben Ott\n', true, ['firstName:1', 'ignore:0', 'fullName:0']],
    ['a repeated header: the first column wins', 'Name;Name\nA B;C D\n', true, ['fullName:0', 'ignore:0']],
    ['running number and licences without a header', '1;D-100;Anna Meier\n2;D-205;Ben Ott\n3;D-311;Cem Kaya\n', false, ['ignore:0', 'id:0', 'fullName:0']],
    ['two text columns, the second with blanks', 'x;Anna Meier\ny;Ben Ott\nz;Cem Kaya\n', false, ['ignore:0', 'fullName:0']],
    ['two text columns without blanks', 'Anna;Meier\nBen;Ott\nCem;Kaya\n', false, ['firstName:0', 'lastName:0']],
    ['a club column by its words', 'Anna Meier;FC Nord\nBen Ott;SV Süd\nCem Kaya;TSV Ost\n', false, ['fullName:0', 'club:0']],
    ['one column of names', 'Anna Meier\nBen Ott\n', false, ['fullName:0']],
  ])('mapping: %s', (_case, text, header, expected) => {
    expect(parseCsv(text).headerDetected).toBe(header);
    expect(fields(text)).toEqual(expected);
  });

  it('an unknown header above a column of ids is a header', () => {
    expect(parseCsv('Nummer;Wer\n1001;Anna\n1002;Ben\n').headerDetected).toBe(true);
  });
});

describe('malformed files', () => {
  const problem = (input: Uint8Array) => {
    const text = decodeImportFile(input);
    return importFileProblem(text, parseCsv(text));
  };
  it.each([
    ['a binary file', Uint8Array.from({ length: 400 }, (_, i) => (i * 37) % 256), 'CHECK_IN-IMPORT_DIALOG-ERROR-NOT_TEXT'],
    ['an empty file', bytes(), 'CHECK_IN-IMPORT_DIALOG-ERROR-NO_ROWS'],
    ['blank lines only', latin('\n \r\n;;\n'), 'CHECK_IN-IMPORT_DIALOG-ERROR-NO_ROWS'],
    ['one column of numbers only', latin('1001\n1002\n1003\n'), 'CHECK_IN-IMPORT_DIALOG-ERROR-NO_NAMES'],
    ['one column of names', latin('Anna Meier\nBen Ott\n'), undefined],
  ])('%s', (_case, input, expected) => {
    expect(problem(input)).toBe(expected);
  });
});

describe('rows', () => {
  it('text: pieces by line and semicolon, teams by slash, ids by #, repeated lines once', () => {
    const rows = parseImportText('Anna Meier; Meier, Anna\n#1234 Player 1 / Player 2\nAnna Meier\n#\n # / \n');
    expect(rows.map((r) => r.raw)).toEqual(['Anna Meier', 'Meier, Anna', '#1234 Player 1 / Player 2']);
    expect(rows[1]!.players[0]).toMatchObject({ raw: 'Anna Meier', firstName: 'Anna', lastName: 'Meier' });
    expect(rows[2]!.players).toMatchObject([{ explicitId: '1234', raw: 'Player 1' }, { raw: 'Player 2' }]);
    expect(rows.map((r) => r.key)).toEqual(['row-0', 'row-1', 'row-2']);
  });

  it('csv: mapped fields per player, the first value of a field wins, empty players and rows are dropped', () => {
    const table = parseCsv('Vorname 1;Nachname 1;Name 2;Name 2\nAnna;Meier;Ott,  Ben;x\n;;;\nCem;;;\n');
    const { rows, skippedRows } = tableToRows(table, table.suggestedMapping, true);
    expect(skippedRows).toEqual([]);
    expect(rows).toEqual([
      {
        key: 'row-0',
        raw: 'Anna Meier / Ben Ott',
        players: [
          { raw: 'Anna Meier', firstName: 'Anna', lastName: 'Meier' },
          { raw: 'Ben Ott', firstName: 'Ben', lastName: 'Ott' },
        ],
      },
      { key: 'row-1', raw: 'Cem', players: [{ raw: 'Cem', firstName: 'Cem', lastName: '' }] },
    ]);
  });

  it('csv: counts the rows left out because their name columns are empty, by their place in the file', () => {
    const table = parseCsv('Name;Verein;Lizenz;Notiz\nJürgen Müller;FC Süd;;\n;Marseille;;\nZoë Weiß;TSV Ost;;\n;;;x\n');
    const mapping = table.suggestedMapping;
    expect(mapping.slice(0, 2).map((column) => column.field)).toEqual(['fullName', 'club']);
    const { rows, skippedRows } = tableToRows(table, mapping, true);
    expect(rows.map((row) => row.raw)).toEqual(['Jürgen Müller', 'Zoë Weiß']);
    expect(skippedRows).toEqual([3, 5]);
  });
});

const db = (id: string, firstName: string, lastName: string, source: string): SimplePlayer => ({
  _id: id, firstName, lastName, categories: [], type: 'player', source,
});

describe('linking', () => {
  const players = [
    db('l1', 'Anna', 'Meier', 'local'),
    db('f1', 'Anna', 'Meier', 'playerdb-petanque-wlmca'),
    db('f2', 'Ben', 'Ott', 'playerdb-petanque-wlmca'),
    db('f3', 'Ben', 'Ott', 'playerdb-petanque-wlmca'),
    db('l2', 'Cem', 'Kaya', 'local'),
    db('l3', 'Cem', 'Kaya', 'local'),
    db('l4', 'Jürgen', 'Müller', 'local'),
  ];
  const index = buildPlayerIndex(players, { aliasIds: (p) => (p._id === 'f2' ? ['D-77'] : []) });
  const link = (text: string, linkingEnabled = true) => linkRows(parseImportText(text), index, { linkingEnabled })[0]!.players[0]!.link;

  it.each([
    ['a local and a federation record of one name: the local one', 'anna  MEIER', { state: 'linked', via: 'name', player: players[0] }],
    ['two federation records of one name: unlinked', 'Ben Ott', { state: 'unlinked', ambiguous: false }],
    ['two local records of one name: unlinked and marked for review', 'Cem Kaya', { state: 'unlinked', ambiguous: true }],
    ['a spelled-out umlaut', 'Juergen Mueller', { state: 'linked', via: 'name', player: players[6] }],
    ['an alias id', '#d-77 whoever', { state: 'linked', via: 'id', player: players[2] }],
    ['an unknown id', '#12 Anna Meier', { state: 'id-not-found', id: '12' }],
  ])('%s', (_case, text, expected) => {
    expect(link(text)).toEqual(expected);
  });

  it('looks ids up with name linking off, names not', () => {
    expect(link('#12 Anna Meier', false)).toEqual({ state: 'id-not-found', id: '12' });
    expect(link('Anna Meier', false)).toEqual({ state: 'unlinked' });
  });

  it('a row with an ambiguous name is marked for review, not blocked', () => {
    const rows = linkRows(parseImportText('Cem Kaya'), index, { linkingEnabled: true });
    const [row] = validateRows(rows, { entryType: 'single', numPlayersPerTeam: 1, existingEntryIds: new Set() });
    expect(row).toMatchObject({ issues: ['ambiguous-name'], blocking: false });
  });
});

describe('ids of typed names', () => {
  it.each(['Anna Meier', '  Jürgen Müller ', 'Zoë Weiß', 'Łukasz Żak', '王 芳'])('%s has the id the search gives the same name', (name) => {
    expect(nameEntryId(name)).toBe(nameId(name));
  });
});

describe('validateRows and rowsToUnits', () => {
  const emptyIndex = buildPlayerIndex([], { aliasIds: () => [] });
  const review = (text: string, context: Partial<ValidationContext> = {}): ReviewRow[] =>
    validateRows(linkRows(parseImportText(text), emptyIndex, { linkingEnabled: true }), {
      entryType: 'single', numPlayersPerTeam: 2, existingEntryIds: new Set(), ...context,
    });
  const issues = (rows: ReviewRow[]) => rows.map((r) => r.issues.join(','));

  it.each([
    ['a team line in singles', 'A / B / C', 'single', ['team-line-not-allowed']],
    ['a team of three in doubles', 'A / B / C', 'byp', ['team-size-mismatch']],
    ['one player in doubles', 'A', 'byp', ['single-line-in-team-input']],
    ['the same player in two teams', 'A / B\nA / C', 'byp', ['', 'player-duplicate-in-input']],
    ['the same team twice, in any order', 'A / B\nb / a', 'byp', ['', 'duplicate-in-input']],
    ['names differing in case', 'Anna Meier\nanna meier', 'single', ['', 'duplicate-in-input']],
    ['an unknown id', '#12 Anna', 'single', ['unresolved-link']],
    ['team names take any line', 'The Boulers / Two', 'team_name', ['']],
  ] as const)('%s', (_case, text, entryType, expected) => {
    expect(issues(review(text, { entryType }))).toEqual(expected);
  });

  it('counts what the discipline holds: the whole entry is only marked, one of its players blocks', () => {
    const existing = new Set([sha1('anna meier'), sha1('ben ott')]);
    const rows = review('Anna Meier\nBen Ott / Cem Kaya', { entryType: 'byp', existingEntryIds: new Set([...existing]) });
    expect(issues(rows)).toEqual(['single-line-in-team-input,already-in-discipline', 'player-already-in-discipline']);
  });

  it('typed names become entries whose ids are the SHA-1 of the trimmed, lower-cased name; a team follows its players', () => {
    const units = rowsToUnits(review('  Anna Meier  / Ben Ott', { entryType: 'byp' }), 'byp');
    const anna = sha1('anna meier');
    const ben = sha1('ben ott');
    expect(units).toEqual([[
      { _id: anna, type: 'player_name', name: 'Anna Meier', paused: false },
      { _id: ben, type: 'player_name', name: 'Ben Ott', paused: false },
      { _id: [anna, ben].sort().join('_'), type: 'team', players: [anna, ben] },
    ]]);
  });

  it('linked players keep their database as reference; team names hash the whole line; blocked and excluded rows are left out', () => {
    const index = buildPlayerIndex([db('l1', 'Anna', 'Meier', 'local')], { aliasIds: () => [] });
    const rows = validateRows(linkRows(parseImportText('Anna Meier\n#9 Nobody'), index, { linkingEnabled: true }), {
      entryType: 'single', numPlayersPerTeam: 1, existingEntryIds: new Set(),
    });
    expect(rowsToUnits(rows, 'single')).toEqual([[
      { _id: 'l1', type: 'player', firstName: 'Anna', lastName: 'Meier', categories: [], reference: [{ _id: 'l1', database: 'local' }] },
    ]]);
    const teams = review('The Boulers\nOthers', { entryType: 'team_name' }).map((r, i) => ({ ...r, include: i === 0 }));
    expect(rowsToUnits(teams, 'team_name')).toEqual([[{ _id: sha1('the boulers'), type: 'team_name', name: 'The Boulers', reference: [], paused: false }]]);
  });
});
