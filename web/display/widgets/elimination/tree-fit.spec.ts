import { fitTree } from './tree-fit';

// A bracket of semi-finals and final as the widget lays it out: 250 px of padding around it, its
// first boxes 167 px from its top. The tree name lies 64 px from the top and is 67 px high.
const tree = { width: 620, height: 700, contentTop: 167 };
const NAME_BOTTOM = 131;

const drawnContentTop = (fit: { factor: number; y: number }) => fit.y + tree.contentTop * fit.factor;

describe('fitTree', () => {
  it('keeps the first boxes below the tree name in a small window, and the whole bracket inside the box', () => {
    const box = { width: 800, height: 450 };
    const fit = fitTree({ box, tree, nameBottom: NAME_BOTTOM })!;
    expect(drawnContentTop(fit)).toBeCloseTo(NAME_BOTTOM);
    expect(fit.y + tree.height * fit.factor).toBeLessThanOrEqual(box.height + 1e-9);
    expect(fit.x + tree.width * fit.factor).toBeLessThanOrEqual(box.width);
  });

  it.each([
    { case: 'full HD, where the padding leaves room for the name', nameBottom: NAME_BOTTOM, box: { width: 1920, height: 1080 } },
    { case: 'no tree name', nameBottom: 0, box: { width: 800, height: 450 } },
  ])('fits the whole bracket into the box with $case', ({ box, nameBottom }) => {
    const factor = Math.min(box.width / tree.width, box.height / tree.height);
    expect(fitTree({ box, tree, nameBottom })).toEqual({ factor, x: (box.width - tree.width * factor) / 2, y: 0 });
  });

  it('gives no fit for a box that has no size yet', () => {
    expect(fitTree({ box: { width: 0, height: 0 }, tree, nameBottom: NAME_BOTTOM })).toBeUndefined();
  });
});
