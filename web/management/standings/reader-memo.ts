/**
 * A map kept per reader: each engine instance remembers its own figures, and a reader that is
 * dropped takes its map along.
 */
export function readerMemo<K, V>(): (reader: object) => Map<K, V> {
  const maps = new WeakMap<object, Map<K, V>>();
  return (reader) => {
    let map = maps.get(reader);
    if (!map) maps.set(reader, (map = new Map()));
    return map;
  };
}
