// CNF formulas for the SAT searches, and a run of the solver (Debian's cadical
// by default) on one.
import { execFile } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export class Formula {
  variables = 0;
  readonly clauses: number[][] = [];

  fresh(): number {
    return ++this.variables;
  }

  add(...literals: number[]): void {
    this.clauses.push(literals);
  }

  /** Exactly `count` of the literals are true (unary counter, small counts). */
  exactly(literals: readonly number[], count: number): void {
    // previous[j]: at least j + 1 of the literals so far are true.
    let previous: (number | undefined)[] = [];
    for (const x of literals) {
      const current: number[] = [];
      for (let j = 0; j <= count; j++) {
        const r = this.fresh();
        const kept = previous[j];
        const carry = previous[j - 1];
        const keptLiterals = kept === undefined ? [] : [kept];
        if (kept !== undefined) this.add(-kept, r);
        if (j === 0) this.add(-x, r);
        else if (carry !== undefined) this.add(-x, -carry, r);
        this.add(-r, ...keptLiterals, x);
        if (j > 0) this.add(-r, ...keptLiterals, ...(carry === undefined ? [] : [carry]));
        current.push(r);
      }
      previous = current;
    }
    if (count > 0) this.add(previous[count - 1]!);
    this.add(-previous[count]!);
  }

  dimacs(): string {
    const lines = [`p cnf ${this.variables} ${this.clauses.length}`];
    for (const clause of this.clauses) lines.push(`${clause.join(' ')} 0`);
    return `${lines.join('\n')}\n`;
  }
}

/** The true variables of a satisfying assignment, or undefined when there is none. */
export async function solve(formula: Formula, solver: string, seed: number): Promise<Set<number> | undefined> {
  const folder = mkdtempSync(join(tmpdir(), 'whist-sat-'));
  try {
    const input = join(folder, 'whist.cnf');
    writeFileSync(input, formula.dimacs());
    const output = await new Promise<string | undefined>((resolve, reject) => {
      execFile(solver, [`--seed=${seed}`, '-q', input], { encoding: 'utf8', maxBuffer: 1 << 28 }, (error, stdout) => {
        // SAT solvers exit with 10 (satisfiable) or 20 (unsatisfiable).
        const status = error ? (error as { code?: unknown }).code : 0;
        if (status === 10) resolve(stdout);
        else if (status === 20) resolve(undefined);
        else reject(new Error(`${solver} failed: ${error?.message ?? 'no answer'}`));
      });
    });
    if (output === undefined) return undefined;
    const model = new Set<number>();
    for (const line of output.split('\n')) {
      if (!line.startsWith('v ')) continue;
      for (const token of line.slice(2).trim().split(/\s+/)) {
        const v = Number(token);
        if (v > 0) model.add(v);
      }
    }
    return model;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
