import { z } from 'zod';

/** Issues a refusal names at most: enough to find the fault, never one per element of a long array. */
export const MAX_REPORTED_ISSUES = 10;

/**
 * Transactions (or references to them) one request may carry: more than a whole tournament holds, and more than fit
 * in the largest body taken (16 MB), so no request of the program meets the bound.
 */
export const MAX_TRANSACTIONS_PER_REQUEST = 100_000;

/**
 * An array of at most `max` elements, each checked with `element`. The check stops at the first elements that fail,
 * so a long array of wrong values costs no more than a few of them.
 */
export function boundedArray<T extends z.ZodType>(element: T, max: number) {
  return z
    .array(z.unknown())
    .max(max)
    .transform((items, context) => {
      const parsed: z.infer<T>[] = [];
      let issues = 0;
      for (let index = 0; index < items.length && issues < MAX_REPORTED_ISSUES; index++) {
        const result = element.safeParse(items[index]);
        if (result.success) {
          parsed.push(result.data);
          continue;
        }
        for (const issue of result.error.issues.slice(0, MAX_REPORTED_ISSUES - issues)) {
          context.addIssue({ code: 'custom', message: issue.message, path: [index, ...issue.path] });
          issues++;
        }
      }
      return issues > 0 ? z.NEVER : parsed;
    });
}
