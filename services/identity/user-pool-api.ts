import { randomBytes } from 'node:crypto';
import express, { type Request, type Response } from 'express';
import { z } from 'zod';
import type { Account, Accounts } from './accounts.js';
import { IdentityError, invalidParameter, WRONG_CREDENTIALS } from './identity-error.js';
import { isValidClientPublic, startChallenge, verifyPasswordClaim, type ServerChallenge } from './srp.js';
import type { TokenService } from './tokens.js';

const CHALLENGE_MS = 3 * 60_000;
/** Open sign-in challenges kept at most; beyond that new sign-ins wait until old ones expire. */
const MAX_OPEN_CHALLENGES = 10_000;
const TARGET_PREFIX = 'AWSCognitoIdentityProviderService.';

interface PendingPasswordChallenge extends ServerChallenge {
  /** Absent for a user name the pool does not know: the challenge then fails like a wrong password. */
  sub?: string;
  userId: string;
  srpA: string;
  expiresAt: number;
}

interface PendingNewPassword {
  sub: string;
  expiresAt: number;
}

const text = z.string().min(1).max(4096);
const schemas = {
  InitiateAuth: z.object({
    AuthFlow: text,
    ClientId: text,
    // The identity client sends DEVICE_KEY as null when no device is remembered (a browser's refresh).
    AuthParameters: z.record(z.string(), z.string().nullable()),
  }),
  RespondToAuthChallenge: z.object({
    ChallengeName: text,
    ClientId: text,
    ChallengeResponses: z.record(z.string(), z.string().nullable()),
    Session: z.string().optional().nullable(),
  }),
  GetUser: z.object({ AccessToken: text }),
  SignUp: z.object({
    ClientId: text,
    Username: text,
    Password: text,
    UserAttributes: z.array(z.object({ Name: text, Value: z.string() })).optional(),
  }),
  ConfirmSignUp: z.object({ ClientId: text, Username: text, ConfirmationCode: text }),
  ResendConfirmationCode: z.object({ ClientId: text, Username: text }),
  ForgotPassword: z.object({ ClientId: text, Username: text }),
  ConfirmForgotPassword: z.object({ ClientId: text, Username: text, ConfirmationCode: text, Password: text }),
  ChangePassword: z.object({ AccessToken: text, PreviousPassword: text, ProposedPassword: text }),
  GlobalSignOut: z.object({ AccessToken: text }),
  RevokeToken: z.object({ Token: text, ClientId: text }),
};
type Operation = keyof typeof schemas;

function maskEmail(email: string): string {
  const [name, domain] = email.split('@');
  return `${name.slice(0, 1)}***@${domain?.slice(0, 1) ?? ''}***`;
}

const delivery = (email: string) => ({
  CodeDeliveryDetails: { AttributeName: 'email', DeliveryMedium: 'EMAIL', Destination: maskEmail(email) },
});

export interface UserPoolOptions {
  accounts: Accounts;
  tokens: TokenService;
  clientId: string;
  poolName: string;
}

/** The user-pool JSON protocol as the identity client speaks it: one POST, the operation in `X-Amz-Target`. */
export class UserPoolApi {
  private readonly passwordChallenges = new Map<string, PendingPasswordChallenge>();
  private readonly newPasswordSessions = new Map<string, PendingNewPassword>();

  constructor(private readonly options: UserPoolOptions) {}

  router(): express.Router {
    const router = express.Router();
    router.post('/', express.json({ type: () => true, limit: '64kb' }), (request, response) => {
      void this.handle(request, response);
    });
    router.use(identityErrorHandler);
    return router;
  }

  private async handle(request: Request, response: Response): Promise<void> {
    try {
      const target = request.header('x-amz-target') ?? '';
      const operation = target.startsWith(TARGET_PREFIX) ? target.slice(TARGET_PREFIX.length) : '';
      if (!(operation in schemas)) throw new IdentityError('UnknownOperationException', `Unknown operation "${operation}"`);
      const parsed = schemas[operation as Operation].safeParse(request.body);
      if (!parsed.success) {
        throw invalidParameter(parsed.error.issues.map((issue) => `${issue.path.join('.') || 'body'}: ${issue.message}`).join('; '));
      }
      const body = parsed.data as Record<string, unknown>;
      if (typeof body['ClientId'] === 'string' && body['ClientId'] !== this.options.clientId) {
        throw new IdentityError('ResourceNotFoundException', `User pool client ${body['ClientId']} does not exist.`);
      }
      response.json(await this.run(operation as Operation, parsed.data));
    } catch (error) {
      sendIdentityError(response, error);
    }
  }

