// Whist schedules over a finite field GF(p^e) with p^e = 4k + 1: the prime
// construction of cyclic.ts carried over from Z_p to a field whose additive
// group is not cyclic, so the rounds are written out (a `direct` table).
//
// Field elements are numbers 0 .. q - 1 read as base-p digit vectors, the
// coefficients of a polynomial in x reduced modulo a primitive polynomial, so
// that x itself generates the multiplicative group.
import type { WhistSchedule } from '../../web/modes/whist';
import { isPrime } from './cyclic';

export class GaloisField {
  readonly size: number;
  /** power[i] = x^i for i = 0 .. q - 2. */
  private readonly power: number[];

  constructor(
    readonly characteristic: number,
    readonly degree: number,
  ) {
    if (!isPrime(characteristic)) throw new Error(`${characteristic} is not a prime`);
    this.size = characteristic ** degree;
    this.power = primitivePowers(characteristic, degree);
  }

  add(a: number, b: number): number {
    return this.combine(a, b, 1);
  }

  negate(a: number): number {
    return this.combine(0, a, -1);
  }

  /** x^i for any integer i. */
  generatorPower(i: number): number {
    const order = this.size - 1;
    return this.power[((i % order) + order) % order]!;
  }

  multiply(a: number, b: number): number {
    if (a === 0 || b === 0) return 0;
    return this.generatorPower(this.logarithm(a) + this.logarithm(b));
  }

  private logarithm(a: number): number {
    const i = this.power.indexOf(a);
    if (i < 0) throw new Error(`${a} is not a unit of GF(${this.size})`);
    return i;
  }

  /** Digit by digit a + sign * b modulo the characteristic. */
  private combine(a: number, b: number, sign: 1 | -1): number {
    const p = this.characteristic;
    let result = 0;
    for (let place = 1, x = a, y = b; place < this.size; place *= p, x = Math.floor(x / p), y = Math.floor(y / p)) {
      result += ((((x % p) + sign * (y % p)) % p) + p) % p * place;
    }
    return result;
  }
}

/** [p, e] when n = p^e for a prime p and e >= 1, otherwise undefined. */
export function primePower(n: number): [number, number] | undefined {
  for (let p = 2; p <= n; p++) {
    if (n % p !== 0) continue;
    let e = 0;
    for (let rest = n; rest > 1; rest /= p, e++) if (rest % p !== 0) return undefined;
    return [p, e];
  }
  return undefined;
}

/**
 * The powers of x modulo the first monic polynomial of the degree (in the
 * order of its coefficients as a number) for which x has order p^e - 1.
 */
function primitivePowers(p: number, degree: number): number[] {
  const order = p ** degree - 1;
  for (let tail = 1; tail < p ** degree; tail++) {
    if (tail % p === 0) continue; // x would divide the polynomial
    const powers = powersModulo(p, degree, tail, order);
    if (powers) return powers;
  }
  throw new Error(`no primitive polynomial of degree ${degree} over GF(${p})`);
}

/** x^0 .. x^(order - 1) modulo x^degree + tail, or undefined when x^i returns to 1 too early. */
function powersModulo(p: number, degree: number, tail: number, order: number): number[] | undefined {
  const lower = Array.from({ length: degree }, (_, i) => Math.floor(tail / p ** i) % p);
  let digits = [1, ...new Array<number>(degree - 1).fill(0)];
  const powers: number[] = [];
  for (let i = 0; i < order; i++) {
    const value = digits.reduce((sum, d, place) => sum + d * p ** place, 0);
    if (i > 0 && value === 1) return undefined;
    powers.push(value);
    // Multiply by x: shift up, and replace x^degree by -tail.
    const top = digits[degree - 1]!;
    digits = [0, ...digits.slice(0, degree - 1)].map((d, place) => (((d - top * lower[place]!) % p) + p) % p);
  }
  return powers;
}

/**
 * The whist schedule for q = p^e = 4k + 1 players over GF(q): with w = x^k
 * (so w^2 = -1), the base round seats tables [y, -y, w y, -w y] for
 * y = x^0 .. x^(k - 1), player 0 sits out; round t adds the field element t
 * to every seat. Partner differences 2y and opposition differences (1 - w) y
 * times the four powers of w cover every non-zero element once resp. twice.
 */
export function fieldSchedule(field: GaloisField): WhistSchedule {
  const q = field.size;
  if (q % 4 !== 1) throw new Error(`GF(${q}) has no whist schedule of this form: ${q} is not 4k + 1`);
  const k = (q - 1) / 4;
  const w = field.generatorPower(k);
  const base: number[] = [];
  for (let i = 0; i < k; i++) {
    const y = field.generatorPower(i);
    const wy = field.multiply(w, y);
    base.push(y, field.negate(y), wy, field.negate(wy));
  }
  const table: number[] = [];
  for (let t = 0; t < q; t++) table.push(...base.map((element) => field.add(element, t)));
  return { type: 'direct', table };
}
