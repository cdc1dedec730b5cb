import type { BucketAssignment, BucketCategory } from '../../modes/core/buckets';
import type { Stage } from '../../store/records/entities';

/** What one badge shows: the assigned bucket, or a muted dash when none of the category's buckets is assigned. */
export interface BucketBadgeView {
  categoryId: string;
  bucketId: string | null;
  color: string;
  code: string;
}

export interface BucketChoice {
  bucketId: string;
  name: string;
  color: string;
  code: string;
}

export interface BucketLegendColumn {
  categoryId: string;
  buckets: (BucketChoice & { count: number })[];
  notSetCount: number;
}

const NOT_SET = { bucketId: null, color: 'muted', code: '–' } as const;

export function stageBucketCategories(stage: Stage | undefined): BucketCategory[] {
  return (stage?.options as { bucketCategories?: BucketCategory[] } | undefined)?.bucketCategories ?? [];
}

/** The buckets of a category that can be chosen, with the labels the stage gives them. */
export function bucketChoices(category: BucketCategory): BucketChoice[] {
  return category.buckets
    .filter((bucket): bucket is typeof bucket & { bucketId: string } => !!bucket.bucketId)
    .map((bucket) => ({ bucketId: bucket.bucketId, name: bucket.name ?? '', color: bucket.color ?? 'muted', code: bucket.code ?? '' }));
}

function assignedBucket(category: BucketCategory, assignments: readonly BucketAssignment[]): BucketChoice | undefined {
  const bucketId = assignments.find((a) => a.categoryId === category.categoryId)?.bucketId;
  return bucketId ? bucketChoices(category).find((bucket) => bucket.bucketId === bucketId) : undefined;
}

/** One badge per category, in the stage's order. */
export function bucketBadges(categories: readonly BucketCategory[], assignments: readonly BucketAssignment[] = []): BucketBadgeView[] {
  return categories.map((category) => {
    const bucket = assignedBucket(category, assignments);
    return bucket
      ? { categoryId: category.categoryId, bucketId: bucket.bucketId, color: bucket.color, code: bucket.code }
      : { categoryId: category.categoryId, ...NOT_SET };
  });
}

/** The full list to store after a choice: the other categories as they were, then the chosen one ("not set" leaves it out). */
export function withChosenBucket(
  assignments: readonly BucketAssignment[] = [],
  choice: { categoryId: string; bucketId: string | null },
): BucketAssignment[] {
  const others = assignments.filter((a) => a.categoryId !== choice.categoryId);
  return choice.bucketId ? [...others, { categoryId: choice.categoryId, bucketId: choice.bucketId }] : others;
}

/** Entries per bucket of every category; an entry naming a bucket the category lacks counts nowhere. */
export function bucketLegend(
  categories: readonly BucketCategory[],
  assignmentsPerEntry: readonly (readonly BucketAssignment[] | undefined)[],
): BucketLegendColumn[] {
  return categories.map((category) => {
    const chosen = assignmentsPerEntry.map((list) => list?.find((a) => a.categoryId === category.categoryId)?.bucketId ?? null);
    return {
      categoryId: category.categoryId,
      buckets: bucketChoices(category).map((bucket) => ({ ...bucket, count: chosen.filter((id) => id === bucket.bucketId).length })),
      notSetCount: chosen.filter((id) => id === null).length,
    };
  });
}
