import { z } from 'zod';

/**
 * An edition's sport key (`petanque`, `table_soccer`, …). It names files and records, so nothing else passes, and no
 * name that every object already has (`__proto__`, `constructor`).
 */
export const sportParam = z
  .string()
  .regex(/^[a-z_]{1,40}$/, 'must be a sport key')
  .refine((sport) => !(sport in Object.prototype), 'must be a sport key');
