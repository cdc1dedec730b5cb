const TYPING_PAUSE_MS = 1000;

/** Digits typed in quick succession read as one number; a pause starts a new one. */
export class TypedNumber {
  private text = '';
  private last = 0;

  constructor(private readonly now: () => number = Date.now) {}

  /** The number typed so far, or undefined for a key that is not a digit or a number beyond the limit. */
  type(key: string, limit: number): number | undefined {
    if (!/^[0-9]$/.test(key)) return undefined;
    const time = this.now();
    const continued = time - this.last < TYPING_PAUSE_MS ? this.text + key : key;
    this.last = time;
    this.text = Number(continued) <= limit ? continued : key;
    return Number(this.text);
  }
}
