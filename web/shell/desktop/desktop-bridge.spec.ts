// @vitest-environment jsdom
import {
  findDesktopUpdate,
  installExternalLinkHandler,
  isDesktop,
  openDisplayWindow,
  openEditorWindow,
  openExternalUrl,
  saveFile,
} from './desktop-bridge';

type Call = [command: string, args: unknown, options: unknown];

/** A stand-in for the host's command bridge: answers per command, records every call. */
function fakeHost(answers: Record<string, (args: unknown) => unknown>, updates = true) {
  const calls: Call[] = [];
  class Channel {
    toJSON() {
      return '__CHANNEL__:1';
    }
  }
  const invoke = vi.fn(async (command: string, args?: unknown, options?: unknown) => {
    calls.push([command, args, options]);
    const answer = answers[command];
    if (!answer) throw new Error(`Command ${command} not allowed by ACL`);
    return answer(args);
  });
  Object.assign(window, {
    __PEL_DESKTOP__: Object.freeze({ sport: 'petanque', updates }),
    __PEL_INTERNALS__: { invoke, Channel },
  });
  return { calls, commands: () => calls.map(([command]) => command) };
}

afterEach(() => {
  delete window.__PEL_DESKTOP__;
  delete window.__PEL_INTERNALS__;
  vi.restoreAllMocks();
});

describe('saveFile on the desktop', () => {
  it('writes the exact bytes to the chosen path, encoded as a URI component', async () => {
    const host = fakeHost({ 'plugin:dialog|save': () => '/home/club/Spring cup.json', 'plugin:fs|write_file': () => null });
    await saveFile(new Blob([new Uint8Array([0, 1, 255])]), 'export.json');
    expect(host.calls[0]).toEqual(['plugin:dialog|save', { options: { defaultPath: 'export.json' } }, undefined]);
    const [command, body, options] = host.calls[1]!;
    expect(command).toBe('plugin:fs|write_file');
    expect(Array.from(body as Uint8Array)).toEqual([0, 1, 255]);
    expect(options).toEqual({ headers: { path: '%2Fhome%2Fclub%2FSpring%20cup.json', options: '{}' } });
  });

  it('writes nothing and succeeds when the dialog is cancelled', async () => {
    const host = fakeHost({ 'plugin:dialog|save': () => null });
    await expect(saveFile(new Blob(['x']), 'export.json')).resolves.toBe(false);
    expect(host.commands()).toEqual(['plugin:dialog|save']);
  });

  it("rejects with the host's error text", async () => {
    fakeHost({ 'plugin:dialog|save': () => '/etc/x' });
    await expect(saveFile(new Blob(['x']), 'x.json')).rejects.toThrow('Command plugin:fs|write_file not allowed by ACL');
  });
});

describe('openDisplayWindow on the desktop', () => {
  it('focuses an open display window instead of creating a second one', async () => {
    const host = fakeHost({ 'plugin:window|get_all_windows': () => ['main', 'display'], 'plugin:window|set_focus': () => null });
    await openDisplayWindow();
    expect(host.calls.slice(1)).toEqual([['plugin:window|set_focus', { label: 'display' }, undefined]]);
  });

  it('creates the window at /display titled after the document and as the display, and a failed creation is not reported', async () => {
    document.title = 'Boulemark';
    const host = fakeHost({
      'plugin:window|get_all_windows': () => ['main'],
      'plugin:webview|create_webview_window': () => {
        throw new Error('a window with label `display` already exists');
      },
    });
    await expect(openDisplayWindow()).resolves.toBeUndefined();
    expect(host.calls[1]).toEqual([
      'plugin:webview|create_webview_window',
      { options: { url: '/display', title: 'Boulemark – Display', width: 1280, height: 720, label: 'display' } },
      undefined,
    ]);
  });
});

describe('in a browser', () => {
  it('is not the desktop and opens links and the display through the page', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    expect(isDesktop()).toBe(false);
    await openExternalUrl('https://127.0.0.1/results');
    await openDisplayWindow();
    expect(open.mock.calls).toEqual([
      ['https://127.0.0.1/results', '_blank'],
      ['/display', 'display', 'width=1280,height=720,toolbar=no,location=no'],
    ]);
  });
});

