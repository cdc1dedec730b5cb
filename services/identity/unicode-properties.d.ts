declare module 'unicode-properties' {
  /** The Unicode script of a code point, by its long name (`Latin`, `Cyrillic`, `Common`, …). */
  export function getScript(codePoint: number): string;
  /** The canonical combining class by name (`Overlay`, `Above`, `Not_Reordered`, …). */
  export function getCombiningClass(codePoint: number): string;
}
