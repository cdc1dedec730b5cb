import type { DisplayWidget } from '../config';
import { resolveWidgetConfig, resolveWidgetOption } from './resolve-widget-config';
import { CURRENT_MATCHES, NEXT_MATCHES, USER_TEXT } from './widget-definitions';

const widget = (options: Record<string, unknown>, _id = 'w1'): DisplayWidget => ({
  _id,
  type: 'current-matches',
  x: 0,
  y: 0,
  cols: 4,
  rows: 4,
  options,
});

describe('resolveWidgetConfig', () => {
  it.each<[string, Record<string, unknown>, Record<string, Record<string, unknown>>, string, unknown]>([
    ['the default without any value', {}, {}, 'rowHeight', 80],
    ['the stored option over the default', { rowHeight: 60 }, {}, 'rowHeight', 60],
    ['the widget control value over the stored option', { rowHeight: 60 }, { w1: { rowHeight: 99 } }, 'rowHeight', 99],
    ['a control value of another widget is not taken', { rowHeight: 60 }, { w2: { rowHeight: 99 } }, 'rowHeight', 60],
    ['a number given as text becomes a number', {}, { w1: { fontSize: '30' } }, 'fontSize', 30],
    ['false wins over a stored true', { showHeadline: true }, { w1: { showHeadline: false } }, 'showHeadline', false],
    ['null counts as absent', { showHeadline: false }, { w1: { showHeadline: null } }, 'showHeadline', false],
    ['a stored screen-wide value is ignored', { showElapsedTime: false }, {}, 'showElapsedTime', true],
    ['a screen-wide option takes _screen', { showElapsedTime: true }, { _screen: { showElapsedTime: false } }, 'showElapsedTime', false],
    ['a screen-wide option ignores the widget values', {}, { w1: { showRound: false } }, 'showRound', true],
  ])('%s', (_case, stored, values, property, expected) => {
    expect(resolveWidgetConfig(CURRENT_MATCHES, widget(stored), values).options[property]).toBe(expected);
  });

  it('keeps only the declared properties and leaves the widget unchanged', () => {
    const original = widget({ rowHeight: 60, colour: 'red' });
    const resolved = resolveWidgetConfig(CURRENT_MATCHES, original, {});
    expect(Object.keys(resolved.options)).toEqual(CURRENT_MATCHES.options!.map((o) => o.property));
    expect(original.options).toEqual({ rowHeight: 60, colour: 'red' });
  });

  it('a global option takes _global, never the stored text, so every user text shows one message', () => {
    const stored = { ...widget({ globalUserText: 'stored' }), type: 'user-text' as const };
    expect(resolveWidgetConfig(USER_TEXT, stored, {}).options['globalUserText']).toBe('');
    expect(resolveWidgetConfig(USER_TEXT, stored, { _global: { globalUserText: 'Final at 5' } }).options['globalUserText']).toBe('Final at 5');
  });
});

describe('resolveWidgetOption', () => {
  it('reads the control value, else the fallback, else the default', () => {
    expect(resolveWidgetOption({ cm: { rowHeight: '70' } }, 'cm', 'rowHeight', CURRENT_MATCHES, 40)).toBe(70);
    expect(resolveWidgetOption({}, 'cm', 'rowHeight', CURRENT_MATCHES, 40)).toBe(40);
    expect(resolveWidgetOption({}, 'cm', 'rowHeight', NEXT_MATCHES)).toBe(40);
  });
});
