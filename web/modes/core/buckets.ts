/** Seeding pots. In a mode's configuration a bucket carries only its id; stage options add the organiser's labels. */
export interface Bucket {
  bucketId: string | null;
  name: string;
  code: string;
  color: string;
}

export interface BucketCategory {
  categoryId: string;
  buckets: (Pick<Bucket, 'bucketId'> & Partial<Bucket>)[];
}

export interface BucketAssignment {
  categoryId: string;
  bucketId: string | null;
}

/** Per entry id, the bucket assignments read from its standings row. */
export type BucketInformation = Record<string, { bucketAssignments: BucketAssignment[] }>;

export const SNAKE_DRAW_BUCKET = 'snake_draw_bucket';
export const SNAKE_DRAW_BUCKET_FIRST = 'sdb_1';
export const SNAKE_DRAW_BUCKET_SECOND = 'sdb_2';
export const SNAKE_DRAW_BUCKET_LABEL_KEY = 'COMMON-BUCKET_CATEGORIES-' + SNAKE_DRAW_BUCKET;

/** The choice for entries without a bucket in bucket pickers. */
export function defaultBucket(name: string): Bucket {
  return { bucketId: null, name, code: '–', color: 'muted' };
}
