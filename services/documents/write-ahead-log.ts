import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

/** LevelDB's log: blocks of 32 KiB, each holding records of a 7-byte header (crc, length, type) and their data. */
const BLOCK = 32 * 1024;
const HEADER = 7;
const enum RecordType {
  Zero = 0,
  Full = 1,
  First = 2,
  Last = 4,
}

const CRC32C_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let byte = 0; byte < 256; byte++) {
    let crc = byte;
    for (let bit = 0; bit < 8; bit++) crc = crc & 1 ? (crc >>> 1) ^ 0x82f63b78 : crc >>> 1;
    table[byte] = crc >>> 0;
  }
  return table;
})();

function crc32c(bytes: Uint8Array): number {
  let crc = 0xffffffff;
  for (const byte of bytes) crc = CRC32C_TABLE[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

/** LevelDB stores each record's checksum masked, so that a checksum of data holding checksums stays apart. */
const masked = (crc: number) => ((((crc >>> 15) | (crc << 17)) >>> 0) + 0xa282ead8) >>> 0;

/** Where a log ends in a write that was cut short, and how many bytes from there on are lost. */
export interface CutWrite {
  offset: number;
  dropped: number;
}

/**
 * The write a log ends in when it ends inside it: a header or a record cut short, or a write split over
 * records whose last one is missing. LevelDB drops such a write without a word, as a writer that died
 * while writing it; records it finds damaged elsewhere it reports itself, and they are skipped here as
 * it skips them (the rest of their block).
 */
export function cutWriteAtEnd(log: Buffer): CutWrite | undefined {
  let writeStart: number | undefined;
  for (let position = 0; position < log.length; ) {
    const left = BLOCK - (position % BLOCK);
    if (left < HEADER) {
      position += left;
      continue;
    }
    if (log.length - position < HEADER) return { offset: writeStart ?? position, dropped: log.length - (writeStart ?? position) };
    const length = log.readUInt16LE(position + 4);
    const type = log[position + 6];
    const end = position + HEADER + length;
    if (type === RecordType.Zero && length === 0) return undefined;
    if (end > log.length) return { offset: writeStart ?? position, dropped: log.length - (writeStart ?? position) };
    if (masked(crc32c(log.subarray(position + 6, end))) !== log.readUInt32LE(position)) {
      writeStart = undefined;
      position += left;
      continue;
    }
    if (type === RecordType.Full || type === RecordType.Last) writeStart = undefined;
    else if (type === RecordType.First) writeStart = position;
    position = end;
  }
  return writeStart === undefined ? undefined : { offset: writeStart, dropped: log.length - writeStart };
}

/** The cut writes of every write-ahead log of a database folder, by file name; run before the database is opened. */
export function cutWritesIn(location: string): Array<CutWrite & { file: string }> {
  let names: string[];
  try {
    names = readdirSync(location).filter((name) => /^\d+\.log$/.test(name));
  } catch {
    // A database made now has no folder yet.
    return [];
  }
  return names.flatMap((file) => {
    try {
      const cut = cutWriteAtEnd(readFileSync(join(location, file)));
      return cut ? [{ file, ...cut }] : [];
    } catch {
      // Opening the database meets the same fault and reports it.
      return [];
    }
  });
}
