/**
 * The choices of a number select, built only on demand: forms such as the stage settings hold
 * many selects with up to a hundred numbers each.
 */
export class NumberChoices {
  private values: number[] = [];
  private builtFor?: string;

  get list(): readonly number[] {
    return this.values;
  }

  /**
   * Before the list is first built: the only choice is the bound value. A lone choice follows a
   * new value; an empty list takes none of 0, null or the empty text.
   */
  follow(value: unknown): void {
    if (this.values.length > 1) return;
    if (this.values.length === 1) {
      if (this.values[0] !== value && typeof value === 'number') this.values = [value];
      return;
    }
    if (typeof value === 'number' && value !== 0) this.values = [value];
  }

  /**
   * Builds the full list (once per distinct option list or range). Returns the value the bound
   * control must take instead when explicit options do not contain it.
   */
  build(options: readonly number[] | undefined, min: number, max: number, value: unknown): number | undefined {
    if (options?.length) {
      const key = `custom-${options.join(',')}`;
      if (this.builtFor !== key) {
        this.builtFor = key;
        this.values = [...options];
      }
      return options.includes(value as number) ? undefined : options[0];
    }
    const key = `${min}-${max}`;
    if (this.builtFor !== key) {
      this.builtFor = key;
      this.values = [];
      for (let number = min; number <= max; number++) this.values.push(number);
    }
    return undefined;
  }
}
