import { describe, expect, it } from 'vitest';

import { packageOf, runProgram } from './run-program';

describe('runProgram', () => {
  it('answers with the standard output of an installed program', () => {
    expect(runProgram('python3', ['-c', 'print(6 * 7)']).trim()).toBe('42');
  });

  it('names the Debian package of a missing program instead of skipping', () => {
    expect(packageOf('pdftotext')).toBe('poppler-utils');
    const missing = 'pel-no-such-program';
    expect(() => runProgram(missing, [])).toThrow(/pel-no-such-program is not installed .*scripts\/setup\.sh/);
  });
});
