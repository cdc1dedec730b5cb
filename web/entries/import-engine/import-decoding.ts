import { analyse } from 'chardet';

/** Detected encodings below this confidence (0 to 100) are not trusted. */
export const MIN_CHARSET_CONFIDENCE = 20;
const FALLBACK_ENCODING = 'windows-1252';
/** As the web view's decoder reads them: Latin-1 files written on Windows hold the euro sign and quotes at 0x80 to 0x9F. */
const DECODER_LABELS: Record<string, string> = { 'ISO-8859-1': 'windows-1252' };

function decoderFor(label: string, options?: TextDecoderOptions): TextDecoder | undefined {
  try {
    return new TextDecoder(label, options);
  } catch {
    return undefined; // a name the platform's decoder does not know
  }
}

/** Strict UTF-8 first, then the detected encodings by confidence, then Windows-1252: decoding never fails. */
export function decodeImportFile(bytes: Uint8Array): string {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    // not UTF-8: detect below
  }
  for (const candidate of analyse(bytes)) {
    if (candidate.confidence < MIN_CHARSET_CONFIDENCE) continue;
    const decoder = decoderFor(DECODER_LABELS[candidate.name] ?? candidate.name);
    if (decoder) return decoder.decode(bytes);
  }
  return new TextDecoder(FALLBACK_ENCODING).decode(bytes);
}
