import { describe, expect, it } from 'vitest';

import type { Entry } from '../../store/records/entities';
import { addRegistrations, RegistrationsNotAddedError, type RegistrationsImport } from './import-registrations';

const list = (disciplineId: string): RegistrationsImport => ({ disciplineId, entries: [{ _id: `${disciplineId}-1`, type: 'player_name', name: 'A' } as Entry] });

describe('adding the registrations lists', () => {
  it('tries every list, logs each failure and reports all of them', async () => {
    const added: string[] = [];
    const logged: [string, unknown][] = [];
    const add = async ({ disciplineId }: RegistrationsImport) => {
      if (disciplineId !== 'open') throw new Error(`refused ${disciplineId}`);
      added.push(disciplineId);
    };
    const log = { error: (message: string, error: unknown) => void logged.push([message, error]) };
    const outcome = await addRegistrations([list('ladies'), list('open'), list('mixed')], add, log).catch((error: unknown) => error);
    expect(added).toEqual(['open']);
    expect(logged.map(([message, error]) => [message, (error as Error).message])).toEqual([
      ['Error adding registrations to discipline ladies', 'refused ladies'],
      ['Error adding registrations to discipline mixed', 'refused mixed'],
    ]);
    expect(outcome).toBeInstanceOf(RegistrationsNotAddedError);
    expect((outcome as RegistrationsNotAddedError).failed.map(({ record, error }) => [record.disciplineId, (error as Error).message])).toEqual([
      ['ladies', 'refused ladies'],
      ['mixed', 'refused mixed'],
    ]);
  });

  it('reports a single failure with its list, and nothing when every list was added', async () => {
    const refusal = new Error('refused');
    const quiet = { error: () => undefined };
    const refuseB = async ({ disciplineId }: RegistrationsImport) => {
      if (disciplineId === 'b') throw refusal;
    };
    const outcome = await addRegistrations([list('a'), list('b')], refuseB, quiet).catch((error: unknown) => error);
    expect((outcome as RegistrationsNotAddedError).failed).toEqual([{ record: list('b'), error: refusal }]);
    await expect(addRegistrations([list('a')], async () => undefined, quiet)).resolves.toBeUndefined();
  });
});
