import { XMLParser } from 'fast-xml-parser';
import { describe, expect, it } from 'vitest';

import { TournamentFixture } from '../../../management/testing/tournament-fixture';
import { uniqueSportXmlFilenames } from '../../../store/navigator';
import { SportXMLExporter } from './sport-xml-exporter';
import { SportXmlWriter } from './sport-xml-writer';

const TEXTS = { 'COMMON-QUALIFICATION': 'Qualifikation', 'COMMON-PRELIMINARY_ROUND': 'Vorrunde', 'COMMON-ELIMINATION': 'KO' };

// The element structure the federation's software reads: element → [attributes in order, child elements].
const STRUCTURE: Record<string, [string[], string[]]> = {
  sport: [[], ['disziplin']],
  disziplin: [['name', 'system'], ['meldung', 'runde']],
  meldung: [['name', 'platz'], ['spieler']],
  spieler: [['name', 'nachname', 'vorname', 'verein', 'spielerpass'], []],
  runde: [['no'], ['spiel']],
  spiel: [['heim', 'gast', 'no'], ['satz']],
  satz: [['heim', 'gast'], []],
};

type Ordered = Record<string, unknown>[];

/** Checks every element against the structure, order of attributes and children included. */
function checkStructure(nodes: Ordered, parent: string): void {
  const allowed = STRUCTURE[parent][1];
  let lastChild = 0;
  for (const node of nodes) {
    const [name] = Object.keys(node).filter((key) => key !== ':@');
    if (name === '#text') throw new Error(`text inside ${parent}`);
    const position = allowed.indexOf(name);
    expect(position, `${name} inside ${parent}`).toBeGreaterThanOrEqual(lastChild);
    lastChild = position;
    const attributes = Object.keys((node[':@'] as Record<string, string>) ?? {});
    const expected = STRUCTURE[name][0].filter((attribute) => attributes.includes(attribute));
    expect(attributes, `attributes of ${name}`).toEqual(expected);
    checkStructure(node[name] as Ordered, name);
  }
}

function parse(text: string): Ordered {
  const parser = new XMLParser({ preserveOrder: true, ignoreAttributes: false, attributeNamePrefix: '', ignoreDeclaration: true });
  return (parser.parse(text) as Ordered).filter((node) => !('!DOCTYPE' in node) && !('?xml' in node));
}

async function tournament(mode: 'swiss' | 'elimination' | 'round_robin' | 'snake_draw', entries = ['a', 'b', 'c', 'd']) {
  const fixture = await TournamentFixture.create();
  const { groupId } = await fixture.addGroup(mode, entries);
  const [first, second] = await fixture.addRound(groupId, 0, [['a', 'b'], ['c', 'd']]);
  await fixture.play(first._id, [[7, 3]]);
  await fixture.play(second._id, [[2, 7]]);
  await fixture.addRound(groupId, 1, [['a', 'd'], ['b', 'c']]);
  await fixture.commit();
  return fixture;
}

const exportAll = (fixture: TournamentFixture) =>
  new SportXMLExporter(fixture.reader, new Map(), TEXTS).convertAll(fixture.tournamentId).map((d) => new SportXmlWriter(d).export());

describe('federation XML', () => {
  it.each(['swiss', 'round_robin', 'elimination'] as const)('a %s group gives a file of the federation structure', async (mode) => {
    const [text] = exportAll(await tournament(mode));
    const [sport] = parse(text);
    expect(Object.keys(sport)).toEqual(['sport']);
    checkStructure(sport['sport'] as Ordered, 'sport');
    expect(text.startsWith(SportXmlWriter.header)).toBe(true);
    expect(text.endsWith('</sport>\n')).toBe(true);
    expect(text).not.toMatch(/\/>/);
  });

  it('writes the lines of a swiss group: places, players, played rounds only, sets', async () => {
    const [text] = exportAll(await tournament('swiss'));
    const lines = text.split('\n');
    expect(lines[2]).toBe('<sport>');
    expect(lines[3]).toBe('  <disziplin name="swiss" system="Schweizer System">');
    // A one-word name-only player: the registration as entered, the player as "last, first".
    expect(lines[4]).toMatch(/^    <meldung name="[abcd]" platz="1">$/);
    expect(lines).toContain('      <spieler name="a, " nachname="a" vorname="" verein="" spielerpass=""></spieler>');
    expect(text.match(/<runde /g)).toHaveLength(1);
    expect(lines).toContain('    <runde no="1">');
    expect(lines).toContain('      <spiel heim="a" gast="b" no="0">');
    expect(lines).toContain('        <satz heim="7" gast="3"></satz>');
  });

  it('numbers bracket rounds down to 19999 and refuses modes without a federation system', async () => {
    const fixture = await tournament('elimination');
    const [document] = new SportXMLExporter(fixture.reader, new Map(), TEXTS).convertAll(fixture.tournamentId);
    expect(document.disziplin.system).toBe('KO-System');
    expect(document.disziplin.runde.map((r) => r.no)).toEqual(['19998']);
    const snake = await tournament('snake_draw');
    expect(() => exportAll(snake)).toThrow('SportXMLExporter: Unknown mode: snake_draw');
  });

  it("gives a second tree's teams the places its settings give, shared where the bracket shares them", async () => {
    const fixture = await TournamentFixture.create();
    const { groupId } = await fixture.addGroup('elimination', ['a', 'b', 'c', 'd'], { options: { eliminationThirdPlace: false, firstPlace: 9 } });
    const [first, second] = await fixture.addRound(groupId, 0, [['a', 'b'], ['c', 'd']]);
    await fixture.play(first._id, [[7, 3]]);
    await fixture.play(second._id, [[7, 2]]);
    await fixture.addRound(groupId, 1, []);
    const [final] = await fixture.addRound(groupId, 2, [['a', 'c']]);
    await fixture.play(final._id, [[5, 7]]);
    await fixture.commit();
    const [document] = new SportXMLExporter(fixture.reader, new Map(), TEXTS).convertAll(fixture.tournamentId);
    const places = Object.fromEntries(document.disziplin.meldung.map(({ name, platz }) => [name, platz]));
    expect(places).toEqual({ c: '9', a: '10', b: '11', d: '11' });
  });

  it('escapes the five special characters in attribute values', () => {
    const text = new SportXmlWriter({
      disziplin: { name: `A&B <"C"> 'D'`, system: 'KO-System', meldung: [], runde: [] },
    }).export();
    expect(text).toContain('name="A&amp;B &lt;&quot;C&quot;&gt; &apos;D&apos;"');
  });

  it('gives groups whose names clean to the same text files of their own', () => {
    expect(uniqueSportXmlFilenames(['Vorrunde_A', 'Vorrunde A', 'Öl', 'Ål', 'Straße', 'Дамы', 'Люди', 'vorrunde_a'])).toEqual([
      'Vorrunde_A.xml',
      'Vorrunde_A_2.xml',
      'Ol.xml',
      'Al.xml',
      'Strasse.xml',
      '____.xml',
      '_____2.xml',
      'vorrunde_a_3.xml',
    ]);
  });
});
