/** The offset samples of one time measurement, with the robust average the clock takes from them. */
export class SampleArray {
  constructor(readonly samples: readonly number[] = []) {}

  median(): number {
    if (this.samples.length === 0) return 0;
    const sorted = [...this.samples].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  }

  /** The samples within one median absolute deviation of the median, in the order taken. */
  filterOutliers(): number[] {
    if (this.samples.length === 0) return [];
    const median = this.median();
    const deviation = new SampleArray(this.samples.map((sample) => Math.abs(sample - median))).median();
    return this.samples.filter((sample) => Math.abs(sample - median) <= deviation);
  }

  averageMedian(): number {
    const kept = this.filterOutliers();
    return kept.reduce((sum, sample) => sum + sample, 0) / kept.length;
  }
}
