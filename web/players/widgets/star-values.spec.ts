import { ratingAt, starKind } from './star-values';

describe('star rating', () => {
  it('3.5 of 5 stars shows three full stars, a half and an empty one', () => {
    expect([1, 2, 3, 4, 5].map((star) => starKind(star, 3.5))).toEqual(['full', 'full', 'full', 'half', 'empty']);
  });

  const box = { left: 100, width: 120 };
  it.each([
    { name: 'at the left inset edge', x: 110, half: true, value: 0 },
    { name: '1 px right of the inset edge', x: 111, half: true, value: 0.5 },
    { name: '1 px right of the inset edge, whole stars', x: 111, half: false, value: 1 },
    { name: 'in the middle of the third star', x: 160, half: true, value: 2.5 },
    { name: 'beyond the right end', x: 400, half: true, value: 5 },
    { name: 'left of the box', x: 0, half: true, value: 0 },
  ])('a pointer $name gives $value', ({ x, half, value }) => {
    expect(ratingAt(x, box, { maxStars: 5, allowHalfStar: half })).toBe(value);
  });
});
