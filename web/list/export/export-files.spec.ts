import JSZip from 'jszip';
import { describe, expect, it, vi } from 'vitest';

import type { TournamentMeta } from '../../store/event-log';
import type { TournamentExport } from '../../store/export';
import { clean, ExportFiles } from './export-files';

const row = { _id: 'pel:1', name: 'Summer Cup', startTime: new Date(2025, 6, 5, 10), createdAt: new Date(2025, 0, 1) } as TournamentMeta;

function exportFiles() {
  const saved: { name: string; contents: Blob }[] = [];
  const files = new ExportFiles({
    exports: {
      exportTournament: async () => ({ name: 'Summer Cup', version: 21 }) as TournamentExport,
      exportDatabaseDump: async () => ({ name: 'tournament-dump', transactions: [] }),
      exportTournamentAsSportXML: async () => [
        { filename: 'Vorrunde.xml', data: '<sport>1</sport>\n' },
        { filename: 'KO.xml', data: '<sport>2</sport>\n' },
      ],
    },
    saveFile: vi.fn(async (contents: Blob, name: string) => void saved.push({ name, contents })),
  });
  return { files, saved };
}

describe('export files', () => {
  it.each([
    ['Spring Cup 2025', 'Spring_Cup_2025'],
    ['Supermêlée du Jeudi', 'Supermêlée_du_Jeudi'],
    ['Øster Æblegård', 'Øster_Æblegård'],
    ['Turnier: A/B?*', 'Turnier__A_B__'],
    ['Cup 🏆', 'Cup__'],
    ['', ''],
  ])('clean(%j) is %j', (name, cleaned) => expect(clean(name)).toBe(cleaned));

  it('names and writes the export document and the dump as two-space JSON', async () => {
    const { files, saved } = exportFiles();
    await files.exportTournament(row);
    await files.exportTournamentDump(row);
    expect(saved.map((file) => file.name)).toEqual(['Summer_Cup_export.json', 'tournament-dump_database-dump.json']);
    expect(saved[1].contents.type).toBe('text/plain;charset=utf-8');
    expect(await saved[1].contents.text()).toBe('{\n  "name": "tournament-dump",\n  "transactions": []\n}');
  });

  it('zips the XML files uncompressed under the row date and name', async () => {
    const { files, saved } = exportFiles();
    await files.exportTournamentToSportXml(row);
    expect(saved[0].name).toBe('2025-7-5 Summer_Cup_export.zip');
    const zip = await JSZip.loadAsync(await saved[0].contents.arrayBuffer());
    expect(Object.keys(zip.files)).toEqual(['Vorrunde.xml', 'KO.xml']);
    expect(await zip.file('KO.xml')!.async('string')).toBe('<sport>2</sport>\n');
    await files.exportTournamentToSportXml({ ...row, startTime: undefined, createdAt: new Date(2025, 2, 7) });
    expect(saved[1].name).toBe('2025-3-7 Summer_Cup_export.zip');
  });
});
