import { createHash, randomBytes, randomUUID } from 'node:crypto';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { exportJWK, exportSPKI, generateKeyPair, importJWK, jwtVerify, SignJWT, type CryptoKey, type JWK } from 'jose';
import { JsonFile, setFileAside, writeFileDurably } from '../storage/json-file.js';
import type { Account, Accounts } from './accounts.js';
import { IdentityError } from './identity-error.js';

const ALGORITHM = 'RS256';

/** The claims every service reads from an access token. */
export interface AccessClaims {
  sub: string;
  username: string;
  groups: string[];
  originJti: string;
  /** When the token stops being valid, in milliseconds since the epoch. */
  expiresAt: number;
}

/** One sign-in's family of tokens: its refresh token and every token issued from it. */
interface TokenFamily {
  id: string;
  sub: string;
  refreshHash: string;
  expiresAt: number;
  revoked: boolean;
}

interface SigningKey {
  privateKey: CryptoKey;
  publicKey: CryptoKey;
  kid: string;
}

/**
 * Loads the signing key of the data folder, or makes one at first start. The private key stays readable
 * only by the user; the public key is also written as PEM for a document server that checks the tokens.
 */
async function loadSigningKey(dataDir: string): Promise<SigningKey> {
  const path = join(dataDir, 'keys', 'token-signing-key.json');
  if (existsSync(path)) {
    const text = readFileSync(path, 'utf8');
    try {
      const jwk = JSON.parse(text) as JWK & { kid: string };
      const { d, p, q, dp, dq, qi, ...publicJwk } = jwk;
      return {
        privateKey: (await importJWK(jwk, ALGORITHM)) as CryptoKey,
        publicKey: (await importJWK(publicJwk, ALGORITHM)) as CryptoKey,
        kid: jwk.kid,
      };
    } catch (error) {
      // Tokens signed with the lost key no longer verify: their users sign in again.
      setFileAside(path, error instanceof Error ? error.message : String(error), 'a new key is made and every user signs in again');
    }
  }
  const { privateKey, publicKey } = await generateKeyPair(ALGORITHM, { extractable: true });
  const kid = randomUUID();
  writeFileDurably(path, JSON.stringify({ ...(await exportJWK(privateKey)), kid, alg: ALGORITHM }));
  writeFileDurably(join(dataDir, 'keys', 'token-signing-key.pub.pem'), await exportSPKI(publicKey), 0o644);
  return { privateKey, publicKey, kid };
}

const hashRefresh = (token: string) => createHash('sha256').update(token).digest('hex');

export interface TokenSettings {
  issuer: string;
  clientId: string;
  tokenSeconds: number;
  refreshTokenSeconds: number;
}

export interface IssuedTokens {
  IdToken: string;
  AccessToken: string;
  RefreshToken?: string;
  ExpiresIn: number;
  TokenType: 'Bearer';
}

/** The accounts of the pool as they are now, which a token's rights follow. */
export type CurrentAccounts = Pick<Accounts, 'bySub'>;

export class TokenService {
  private readonly revokedListeners = new Set<() => void>();
  /** Grows with every sign-out, so that what was checked before one is known to need a new check. */
  private revocationCount = 0;

  private constructor(
    private readonly key: SigningKey,
    private readonly families: JsonFile<{ families: TokenFamily[] }>,
    private readonly settings: TokenSettings,
    private readonly accounts: CurrentAccounts,
  ) {}

  static async open(dataDir: string, settings: TokenSettings, accounts: CurrentAccounts): Promise<TokenService> {
    const families = new JsonFile(join(dataDir, 'token-families.json'), () => ({ families: [] as TokenFamily[] }));
    return new TokenService(await loadSigningKey(dataDir), families, settings, accounts);
  }

  get publicKey(): CryptoKey {
    return this.key.publicKey;
  }

  /** Tokens of a new sign-in, with a new refresh token. */
  async signIn(account: Account): Promise<IssuedTokens> {
    const refreshToken = randomBytes(48).toString('base64url');
    const family: TokenFamily = {
      id: randomUUID(),
      sub: account.sub,
      refreshHash: hashRefresh(refreshToken),
      expiresAt: Date.now() + this.settings.refreshTokenSeconds * 1000,
      revoked: false,
    };
    this.families.update((document) => {
      document.families = document.families.filter((old) => old.expiresAt > Date.now() && !old.revoked);
      document.families.push(family);
    });
    return { ...(await this.issue(account, family.id)), RefreshToken: refreshToken };
  }

