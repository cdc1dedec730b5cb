import { cpSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { CONFIGURATIONS, emittedFiles, staleFiles } from './emit-configs';

describe('emit-configs', () => {
  it('finds the shipped display files up to date', () => {
    expect(staleFiles().map((file) => file.path)).toEqual([]);
  });

  it('gives a file for every edition folder with a source, and only for those', () => {
    const copy = mkdtempSync(join(tmpdir(), 'configs-'));
    cpSync(CONFIGURATIONS, copy, { recursive: true });
    mkdirSync(join(copy, 'no_source'));
    writeFileSync(join(copy, 'petanque', 'pel-display-config.json'), '{}\n');

    const files = emittedFiles(copy);
    expect(files.map((file) => file.path.slice(copy.length + 1)).sort()).toEqual(
      ['gnvb', 'petanque', 'table_soccer'].map((edition) => join(edition, 'pel-display-config.json')),
    );
    expect(staleFiles(files).map((file) => file.path)).toEqual([join(copy, 'petanque', 'pel-display-config.json')]);
    const petanque = files.find((file) => file.path.includes('petanque'))!;
    expect(petanque.text).toBe(readFileSync(join(CONFIGURATIONS, 'petanque', 'pel-display-config.json'), 'utf8'));
    expect(petanque.text).toMatch(/^\{\n {2}"_id": "pel-display-config",/);
  });
});
