import { z } from 'zod';
import { slicePacer } from './slices.js';

/** Issues a refusal names at most: enough to find the fault, never one per element of a long array. */
export const MAX_REPORTED_ISSUES = 10;

/**
 * Transactions (or references to them) one request may carry: more than a whole tournament holds, and more than fit
 * in the largest body taken (16 MB), so no request of the program meets the bound.
 */
export const MAX_TRANSACTIONS_PER_REQUEST = 100_000;

/** Where in a checked value an element fails, and why. */
export interface ElementIssue {
  path: PropertyKey[];
  message: string;
}

/**
 * Each element of an array (its length already bounded) checked with `element`, a slice at a time so that a long
 * array never holds the other requests. The check stops at the first elements that fail, so a long array of wrong
 * values costs no more than a few of them; it answers at most `MAX_REPORTED_ISSUES` issues, each path from the array.
 */
export async function checkElementsInSlices<T extends z.ZodType>(element: T, items: readonly unknown[]): Promise<{ data: z.infer<T>[] } | { issues: ElementIssue[] }> {
  const data: z.infer<T>[] = [];
  const issues: ElementIssue[] = [];
  const pace = slicePacer();
  for (let index = 0; index < items.length && issues.length < MAX_REPORTED_ISSUES; index++) {
    await pace();
    const result = element.safeParse(items[index]);
    if (result.success) data.push(result.data);
    else for (const issue of result.error.issues) issues.push({ path: [index, ...issue.path], message: issue.message });
  }
  return issues.length > 0 ? { issues: issues.slice(0, MAX_REPORTED_ISSUES) } : { data };
}
