// @vitest-environment jsdom
import type { PelAppConfig } from '../config';
import { updateDocumentHead } from './document-head';

function edition(favicon: string): PelAppConfig {
  return {
    appName: 'Boulemark',
    theme: {
      favicon,
      colors: { primary: '#4657BB', secondary: '#e16f3d', accentOnDark: '#8dbd6b' },
      images: { logoLarge: { darkMode: '/shared-assets/9/img/logo-dark.svg', lightMode: '/shared-assets/9/img/logo.svg' } },
    },
  } as unknown as PelAppConfig;
}

const attributes = (id: string) => {
  const element = document.getElementById(id)!;
  return Object.fromEntries([...element.attributes].filter((a) => a.name !== 'id').map((a) => [a.name, a.value]));
};

beforeEach(() => {
  document.head.innerHTML = `
    <link id="pel-favicon" rel="icon" href="data:,">
    <link id="pel-apple-touch-icon" rel="apple-touch-icon" href="data:," type="image/png" color="#000">
    <link id="pel-mask-icon" rel="mask-icon" href="data:," color="#000000">
    <meta id="pel-msapplication-config" name="msapplication-config" content="">`;
  document.body.innerHTML = '<img id="pel-splash-logo" alt="">';
});

describe('updateDocumentHead', () => {
  it('writes title, icons beside the favicon and the dark start-screen logo', () => {
    updateDocumentHead(edition('/shared-assets/9/icons/favicon.ICO'));
    expect(document.title).toBe('Boulemark');
    expect(attributes('pel-favicon')).toEqual({ rel: 'icon', href: '/shared-assets/9/icons/favicon.ICO', type: 'image/x-icon' });
    // A type or colour the link does not get is removed.
    expect(attributes('pel-apple-touch-icon')).toEqual({ rel: 'apple-touch-icon', href: '/shared-assets/9/icons/apple-touch-icon.png' });
    expect(attributes('pel-mask-icon')).toEqual({ rel: 'mask-icon', href: '/shared-assets/9/icons/safari-pinned-tab.svg', color: '#4657BB' });
    expect(attributes('pel-msapplication-config')).toEqual({ name: 'msapplication-config', content: '/shared-assets/9/icons/browserconfig.xml' });
    const logo = document.getElementById('pel-splash-logo') as HTMLImageElement;
    expect([logo.alt, logo.getAttribute('src')]).toEqual(['Boulemark', '/shared-assets/9/img/logo-dark.svg']);
  });

  it.each([
    ['icon.svg', 'image/svg+xml'],
    ['icon.png', 'image/png'],
    ['icon.webp', 'image/png'],
  ])('gives %s the type %s; a favicon without a slash is its own folder', (favicon, type) => {
    updateDocumentHead(edition(favicon));
    expect(attributes('pel-favicon')['type']).toBe(type);
    expect(attributes('pel-apple-touch-icon')['href']).toBe(`${favicon}/apple-touch-icon.png`);
  });

  it('creates an element that is missing or of another kind', () => {
    document.head.innerHTML = '<div id="pel-favicon"></div>';
    updateDocumentHead(edition('/icons/favicon.ico'));
    const links = document.head.querySelectorAll('link#pel-favicon');
    expect(links.length).toBe(1);
    expect(document.head.querySelector('meta#pel-msapplication-config')).not.toBeNull();
  });

  it('fails for a theme without the start-screen logo', () => {
    const config = edition('/icons/favicon.ico');
    config.theme.images = {};
    expect(() => updateDocumentHead(config)).toThrow('The edition theme needs favicon, colors and images.logoLarge');
  });
});
