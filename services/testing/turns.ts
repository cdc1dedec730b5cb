/**
 * The most that `count` grew within one turn of the event loop while `work` ran: how much of a long piece of work
 * was done before the other callers were let go first. Each turn is a `setImmediate` of the probe.
 */
export async function mostPerTurn<T>(work: () => Promise<T>, count: () => number): Promise<{ most: number; result: T }> {
  let most = 0;
  let last = count();
  let running = true;
  const turn = () => {
    most = Math.max(most, count() - last);
    last = count();
    if (running) setImmediate(turn);
  };
  setImmediate(turn);
  try {
    const result = await work();
    turn();
    return { most, result };
  } finally {
    running = false;
  }
}