  /** One handler per operation, each receiving the body its schema checked. */
  private readonly handlers: { [K in Operation]: (body: z.infer<(typeof schemas)[K]>) => unknown } = {
    InitiateAuth: (body) => this.initiateAuth(body),
    RespondToAuthChallenge: (body) => this.respondToAuthChallenge(body),
    GetUser: (body) => this.getUser(body),
    SignUp: (body) => this.signUp(body),
    ConfirmSignUp: ({ Username, ConfirmationCode }) => {
      this.options.accounts.confirm(Username, ConfirmationCode);
      return {};
    },
    ResendConfirmationCode: ({ Username }) => delivery(this.options.accounts.resendConfirmationCode(Username).email),
    ForgotPassword: ({ Username }) => delivery(this.options.accounts.forgotPassword(Username).email),
    ConfirmForgotPassword: ({ Username, ConfirmationCode, Password }) => {
      this.options.accounts.confirmForgotPassword(Username, ConfirmationCode, Password);
      return {};
    },
    ChangePassword: (body) => this.changePassword(body),
    GlobalSignOut: (body) => this.globalSignOut(body),
    RevokeToken: (body) => this.revokeToken(body),
  };

  private run(operation: Operation, body: unknown): unknown {
    return (this.handlers[operation] as (checked: unknown) => unknown)(body);
  }

  private async initiateAuth(body: z.infer<typeof schemas.InitiateAuth>): Promise<unknown> {
    const parameters = body.AuthParameters;
    if (body.AuthFlow === 'REFRESH_TOKEN_AUTH' || body.AuthFlow === 'REFRESH_TOKEN') {
      const { sub, familyId } = this.options.tokens.refreshFamily(parameters['REFRESH_TOKEN'] ?? '');
      const account = this.options.accounts.bySub(sub);
      if (!account) throw new IdentityError('NotAuthorizedException', 'Invalid Refresh Token');
      return { ChallengeParameters: {}, AuthenticationResult: await this.options.tokens.issue(account, familyId) };
    }
    if (body.AuthFlow !== 'USER_SRP_AUTH') throw invalidParameter(`${body.AuthFlow} flow not enabled for this client`);
    const username = parameters['USERNAME'];
    const srpA = parameters['SRP_A'];
    if (!username) throw invalidParameter('Missing required parameter USERNAME');
    if (!srpA || !isValidClientPublic(srpA)) throw invalidParameter('Invalid SRP_A');
    const account = this.options.accounts.byLogin(username);
    if (account) this.options.accounts.assertNotLocked(account);
    // An unknown name gets a challenge over a random verifier, so the answer does not tell it apart.
    const stored = account ?? { salt: randomBytes(16).toString('hex'), verifier: randomBytes(384).toString('hex') };
    const challenge = startChallenge(stored);
    const secretBlock = randomBytes(64).toString('base64');
    const userId = account?.username ?? username;
    this.prune();
    if (this.passwordChallenges.size >= MAX_OPEN_CHALLENGES) throw new IdentityError('TooManyRequestsException', 'Too many requests, please try again later.');
    this.passwordChallenges.set(secretBlock, { ...challenge, sub: account?.sub, userId, srpA, expiresAt: Date.now() + CHALLENGE_MS });
    return {
      ChallengeName: 'PASSWORD_VERIFIER',
      ChallengeParameters: { SALT: stored.salt, SECRET_BLOCK: secretBlock, SRP_B: challenge.B, USERNAME: userId, USER_ID_FOR_SRP: userId },
    };
  }

  private async respondToAuthChallenge(body: z.infer<typeof schemas.RespondToAuthChallenge>): Promise<unknown> {
    const responses = body.ChallengeResponses;
    if (body.ChallengeName === 'NEW_PASSWORD_REQUIRED') {
      const session = this.newPasswordSessions.get(body.Session ?? '');
      this.newPasswordSessions.delete(body.Session ?? '');
      if (!session || session.expiresAt < Date.now()) throw new IdentityError('NotAuthorizedException', 'Invalid session for the user, session is expired.');
      this.options.accounts.setPassword(session.sub, responses['NEW_PASSWORD'] ?? '');
      this.options.accounts.markConfirmed(session.sub);
      return this.signedIn(this.options.accounts.bySub(session.sub)!);
    }
    if (body.ChallengeName !== 'PASSWORD_VERIFIER') throw invalidParameter(`Unsupported challenge ${body.ChallengeName}`);
    const secretBlock = responses['PASSWORD_CLAIM_SECRET_BLOCK'] ?? '';
    const pending = this.passwordChallenges.get(secretBlock);
    this.passwordChallenges.delete(secretBlock);
    if (!pending || pending.expiresAt < Date.now()) throw new IdentityError('NotAuthorizedException', 'Invalid session for the user, session is expired.');
    const account = pending.sub ? this.options.accounts.bySub(pending.sub) : undefined;
    if (!account) throw WRONG_CREDENTIALS();
    this.options.accounts.assertNotLocked(account);
    const valid = verifyPasswordClaim(pending.srpA, pending, account, {
      poolName: this.options.poolName,
      userId: pending.userId,
      secretBlock,
      timestamp: responses['TIMESTAMP'] ?? '',
      signature: responses['PASSWORD_CLAIM_SIGNATURE'] ?? '',
    });
    if (!valid) this.options.accounts.recordWrongPassword(account.sub);
    this.options.accounts.recordRightPassword(account.sub);
    if (account.status === 'UNCONFIRMED') throw new IdentityError('UserNotConfirmedException', 'User is not confirmed.');
    if (account.status === 'FORCE_CHANGE_PASSWORD') {
      const session = randomBytes(48).toString('base64');
      if (this.newPasswordSessions.size >= MAX_OPEN_CHALLENGES) throw new IdentityError('TooManyRequestsException', 'Too many requests, please try again later.');
      this.newPasswordSessions.set(session, { sub: account.sub, expiresAt: Date.now() + CHALLENGE_MS });
      return {
        ChallengeName: 'NEW_PASSWORD_REQUIRED',
        Session: session,
        ChallengeParameters: {
          USER_ID_FOR_SRP: account.username,
          requiredAttributes: '[]',
          userAttributes: JSON.stringify({ email: account.email, email_verified: String(account.emailVerified) }),
        },
      };
    }
    return this.signedIn(account);
  }

