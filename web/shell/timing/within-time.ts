/**
 * The work's outcome, or what `late` gives (or throws) once the work has not settled within
 * `limitMs`. The timer is cleared either way, so work that settles in time leaves nothing pending.
 */
export async function withinTime<T, L>(work: Promise<T>, limitMs: number, late: () => L): Promise<T | L> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expired = new Promise<L>((resolve, reject) => {
    timer = setTimeout(() => {
      try {
        resolve(late());
      } catch (error) {
        reject(error);
      }
    }, limitMs);
  });
  try {
    return await Promise.race([work, expired]);
  } finally {
    clearTimeout(timer);
  }
}
