/**
 * The longest answer of the backend's clock, asked for over and over while `heavy` runs: how long the heavy
 * request held the other callers of the process. Answers that, how many clock answers came meanwhile, and the
 * heavy request's own answer.
 */
export async function longestClockAnswerDuring<T>(backendUrl: string, heavy: () => Promise<T>): Promise<{ longestMs: number; answers: number; answer: T }> {
  let longestMs = 0;
  let answers = 0;
  let running = true;
  const clock = (async () => {
    while (running) {
      const start = performance.now();
      const response = await fetch(`${backendUrl}/time-sync`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{"id":1}' });
      await response.arrayBuffer();
      longestMs = Math.max(longestMs, performance.now() - start);
      if (running) answers++;
    }
  })();
  let answer: T;
  try {
    answer = await heavy();
  } finally {
    running = false;
    await clock;
  }
  return { answer, longestMs, answers };
}