  private async signedIn(account: Account): Promise<unknown> {
    return { ChallengeParameters: {}, AuthenticationResult: await this.options.tokens.signIn(account) };
  }

  private async accountOf(accessToken: string): Promise<Account> {
    const claims = await this.options.tokens.verifyAccessToken(accessToken);
    const account = this.options.accounts.bySub(claims.sub);
    if (!account) throw new IdentityError('NotAuthorizedException', 'Invalid Access Token');
    return account;
  }

  private async getUser(body: z.infer<typeof schemas.GetUser>): Promise<unknown> {
    const account = await this.accountOf(body.AccessToken);
    return {
      Username: account.username,
      UserAttributes: [
        { Name: 'sub', Value: account.sub },
        { Name: 'email', Value: account.email },
        { Name: 'email_verified', Value: String(account.emailVerified) },
      ],
    };
  }

  private signUp(body: z.infer<typeof schemas.SignUp>): unknown {
    const attributes = body.UserAttributes ?? [];
    const unknown = attributes.find((attribute) => attribute.Name !== 'email');
    if (unknown) throw invalidParameter(`Attribute ${unknown.Name} does not exist in the schema.`);
    const email = attributes.find((attribute) => attribute.Name === 'email')?.Value;
    if (!email) throw invalidParameter('Attributes did not conform to the schema: email: The attribute is required');
    const account = this.options.accounts.create({ username: body.Username, email, password: body.Password, status: 'UNCONFIRMED' });
    return { UserConfirmed: false, UserSub: account.sub, ...delivery(account.email) };
  }

  private async changePassword(body: z.infer<typeof schemas.ChangePassword>): Promise<unknown> {
    const account = await this.accountOf(body.AccessToken);
    this.options.accounts.checkPassword(account.sub, body.PreviousPassword);
    this.options.accounts.setPassword(account.sub, body.ProposedPassword);
    return {};
  }

  private async globalSignOut(body: z.infer<typeof schemas.GlobalSignOut>): Promise<unknown> {
    const account = await this.accountOf(body.AccessToken);
    this.options.tokens.revokeAll(account.sub);
    return {};
  }

  private revokeToken(body: z.infer<typeof schemas.RevokeToken>): unknown {
    try {
      this.options.tokens.revokeFamily(this.options.tokens.refreshFamily(body.Token).familyId);
    } catch {
      // An unknown or already revoked token is already unusable.
    }
    return {};
  }

  private prune(): void {
    const now = Date.now();
    for (const [key, pending] of this.passwordChallenges) if (pending.expiresAt < now) this.passwordChallenges.delete(key);
    for (const [key, pending] of this.newPasswordSessions) if (pending.expiresAt < now) this.newPasswordSessions.delete(key);
  }
}

export function sendIdentityError(response: Response, error: unknown): void {
  const refusal =
    error instanceof IdentityError ? error : new IdentityError('InternalErrorException', 'Internal error', 500);
  if (!(error instanceof IdentityError)) console.error('identity: unexpected failure', error);
  response.status(refusal.status).setHeader('x-amzn-errortype', refusal.name).json({ __type: refusal.name, message: refusal.message });
}

/** Unreadable or oversize bodies, answered in the protocol's error shape. */
function identityErrorHandler(error: { type?: string; status?: number }, _request: Request, response: Response, _next: () => void) {
  if (error.type === 'entity.too.large') return sendIdentityError(response, new IdentityError('SerializationException', 'Request body too large', 413));
  return sendIdentityError(response, new IdentityError('SerializationException', 'Malformed JSON request body'));
}
