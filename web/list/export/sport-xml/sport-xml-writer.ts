import type { SportXmlDocument } from './sport-xml';

interface XmlElement {
  name: string;
  attributes: [string, string | undefined][];
  children: XmlElement[];
}

const ESCAPES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', "'": '&apos;', '"': '&quot;' };
const escape = (value: string) => value.replace(/[&<>'"]/g, (character) => ESCAPES[character]);

const element = (name: string, attributes: [string, string | undefined][], children: XmlElement[] = []): XmlElement => ({
  name,
  attributes,
  children,
});

/**
 * Writes a document line by line as the federation's software reads it: two blanks per level, no
 * self-closing tags, attributes in a fixed order, absent attributes left out.
 */
export class SportXmlWriter {
  static readonly header = '<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE sport SYSTEM "sport.dtd">\n';

  constructor(private readonly document: SportXmlDocument) {}

  export(): string {
    const lines: string[] = [];
    this.write(this.tree(), 0, lines);
    return SportXmlWriter.header + lines.map((line) => `${line}\n`).join('');
  }

  private tree(): XmlElement {
    const d = this.document.disziplin;
    const registrations = d.meldung.map((m) =>
      element(
        'meldung',
        [['name', m.name], ['platz', m.platz]],
        m.spieler.map((s) =>
          element('spieler', [['name', s.name], ['nachname', s.nachname], ['vorname', s.vorname], ['verein', s.verein], ['spielerpass', s.spielerpass]]),
        ),
      ),
    );
    const rounds = d.runde.map((r) =>
      element(
        'runde',
        [['no', r.no]],
        r.spiel.map((s) =>
          element('spiel', [['heim', s.heim], ['gast', s.gast], ['no', s.no]], s.satz.map((set) => element('satz', [['heim', set.heim], ['gast', set.gast]]))),
        ),
      ),
    );
    return element('sport', [], [element('disziplin', [['name', d.name], ['system', d.system]], [...registrations, ...rounds])]);
  }

  private write(node: XmlElement, depth: number, lines: string[]): void {
    const indent = '  '.repeat(depth);
    const attributes = node.attributes
      .filter((attribute): attribute is [string, string] => attribute[1] !== undefined)
      .map(([name, value]) => ` ${name}="${escape(value)}"`)
      .join('');
    const open = `<${node.name}${attributes}>`;
    const close = `</${node.name}>`;
    if (node.children.length === 0) {
      lines.push(`${indent}${open}${close}`);
      return;
    }
    lines.push(`${indent}${open}`);
    for (const child of node.children) this.write(child, depth + 1, lines);
    lines.push(`${indent}${close}`);
  }
}
