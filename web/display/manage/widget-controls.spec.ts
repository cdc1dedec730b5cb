import { editionDisplayConfig } from '../config/edition-display-configs';
import type { DisplayScreen } from '../config';
import { controlValues, screenControls } from './widget-controls';

const petanque = editionDisplayConfig('petanque');
const screenById = (id: string) => petanque.screens.find((screen) => screen._id === id)!;

describe('screenControls', () => {
  it('a screen without remote-controllable options offers nothing', () => {
    const screen: DisplayScreen = { ...screenById('default'), widgets: screenById('default').widgets.filter((w) => w.type === 'image') };
    expect(screenControls(screen, {})).toEqual({ global: [], screen: [], widgets: [] });
  });

  it('two current-matches widgets give two sections and one shared screen-wide section', () => {
    const base = screenById('1');
    const current = base.widgets.find((w) => w.type === 'current-matches')!;
    const screen = { ...base, widgets: [current, { ...current, _id: 'second' }] };
    const controls = screenControls(screen, {});
    expect(controls.widgets.map((w) => w.widget._id)).toEqual([current._id, 'second']);
    expect(controls.screen.map((c) => c.property)).toEqual(['showElapsedTime', 'showDiscipline', 'showGroup', 'showRound']);
  });

  it('a stored widget value wins over the configured option, which wins over the default; shared values over the default only', () => {
    const screen = screenById('1');
    const current = screen.widgets.find((w) => w.type === 'current-matches')!;
    const controls = screenControls(screen, { [current._id]: { fontSize: 31 }, _screen: { showRound: false }, _global: { globalUserText: 'Hi' } });
    const own = controls.widgets.find((w) => w.widget._id === current._id)!.controls;
    expect(own.find((c) => c.property === 'fontSize')!.value).toBe(31);
    expect(controls.screen.find((c) => c.property === 'showRound')!.value).toBe(false);
    expect(controls.global).toMatchObject([{ property: 'globalUserText', value: 'Hi', controlName: '_global-globalUserText' }]);
  });

  it('collects every control of the screen, changed or not', () => {
    const screen = screenById('check-in');
    const controls = screenControls(screen, {});
    const values = controlValues(controls, (name) => (name === '_global-globalUserText' ? 'Final at 5' : 'x'));
    expect(values['_global']).toEqual({ globalUserText: 'Final at 5' });
    expect(values['_screen']).toBeUndefined();
    const list = screen.widgets.find((w) => w.type === 'registration-list')!;
    expect(Object.keys(values[list._id]!)).toEqual(['fontSize', 'rowHeight', 'columnCount']);
  });
});
