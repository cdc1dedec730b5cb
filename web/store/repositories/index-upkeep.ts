import type Loki from 'lokijs';

/**
 * Stops keeping the collections' sorted indices up to date on every write and
 * returns the function that resumes it. Kept up to date, each insert or update
 * moves part of every index of its collection, so a bulk load of n records costs
 * n² steps. Suspended, a write only marks the indices stale; a look-up that needs
 * a stale index rebuilds it first, so every answer stays the same. Resuming
 * rebuilds each stale index once. A nested suspension leaves the resume to the
 * outer one.
 */
export function suspendIndexUpkeep(loki: Loki): () => void {
  const suspended = loki.collections.filter((collection) => collection.adaptiveBinaryIndices);
  for (const collection of suspended) collection.adaptiveBinaryIndices = false;
  return () => {
    for (const collection of suspended) {
      // Rebuilt while still lazy: switched back first, a stale index would be taken as sorted.
      collection.ensureAllIndexes();
      collection.adaptiveBinaryIndices = true;
    }
  };
}
