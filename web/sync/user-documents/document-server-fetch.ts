/** The requests to the document server: the current token on each, and the service worker bypassed. */
export function documentServerFetch(getAccessToken: () => Promise<string>, send: typeof globalThis.fetch = globalThis.fetch) {
  return async (url: string | Request, options: RequestInit = {}): Promise<Response> => {
    const address = new URL(typeof url === 'string' ? url : url.url);
    address.searchParams.set('ngsw-bypass', 'true');
    const headers = new Headers(options.headers);
    headers.set('Authorization', `Bearer ${await getAccessToken()}`);
    // The bearer token is the credential; cookies are never sent to the document server.
    return send(address.toString(), { ...options, headers, credentials: 'omit' });
  };
}
