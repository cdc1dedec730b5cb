import type { Shape } from './shapes';

/** The colours and name of one product edition. */
export interface Product {
  name: string;
  primary: string;
  secondary: string;
  mark: (product: Product) => Shape[];
}

export const WHITE = '#ffffff';

/** A boule with its two grooves and the small jack beside it. */
function bouleMark({ primary, secondary }: Product): Shape[] {
  const ball = { cx: 44, cy: 56, r: 36 };
  return [
    { kind: 'circle', ...ball, fill: primary },
    { kind: 'ring', cx: 44, cy: -16, r: 66, width: 4, stroke: WHITE, clip: ball },
    { kind: 'ring', cx: 44, cy: 128, r: 66, width: 4, stroke: WHITE, clip: ball },
    { kind: 'circle', cx: 82, cy: 20, r: 10, fill: secondary },
  ];
}

function rodWithPlayers(x: number, player: string): Shape[] {
  return [
    { kind: 'segment', x1: x, y1: 24, x2: x, y2: 76, width: 3, stroke: WHITE },
    { kind: 'roundRect', x: x - 4, y: 28, w: 8, h: 12, rx: 3, fill: player },
    { kind: 'roundRect', x: x - 4, y: 60, w: 8, h: 12, rx: 3, fill: player },
  ];
}

/** A table-soccer pitch seen from above: centre line and circle, two rods, the ball. */
function pitchMark({ primary, secondary }: Product): Shape[] {
  return [
    { kind: 'roundRect', x: 6, y: 16, w: 88, h: 68, rx: 12, fill: primary },
    { kind: 'segment', x1: 50, y1: 19, x2: 50, y2: 81, width: 3, stroke: WHITE },
    { kind: 'ring', cx: 50, cy: 50, r: 13, width: 3, stroke: WHITE },
    ...rodWithPlayers(26, WHITE),
    ...rodWithPlayers(74, secondary),
    { kind: 'circle', cx: 50, cy: 50, r: 5, fill: WHITE },
  ];
}

export const BOULEMARK: Product = { name: 'Boulemark', primary: '#4657BB', secondary: '#FE5C52', mark: bouleMark };
export const SHUFFLON: Product = { name: 'Shufflon', primary: '#8dbd6b', secondary: '#e16f3d', mark: pitchMark };
/** The federation edition: the same product in the federation's green. */
export const SHUFFLON_FEDERATION: Product = { ...SHUFFLON, primary: '#008f39' };

/** Background of icons that must be opaque; the start screen's colour. */
export const ICON_BACKGROUND = '#1b1b1b';
/** Keeps the mark inside the circle that maskable icons may be cut to. */
export const APP_ICON_PADDING = 0.2;
