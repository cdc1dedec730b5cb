import ipaddr from 'ipaddr.js';

/** Names that reach this machine or the local network whatever the DNS says (RFC 6761, mDNS, home networks). */
const LOCAL_NAME = /(^|\.)(localhost|local|internal|intranet|lan|home|home\.arpa|localdomain)$/;

/** Whether an address literal is one of the public internet; private, loopback, link-local and the like are not. */
function isPublicAddress(literal: string): boolean {
  if (!ipaddr.isValid(literal)) return false;
  // Forms that carry an IPv4 address inside IPv6 (mapped, translated, 6to4, Teredo) are not plain unicast either.
  return ipaddr.parse(literal).range() === 'unicast';
}

/**
 * Why a webhook address may not be stored, or nothing. The backend is to call it with the user's token, so it must
 * be https, carry no credentials of its own, and lead to a public host: never to this machine, its network or a
 * cloud metadata service, in whatever spelling (numeric forms of 127.0.0.1, IPv4 inside IPv6, trailing dots).
 */
export function webhookAddressFault(text: string): string | undefined {
  // The URL parser drops tabs and line breaks silently; an address holding them is refused as it stands.
  if (/[\s\p{Cc}\p{Cf}]/u.test(text)) return 'must not contain blanks or control characters';
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return 'must be an https address';
  }
  // The webhook's token travels with every call to the address: never in clear text.
  if (url.protocol !== 'https:') return 'must be an https address';
  if (url.username || url.password) return 'must not carry a user name or password';
  const host = url.hostname.replace(/\.$/, '').toLowerCase();
  if (host.startsWith('[')) return isPublicAddress(host.slice(1, -1)) ? undefined : 'must lead to a public host';
  if (ipaddr.IPv4.isValidFourPartDecimal(host)) return isPublicAddress(host) ? undefined : 'must lead to a public host';
  if (!host.includes('.') || LOCAL_NAME.test(host)) return 'must lead to a public host';
  return undefined;
}