describe('findDesktopUpdate', () => {
  it('asks nothing in a browser or when the host offers no updates', async () => {
    expect(await findDesktopUpdate()).toBeUndefined();
    const host = fakeHost({}, false);
    expect(await findDesktopUpdate()).toBeUndefined();
    expect(host.calls).toEqual([]);
  });

  it('answers nothing when no newer version is offered', async () => {
    fakeHost({ 'plugin:updater|check': () => null });
    expect(await findDesktopUpdate()).toBeUndefined();
  });

  it('downloads the offered version, then installs it with both handles and restarts', async () => {
    const host = fakeHost({
      'plugin:updater|check': () => ({ rid: 7, currentVersion: '3.0.0', version: '3.1.0', rawJson: {} }),
      'plugin:updater|download': () => 8,
      'plugin:updater|install': () => null,
      'plugin:process|restart': () => null,
    });
    const update = (await findDesktopUpdate())!;
    expect(update.version).toBe('3.1.0');
    await update.download();
    expect(JSON.parse(JSON.stringify(host.calls[1]![1]))).toEqual({ onEvent: '__CHANNEL__:1', rid: 7 });
    await update.install();
    expect(host.calls.slice(2)).toEqual([
      ['plugin:updater|install', { updateRid: 7, bytesRid: 8 }, undefined],
      ['plugin:process|restart', undefined, undefined],
    ]);
  });

  it('does not restart when the install fails', async () => {
    const host = fakeHost({
      'plugin:updater|check': () => ({ rid: 1, currentVersion: '3.0.0', version: '3.1.0', rawJson: {} }),
      'plugin:updater|download': () => 2,
      'plugin:updater|install': () => {
        throw new Error('signature mismatch');
      },
    });
    const update = (await findDesktopUpdate())!;
    await update.download();
    await expect(update.install()).rejects.toThrow('signature mismatch');
    expect(host.commands()).not.toContain('plugin:process|restart');
  });
});

describe('installExternalLinkHandler', () => {
  // One document for all cases: the handler is installed once, as at start.
  installExternalLinkHandler(document);

  it.each([
    ['<a target="_blank" href="https://127.0.0.1/live">x</a>', 'https://127.0.0.1/live'],
    ['<a target="_blank" href="mailto:club@127.0.0.1"><span>x</span></a>', 'mailto:club@127.0.0.1'],
    ['<a target="_blank" href="tel:+4912345">x</a>', null],
    ['<a href="https://127.0.0.1/same-window">x</a>', null],
    // The host serves the application under its own scheme, so in-application links never match.
    ['<a target="_blank" href="pel://localhost/list">x</a>', null],
  ])('%s : opened outside the program: %s', async (html, opened) => {
    const host = fakeHost({ 'plugin:opener|open_url': () => null });
    document.body.innerHTML = html;
    const clicked = document.body.querySelector('span') ?? document.body.querySelector('a')!;
    const event = new MouseEvent('click', { bubbles: true, cancelable: true });
    clicked.dispatchEvent(event);
    await vi.waitFor(() => expect(host.calls.length).toBe(opened ? 1 : 0));
    expect(event.defaultPrevented).toBe(opened !== null);
    if (opened) expect(host.calls[0]).toEqual(['plugin:opener|open_url', { url: opened }, undefined]);
  });
});

describe('openEditorWindow', () => {
  it('creates the editor window at /display/edit on the desktop, and brings an open one forward', async () => {
    document.title = 'Boulemark';
    const host = fakeHost({ 'plugin:window|get_all_windows': () => ['main', 'display'], 'plugin:webview|create_webview_window': () => null });
    await openEditorWindow();
    expect(host.calls[1]).toEqual([
      'plugin:webview|create_webview_window',
      { options: { url: '/display/edit', title: 'Boulemark – Display Editor', width: 1600, height: 900, label: 'display-editor' } },
      undefined,
    ]);
    const again = fakeHost({ 'plugin:window|get_all_windows': () => ['main', 'display-editor'], 'plugin:window|set_focus': () => null });
    await openEditorWindow();
    expect(again.calls.slice(1)).toEqual([['plugin:window|set_focus', { label: 'display-editor' }, undefined]]);
  });

  it('opens a browser window of its own beside the display', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    await openEditorWindow();
    expect(open).toHaveBeenCalledWith('/display/edit', 'display-editor', 'width=1600,height=900,toolbar=no,location=no');
  });
});
