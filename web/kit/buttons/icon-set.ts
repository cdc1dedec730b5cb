/** An icon of the kit's own set: the inner markup of an SVG element and its view box. */
export interface SvgIcon {
  viewBox: string;
  body: string;
}

/** How `pel-icon` draws a name: from the set (`isSvg`) and with an inline host style (`css`). */
export interface IconCorrection {
  isSvg?: boolean;
  css?: string;
}

/** The twelve vector icons the kit draws itself; everything else is a Material Icons ligature. */
export const ICON_SET: Readonly<Record<string, SvgIcon>> = {
  foosball: {
    viewBox: '0 0 24 24',
    body:
      '<path d="M4 5h16a1 1 0 0 1 1 1v12a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1V6a1 1 0 0 1 1-1zm1 2v10h14V7z"/>' +
      '<path d="M8 3h1.5v18H8zM14.5 3H16v18h-1.5z"/><circle cx="12" cy="12" r="1.5"/>',
  },
  delete: {
    viewBox: '0 0 24 24',
    body:
      '<path d="M16 9v10H8V9h8m-1.5-6h-5l-1 1H5v2h14V4h-3.5l-1-1zM18 7H6v12c0 1.1.9 2 2 2h8c1.1 0 2-.9 2-2V7z"/>',
  },
  'add-player': {
    viewBox: '0 0 24 24',
    body:
      '<path d="M15 12c2.21 0 4-1.79 4-4s-1.79-4-4-4-4 1.79-4 4 1.79 4 4 4zm-9-2V7H4v3H1v2h3v3h2v-3h3v-2H6z' +
      'm9 4c-2.67 0-8 1.34-8 4v2h16v-2c0-2.66-5.33-4-8-4z"/>',
  },
  settings: {
    viewBox: '0 -960 960 960',
    body:
      '<path d="m370-80-16-128q-13-5-24.5-12T307-235l-119 50L78-375l103-78q-1-7-1-13.5v-27q0-6.5 1-13.5L78-585' +
      'l110-190 119 50q11-8 23-15t24-12l16-128h220l16 128q13 5 24.5 12t22.5 15l119-50 110 190-103 78q1 7 1 13.5v27' +
      'q0 6.5-2 13.5l103 78-110 190-118-50q-11 8-23 15t-24 12L590-80H370zm112-260q58 0 99-41t41-99q0-58-41-99t-99-41' +
      'q-59 0-99.5 41T342-480q0 58 40.5 99t99.5 41z"/>',
  },
  rating_star: {
    viewBox: '0 0 24 24',
    body:
      '<path d="M12 17.27l4.15 2.51c.76.46 1.69-.22 1.49-1.08l-1.1-4.72 3.67-3.18c.67-.58.31-1.68-.57-1.75' +
      'l-4.83-.41-1.89-4.46c-.34-.81-1.5-.81-1.84 0L9.19 8.63l-4.83.41c-.88.07-1.24 1.17-.57 1.75l3.67 3.18' +
      '-1.1 4.72c-.2.86.73 1.54 1.49 1.08z"/>',
  },
  rating_star_half: {
    viewBox: '0 0 24 24',
    body:
      '<path d="M12 17.27l4.15 2.51c.76.46 1.69-.22 1.49-1.08l-1.1-4.72 3.67-3.18c.67-.58.31-1.68-.57-1.75' +
      'l-4.83-.41-1.89-4.46c-.34-.81-1.5-.81-1.84 0L9.19 8.63l-4.83.41c-.88.07-1.24 1.17-.57 1.75l3.67 3.18' +
      '-1.1 4.72c-.2.86.73 1.54 1.49 1.08z"/>' +
      '<path fill="#FFA11B" d="M12 2.9c-.36 0-.73.2-.92.61L9.19 8.63l-4.83.41c-.88.07-1.24 1.17-.57 1.75' +
      'l3.67 3.18-1.1 4.72c-.2.86.73 1.54 1.49 1.08L12 17.27z"/>',
  },
  skull: {
    viewBox: '0 0 24 24',
    body:
      '<path d="M12 2C6.5 2 3 5.8 3 10.5c0 2.7 1.3 4.8 3 6.1V20a1 1 0 0 0 1 1h2v-2h2v2h2v-2h2v2h2a1 1 0 0 0 1-1' +
      'v-3.4c1.7-1.3 3-3.4 3-6.1C21 5.8 17.5 2 12 2zM8.5 14a2 2 0 1 1 0-4 2 2 0 0 1 0 4zm7 0a2 2 0 1 1 0-4' +
      ' 2 2 0 0 1 0 4z"/>',
  },
  play_arrow: {
    viewBox: '0 -960 960 960',
    body: '<path d="M320-273v-414q0-17 12-28.5t28-11.5q5 0 10.5 1.5T381-721l326 207q9 6 13.5 15t4.5 19q0 10-4.5 19' +
      'T707-446L381-239q-5 3-10.5 4.5T360-233q-16 0-28-11.5T320-273z"/>',
  },
  elimination: {
    viewBox: '0 0 24 24',
    body:
      '<path d="M2 3h7v5H2zm0 13h7v5H2zm13-6.5h7v5h-7zM9 5.5h3v6.5h3v1.5h-3V18.5H9V17h1.5V7H9z"/>',
  },
  list_view: {
    viewBox: '0 0 24 24',
    body: '<path d="M3 5h2v2H3zm4 0h14v2H7zM3 11h2v2H3zm4 0h14v2H7zm-4 6h2v2H3zm4 0h14v2H7z"/>',
  },
  'am-view_default': {
    viewBox: '0 0 42 36',
    body:
      '<g fill="none" stroke="currentColor" stroke-width="2"><rect x="1" y="1" width="40" height="7" rx="1"/>' +
      '<rect x="1" y="11" width="27" height="24" rx="1"/><rect x="31" y="11" width="10" height="24" rx="1"/></g>',
  },
  'am-view_noheader': {
    viewBox: '0 0 42 36',
    body:
      '<g fill="none" stroke="currentColor" stroke-width="2"><rect x="1" y="1" width="27" height="34" rx="1"/>' +
      '<rect x="31" y="1" width="10" height="34" rx="1"/></g>',
  },
};

/** Per-name drawing rules; every name of the set is drawn from the set without extra style. */
export const ICON_CORRECTIONS: Readonly<Record<string, IconCorrection>> = Object.fromEntries(
  Object.keys(ICON_SET).map((name) => [name, { isSvg: true }]),
);

/** The complete SVG element of a set icon, in the current text colour; none when the set lacks it. */
export function svgIconMarkup(name: string): string | undefined {
  const icon = ICON_SET[name];
  if (!icon) return undefined;
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="${icon.viewBox}" fill="currentColor" ` +
    `width="100%" height="100%" aria-hidden="true">${icon.body}</svg>`
  );
}
