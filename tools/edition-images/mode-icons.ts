import { svgDocument } from './svg';

/**
 * Mode icons are 48 by 48 and drawn in the current text colour. Screens show
 * them through `<use href="<file>#icon">`, so the drawing sits in a symbol
 * with the id `icon`; the file also shows it when opened on its own.
 */
export const MODE_ICON_SIZE = 48;

function strokes(width: number): string {
  return `fill="none" stroke="currentColor" stroke-width="${width}" stroke-linecap="round" stroke-linejoin="round"`;
}

const LINE = strokes(3);
const FILL = 'fill="currentColor"';

function modeIcon(body: string): string {
  return svgDocument(
    MODE_ICON_SIZE,
    MODE_ICON_SIZE,
    `<symbol id="icon" viewBox="0 0 ${MODE_ICON_SIZE} ${MODE_ICON_SIZE}">${body}</symbol><use href="#icon"/>`,
  );
}

function dot(cx: number, cy: number, r: number): string {
  return `<circle cx="${cx}" cy="${cy}" r="${r}"/>`;
}

function round(value: number): number {
  return Math.round(value * 100) / 100;
}

/** Neighbours in the standings play each other. */
const swiss = modeIcon(
  `<g ${FILL}>${[12, 24, 36].map((y) => dot(10, y, 4) + dot(38, y, 4)).join('')}</g>` +
    `<path ${LINE} d="M16 12h16M16 24h16M16 36h16"/>`,
);

/** Round after round. */
const rounds = modeIcon(`<path ${LINE} d="M38 24a14 14 0 1 1-4.1-9.9M27 14h7V7"/>`);

/** Everyone meets everyone: five entries joined pairwise. */
function roundRobinBody(): string {
  const points = [0, 1, 2, 3, 4].map((k) => {
    const angle = -Math.PI / 2 + (k * 2 * Math.PI) / 5;
    return [round(24 + 17 * Math.cos(angle)), round(25 + 17 * Math.sin(angle))] as const;
  });
  const lines = points.flatMap(([x1, y1], i) =>
    points.slice(i + 1).map(([x2, y2]) => `M${x1} ${y1}L${x2} ${y2}`),
  );
  return (
    `<path ${strokes(2)} d="${lines.join('')}"/>` +
    `<g ${FILL}>${points.map(([x, y]) => dot(x, y, 4)).join('')}</g>`
  );
}

/** Four groups. */
const poules = modeIcon(
  [
    [6, 6],
    [27, 6],
    [6, 27],
    [27, 27],
  ]
    .map(([x, y]) => `<rect ${LINE} x="${x}" y="${y}" width="15" height="15" rx="3"/>`)
    .join(''),
);

/** Seeds dealt into the groups back and forth. */
const snakeDraw = modeIcon(`<path ${LINE} d="M8 10h32a6 6 0 0 1 0 12H8a6 6 0 0 0 0 12h32M34 28l6 6-6 6"/>`);

/** Four players around one table, partners changing every round. */
const whist = modeIcon(
  `<rect ${LINE} x="16" y="16" width="16" height="16" rx="2"/>` +
    `<g ${FILL}>${dot(24, 6, 4)}${dot(42, 24, 4)}${dot(24, 42, 4)}${dot(6, 24, 4)}</g>`,
);

function player(cx: number, scale: number): string {
  const head = round(5 * scale);
  const shoulders = round(9 * scale);
  return (
    `<circle ${FILL} cx="${cx}" cy="${round(16 - 4 * (1 - scale))}" r="${head}"/>` +
    `<path ${LINE} d="M${round(cx - shoulders)} 32a${shoulders} ${shoulders} 0 0 1 ${round(2 * shoulders)} 0"/>`
  );
}

const SHUFFLE = `<path ${LINE} d="M8 38h30l-4-4M40 44H10l4 4"/>`;

/** Partners drawn anew each round: two players and the shuffle. */
const monsterDyp = modeIcon(player(15, 1) + player(33, 1) + SHUFFLE);

/** Doubles or triples drawn anew each round: three players and the shuffle. */
export const MONSTER_DYP_TRIPLES = modeIcon(player(9, 0.8) + player(24, 0.8) + player(39, 0.8) + SHUFFLE);

/**
 * A four-entry bracket. Its centre lies 8 units right of the middle: centred
 * icons move the elimination drawing left by a sixth of its width.
 */
const elimination = modeIcon(`<path ${LINE} d="M16 8h10v12H16M16 28h10v12H16M26 14h10v20H26M36 24h10"/>`);

/** Winners' bracket above, losers' bracket (dashed) below, meeting in the final. */
const doubleElimination = modeIcon(
  `<path ${LINE} d="M8 6h12v12H8M20 12h10v24H20M30 24h12"/>` +
    `<path ${LINE} stroke-dasharray="3 5" d="M8 30h12v12H8"/>`,
);

function heart(cx: number, cy: number, scale: number): string {
  const p = (x: number, y: number) => `${round(cx + x * scale)} ${round(cy + y * scale)}`;
  const r = round(5 * scale);
  return `M${p(0, 9)}L${p(-7.5, 1.5)}A${r} ${r} 0 0 1 ${p(0, -5)}A${r} ${r} 0 0 1 ${p(7.5, 1.5)}Z`;
}

/** Lives: one left, two lost. */
const lastOneStanding = modeIcon(
  `<path ${FILL} d="${heart(9, 22, 1.05)}"/>` +
    `<path ${strokes(2.5)} d="${heart(24, 22, 1.05)}${heart(39, 22, 1.05)}"/>`,
);

/** Shared mode icons by mode, as named in the edition documents. */
export const MODE_ICONS: Readonly<Record<string, string>> = {
  swiss,
  rounds,
  round_robin: modeIcon(roundRobinBody()),
  poules,
  snake_draw: snakeDraw,
  whist,
  monster_dyp: monsterDyp,
  elimination,
  double_elimination: doubleElimination,
  last_one_standing: lastOneStanding,
};
