import {
  calendarLogo,
  calendarSponsor,
  type Emblem,
  emblemLogo,
  emblemOnly,
  logoLarge,
  logoPoweredBy,
  logoSmall,
  pinnedTabSvg,
} from './logos';
import { APP_ICON_PADDING, BOULEMARK, ICON_BACKGROUND, type Product, SHUFFLON, SHUFFLON_FEDERATION } from './marks';
import { MODE_ICONS, MONSTER_DYP_TRIPLES } from './mode-icons';
import { encodePng } from './png';
import { rasterise } from './shapes';

/** Every generated file by its path below `assets/`: SVG and XML as text, PNG as bytes. */
export type Catalogue = Map<string, string | Buffer>;

const BACKGROUNDS = ['dark', 'light'] as const;
const MANIFEST_ICON_SIZES = [72, 96, 128, 144, 152, 192, 384, 512];
const TILE = 'mstile-150x150.png';

function markPng(product: Product, size: number): Buffer {
  const { width, height, rgba } = rasterise(product.mark(product), { size });
  return encodePng(width, height, rgba);
}

/** Opaque, with the mark kept inside the safe zone of maskable icons. */
function appIconPng(product: Product, size: number): Buffer {
  const { width, height, rgba } = rasterise(product.mark(product), {
    size,
    background: ICON_BACKGROUND,
    padding: APP_ICON_PADDING,
  });
  return encodePng(width, height, rgba);
}

function browserConfig(): string {
  return (
    '<?xml version="1.0" encoding="utf-8"?>\n' +
    '<browserconfig>\n  <msapplication>\n    <tile>\n' +
    `      <square150x150logo src="${TILE}"/>\n` +
    `      <TileColor>${ICON_BACKGROUND}</TileColor>\n` +
    '    </tile>\n  </msapplication>\n</browserconfig>\n'
  );
}

/** The files the document head points to, next to the favicon. */
function addFavicons(files: Catalogue, folder: string, product: Product): void {
  files.set(`${folder}/favicon-32x32.png`, markPng(product, 32));
  files.set(`${folder}/apple-touch-icon.png`, appIconPng(product, 180));
  files.set(`${folder}/safari-pinned-tab.svg`, pinnedTabSvg(product));
  files.set(`${folder}/browserconfig.xml`, browserConfig());
  files.set(`${folder}/${TILE}`, appIconPng(product, 150));
}

function addEdition(files: Catalogue, edition: string, product: Product): string {
  const folder = `shared-assets/0/app-configurations/${edition}/img`;
  addFavicons(files, `${folder}/favicon`, product);
  files.set(`${folder}/logo-small-dark.svg`, logoSmall(product));
  files.set(`${folder}/logo-small-light.svg`, logoSmall(product));
  for (const background of BACKGROUNDS) {
    files.set(`${folder}/logo-large-${background}.svg`, logoLarge(product, background));
    files.set(`${folder}/logo-powered-by-${background}.svg`, logoPoweredBy(product, background));
  }
  return folder;
}

const EMBLEMS: Readonly<Record<string, Emblem>> = {
  wlmca: { name: 'WLMCA', colour: '#1f6fb2' },
  tarvokimbe: { name: 'Tarvokimbe', colour: '#7a4fb5' },
  gnvb: { name: 'GNVB', colour: '#008f39' },
  korv: { name: 'KORV', colour: '#c0392b' },
  obxander: { name: 'Obxander', colour: '#e08a1e' },
  wumd: { name: 'WUMD', colour: '#17897b' },
  qirn: { name: 'QIRN', colour: '#b5367a' },
};

function addExternalLogos(files: Catalogue): void {
  const folder = 'img/external-logos';
  for (const [id, emblem] of Object.entries(EMBLEMS)) {
    for (const background of BACKGROUNDS) {
      files.set(`${folder}/${id}-${background}.svg`, emblemLogo(emblem, background));
    }
  }
  const gnvb = EMBLEMS['gnvb'] as Emblem;
  for (const background of BACKGROUNDS) files.set(`${folder}/gnvb-simple-${background}.svg`, emblemOnly(gnvb));
}

export function buildCatalogue(): Catalogue {
  const files: Catalogue = new Map();
  const petanque = addEdition(files, 'petanque', BOULEMARK);
  files.set(`${petanque}/modes/monster_dyp.svg`, MONSTER_DYP_TRIPLES);
  addEdition(files, 'table_soccer', SHUFFLON);
  const gnvb = addEdition(files, 'gnvb', SHUFFLON_FEDERATION);
  for (const background of BACKGROUNDS) {
    files.set(`${gnvb}/calendar-logo-${background}.svg`, calendarLogo(SHUFFLON_FEDERATION, background));
    files.set(`${gnvb}/calendar-sponsor-${background}.svg`, calendarSponsor(SHUFFLON_FEDERATION, background));
  }
  for (const [mode, svg] of Object.entries(MODE_ICONS)) files.set(`shared-assets/img/modes/${mode}.svg`, svg);
  addExternalLogos(files);
  // The web-app manifest is the same in every edition and names the table-soccer product.
  for (const size of MANIFEST_ICON_SIZES) files.set(`icons/icon-${size}x${size}.png`, appIconPng(SHUFFLON, size));
  return files;
}