  /** The account a refresh token belongs to and its family, or the client's "Invalid Refresh Token". */
  refreshFamily(refreshToken: string): { sub: string; familyId: string } {
    const hash = hashRefresh(refreshToken);
    const family = this.families.read().families.find((candidate) => candidate.refreshHash === hash);
    if (!family || family.revoked || family.expiresAt < Date.now()) {
      throw new IdentityError('NotAuthorizedException', 'Invalid Refresh Token');
    }
    return { sub: family.sub, familyId: family.id };
  }

  /** New id and access tokens from the account as it is now (its groups included). */
  async issue(account: Account, familyId: string): Promise<IssuedTokens> {
    const now = Math.floor(Date.now() / 1000);
    const common = { 'cognito:groups': account.groups, origin_jti: familyId, auth_time: now };
    const sign = (claims: Record<string, unknown>) =>
      new SignJWT({ ...common, ...claims })
        .setProtectedHeader({ alg: ALGORITHM, kid: this.key.kid })
        .setSubject(account.sub)
        .setIssuer(this.settings.issuer)
        .setIssuedAt(now)
        .setExpirationTime(now + this.settings.tokenSeconds)
        .setJti(randomUUID())
        .sign(this.key.privateKey);
    const [IdToken, AccessToken] = await Promise.all([
      sign({
        aud: this.settings.clientId,
        token_use: 'id',
        email: account.email,
        email_verified: account.emailVerified,
        'cognito:username': account.username,
      }),
      sign({ client_id: this.settings.clientId, token_use: 'access', scope: 'aws.cognito.signin.user.admin', username: account.username }),
    ]);
    return { IdToken, AccessToken, ExpiresIn: this.settings.tokenSeconds, TokenType: 'Bearer' };
  }

  /**
   * Checks signature, expiry, use and that the sign-in it came from was not signed out. The groups are the account's
   * own as they are now, not those the token was issued with: a group left, or an account removed, counts at once.
   */
  async verifyAccessToken(token: string): Promise<AccessClaims> {
    let payload: Record<string, unknown>;
    try {
      ({ payload } = await jwtVerify(token, this.key.publicKey, { issuer: this.settings.issuer, algorithms: [ALGORITHM] }));
    } catch {
      throw new IdentityError('NotAuthorizedException', 'Invalid Access Token', 401);
    }
    const family = this.families.read().families.find((candidate) => candidate.id === payload['origin_jti']);
    if (payload['token_use'] !== 'access' || !family || family.revoked || family.sub !== payload['sub']) {
      throw new IdentityError('NotAuthorizedException', 'Access Token has been revoked', 401);
    }
    const account = this.accounts.bySub(family.sub);
    if (!account) throw new IdentityError('NotAuthorizedException', 'Access Token has been revoked', 401);
    const expiresAt = Number(payload['exp']) * 1000;
    return { sub: family.sub, username: String(payload['username']), groups: [...account.groups], originJti: family.id, expiresAt };
  }

  /** Whether claims checked earlier still hold now: not expired, the sign-in not signed out, the account still there. */
  stillValid(claims: AccessClaims): boolean {
    if (claims.expiresAt <= Date.now()) return false;
    const family = this.families.read().families.find((candidate) => candidate.id === claims.originJti);
    return !!family && !family.revoked && family.sub === claims.sub && this.accounts.bySub(claims.sub) !== undefined;
  }

  /** Changes with every revocation; claims checked under another value must be checked again. */
  get revocations(): number {
    return this.revocationCount;
  }

  /** Called after every revocation, once it is on disk. */
  onRevoked(listener: () => void): () => void {
    this.revokedListeners.add(listener);
    return () => this.revokedListeners.delete(listener);
  }

  revokeFamily(familyId: string): void {
    this.families.update((document) => {
      for (const family of document.families) if (family.id === familyId) family.revoked = true;
    });
    this.revoked();
  }

  revokeAll(sub: string): void {
    this.families.update((document) => {
      for (const family of document.families) if (family.sub === sub) family.revoked = true;
    });
    this.revoked();
  }

  private revoked(): void {
    this.revocationCount += 1;
    for (const listener of this.revokedListeners) listener();
  }
}
