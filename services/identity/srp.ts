import { createDiffieHellman, createHash, createHmac, randomBytes, timingSafeEqual } from 'node:crypto';

/**
 * The server half of the identity client's SRP-6a variant: the 3072-bit group of RFC 5054 with g = 2,
 * k = H(N | g), x = H(salt | H(poolName | userId | ":" | password)), and the session key derived from S
 * with HKDF ("Caldera Derived Key"). Hex texts are padded the way the client pads them.
 */
const N = BigInt(
  '0x' +
    'FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74020BBEA63B139B22514A08798E3404DD' +
    'EF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6F406B7ED' +
    'EE386BFB5A899FA5AE9F24117C4B1FE649286651ECE45B3DC2007CB8A163BF0598DA48361C55D39A69163FA8FD24CF5F' +
    '83655D23DCA3AD961C62F356208552BB9ED529077096966D670C354E4ABC9804F1746C08CA18217C32905E462E36CE3B' +
    'E39E772C180E86039B2783A2EC07A28FB5C55DF06F4C52C9DE2BCBF6955817183995497CEA956AE515D2261898FA0510' +
    '15728E5A8AAAC42DAD33170D04507A33A85521ABDF1CBA64ECFB850458DBEF0A8AEA71575D060C7DB3970F85A6E1E4C7' +
    'ABF5AE8CDB0933D71E8C94E04A25619DCEE3D2261AD2EE6BF12FFA06D98A0864D87602733EC86A64521F2B18177B200C' +
    'BBE117577A615D6C770988C0BAD946E208E24FA074E5AB3143DB5BFCE0FD108E4B82D120A93AD2CAFFFFFFFFFFFFFFFF',
);
const g = 2n;

function bigModPow(base: bigint, exponent: bigint, modulus: bigint): bigint {
  let result = 1n;
  let b = ((base % modulus) + modulus) % modulus;
  let e = exponent;
  while (e > 0n) {
    if (e & 1n) result = (result * b) % modulus;
    b = (b * b) % modulus;
    e >>= 1n;
  }
  return result;
}

const bytesOf = (value: bigint) => Buffer.from(padHex(value), 'hex');

/** Diffie-Hellman over N computes base^secret mod N in native code, many times faster than big integers here. */
const nativeGroup = createDiffieHellman(bytesOf(N), Buffer.from([2]));

/** base^exponent mod N; the few values the native check refuses (0, 1, N - 1, …) take the slow way. */
function modPow(base: bigint, exponent: bigint): bigint {
  const reduced = ((base % N) + N) % N;
  if (reduced > 1n && reduced < N - 1n && exponent > 1n) {
    try {
      nativeGroup.setPrivateKey(bytesOf(exponent));
      return BigInt('0x' + nativeGroup.computeSecret(bytesOf(reduced)).toString('hex'));
    } catch {
      // Refused by the native check: computed below.
    }
  }
  return bigModPow(reduced, exponent, N);
}

/** Even-length hex with a leading "00" when the top bit is set, as the client writes positive numbers. */
export function padHex(value: bigint): string {
  let hex = value.toString(16);
  if (hex.length % 2 !== 0) hex = `0${hex}`;
  return /^[89a-f]/i.test(hex) ? `00${hex}` : hex;
}

function sha256Hex(data: Buffer | string): string {
  return createHash('sha256').update(data).digest('hex');
}

function hexHash(hex: string): string {
  return sha256Hex(Buffer.from(hex, 'hex'));
}

const k = BigInt('0x' + hexHash(padHex(N) + padHex(g)));

function privateX(poolName: string, userId: string, password: string, saltHex: string): bigint {
  const inner = sha256Hex(`${poolName}${userId}:${password}`);
  return BigInt('0x' + hexHash(padHex(BigInt('0x' + saltHex)) + inner));
}

export interface PasswordVerifier {
  salt: string;
  verifier: string;
}

/** Salt and verifier for a password; the password itself is not kept. */
export function createVerifier(poolName: string, userId: string, password: string): PasswordVerifier {
  const salt = randomBytes(16).toString('hex');
  const v = modPow(g, privateX(poolName, userId, password, salt));
  return { salt, verifier: v.toString(16) };
}

/** Whether a clear password (sent by sign-up-style operations) matches the stored verifier. */
export function passwordMatches(poolName: string, userId: string, password: string, stored: PasswordVerifier): boolean {
  return modPow(g, privateX(poolName, userId, password, stored.salt)).toString(16) === stored.verifier;
}

export interface ServerChallenge {
  /** The server's secret exponent, kept only for the life of the sign-in session. */
  b: string;
  B: string;
}

export function startChallenge(stored: PasswordVerifier): ServerChallenge {
  const b = BigInt('0x' + randomBytes(128).toString('hex'));
  const v = BigInt('0x' + stored.verifier);
  const B = (k * v + modPow(g, b)) % N;
  return { b: b.toString(16), B: B.toString(16) };
}

/**
 * A challenge for a login the pool does not know, without the big-integer work: its B is a random number below N,
 * which no client can tell from an account's B without that account's verifier. Its proof always fails.
 */
export function decoyChallenge(): ServerChallenge {
  const B = (BigInt('0x' + randomBytes(400).toString('hex')) % (N - 1n)) + 1n;
  return { b: randomBytes(128).toString('hex'), B: B.toString(16) };
}

export function isValidClientPublic(aHex: string): boolean {
  if (!/^[0-9a-f]+$/i.test(aHex) || aHex.length > 2048) return false;
  return BigInt('0x' + aHex) % N !== 0n;
}

function hmac(key: Buffer, data: Buffer): Buffer {
  return createHmac('sha256', key).update(data).digest();
}

/** The 16-byte key both sides derive from the shared secret S. */
function sessionKey(aHex: string, challenge: ServerChallenge, stored: PasswordVerifier): Buffer {
  const A = BigInt('0x' + aHex);
  const B = BigInt('0x' + challenge.B);
  const u = BigInt('0x' + hexHash(padHex(A) + padHex(B)));
  const v = BigInt('0x' + stored.verifier);
  const S = modPow(A * modPow(v, u), BigInt('0x' + challenge.b));
  const prk = hmac(Buffer.from(padHex(u), 'hex'), Buffer.from(padHex(S), 'hex'));
  return hmac(prk, Buffer.concat([Buffer.from('Caldera Derived Key', 'utf8'), Buffer.from([1])])).subarray(0, 16);
}

export interface PasswordClaim {
  poolName: string;
  userId: string;
  secretBlock: string;
  timestamp: string;
  signature: string;
}

/** Checks the client's PASSWORD_VERIFIER signature: HMAC(key, poolName | userId | secretBlock | timestamp). */
export function verifyPasswordClaim(
  aHex: string,
  challenge: ServerChallenge,
  stored: PasswordVerifier,
  claim: PasswordClaim,
): boolean {
  const key = sessionKey(aHex, challenge, stored);
  const expected = hmac(
    key,
    Buffer.concat([
      Buffer.from(claim.poolName, 'utf8'),
      Buffer.from(claim.userId, 'utf8'),
      Buffer.from(claim.secretBlock, 'base64'),
      Buffer.from(claim.timestamp, 'utf8'),
    ]),
  );
  const given = Buffer.from(claim.signature, 'base64');
  return given.length === expected.length && timingSafeEqual(given, expected);
}
