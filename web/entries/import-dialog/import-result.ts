import type { DisciplineId } from '../../store/records/entities';
import type { ImportUnit } from '../import-engine/import-types';

export type ImportTarget = 'check-in' | 'pre-registration';

/** What the import dialog hands the entries page: one unit of entries per imported row. */
export interface ImportResult {
  target: ImportTarget;
  disciplineId: DisciplineId;
  units: ImportUnit[];
}
