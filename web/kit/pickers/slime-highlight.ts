import { SLIME_EASING, slimeSteps, type SlimeBox } from './slime';

/** Drives a highlight element: placed at once, slid with the slime movement, or faded. */
export class SlimeHighlight {
  private box: SlimeBox | undefined;
  private timers: ReturnType<typeof setTimeout>[] = [];

  constructor(private readonly element: HTMLElement) {}

  get shown(): boolean {
    return this.box !== undefined;
  }

  place(box: SlimeBox, fadeInMs = 0): void {
    this.cancel();
    this.box = box;
    this.apply(box.left, box.width, 0, 'linear');
    this.element.style.transition = fadeInMs ? `opacity ${fadeInMs}ms` : 'none';
    this.element.style.opacity = '1';
  }

  /** Slides from the current box, or places when there is none. */
  moveTo(box: SlimeBox): void {
    if (!this.box) return this.place(box);
    if (this.box.left === box.left && this.box.width === box.width) return;
    this.cancel();
    const from = this.box;
    this.box = box;
    let delay = 0;
    for (const step of slimeSteps(from, box)) {
      this.timers.push(setTimeout(() => this.apply(step.left, step.width, step.duration, step.easing), delay));
      delay += step.duration;
    }
  }

  hide(fadeOutMs = 0): void {
    this.cancel();
    this.box = undefined;
    this.element.style.transition = fadeOutMs ? `opacity ${fadeOutMs}ms` : 'none';
    this.element.style.opacity = '0';
  }

  cancel(): void {
    this.timers.forEach(clearTimeout);
    this.timers = [];
  }

  private apply(left: number | undefined, width: number | undefined, duration: number, easing: keyof typeof SLIME_EASING): void {
    const style = this.element.style;
    style.transition = duration ? `left ${duration}ms ${SLIME_EASING[easing]}, width ${duration}ms ${SLIME_EASING[easing]}` : 'none';
    if (left !== undefined) style.left = `${left}px`;
    if (width !== undefined) style.width = `${width}px`;
  }
}
