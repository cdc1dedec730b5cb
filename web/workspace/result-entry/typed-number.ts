const TYPING_PAUSE_MS = 1000;

/** One number being typed: its value, and whether this key began it. */
export interface Typed {
  value: number;
  started: boolean;
}

/** Digits typed in quick succession on one side read as one number; a pause or another side starts a new one. */
export class TypedNumber {
  private text = '';
  private last = 0;
  private side: unknown;

  constructor(private readonly now: () => number = Date.now) {}

  /** The number typed so far on `side`, or undefined for a key that is not a digit. A digit beyond the limit starts anew. */
  type(key: string, limit: number, side: unknown): Typed | undefined {
    if (!/^[0-9]$/.test(key)) return undefined;
    const time = this.now();
    const continues = side === this.side && time - this.last < TYPING_PAUSE_MS && Number(this.text + key) <= limit;
    this.last = time;
    this.side = side;
    this.text = continues ? this.text + key : key;
    return { value: Number(this.text), started: !continues };
  }

  /** The next digit begins a new number. */
  reset(): void {
    this.text = '';
    this.side = undefined;
  }
}
