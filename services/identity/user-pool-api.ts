import express, { type Request, type Response } from 'express';
import { z } from 'zod';
import type { Account, Accounts } from './accounts.js';
import type { Decoys } from './decoys.js';
import { IdentityError, invalidParameter } from './identity-error.js';
import { DEFAULT_LIMITS, type IdentityLimits } from './identity-limits.js';
import { Registration } from './registration.js';
import { SignIn } from './sign-in.js';
import type { SrpEngine } from './srp-engine.js';
import type { TokenService } from './tokens.js';

const TARGET_PREFIX = 'AWSCognitoIdentityProviderService.';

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

export interface UserPoolOptions {
  accounts: Accounts;
  tokens: TokenService;
  decoys: Decoys;
  srp: SrpEngine;
  clientId: string;
  poolName: string;
  limits?: IdentityLimits;
  now?: () => number;
}

/**
 * The caller a request counts against: its remote address. On loopback every local program shares it, so the limits
 * per account are the real guard and the ones per caller only slow a single noisy address.
 */
function callerOf(request: Request): string {
  return request.socket.remoteAddress ?? 'unknown';
}

/** The user-pool JSON protocol as the identity client speaks it: one POST, the operation in `X-Amz-Target`. */
export class UserPoolApi {
  private readonly signIn: SignIn;
  private readonly registration: Registration;

  constructor(private readonly options: UserPoolOptions) {
    const common = { ...options, limits: options.limits ?? DEFAULT_LIMITS };
    this.signIn = new SignIn(common);
    this.registration = new Registration(common);
  }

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
      response.json(await this.run(operation as Operation, parsed.data, callerOf(request)));
    } catch (error) {
      sendIdentityError(response, error);
    }
  }

  /** One handler per operation, each receiving the body its schema checked and the caller it came from. */
  private readonly handlers: { [K in Operation]: (body: z.infer<(typeof schemas)[K]>, caller: string) => unknown } = {
    InitiateAuth: (body, caller) => this.initiateAuth(body, caller),
    RespondToAuthChallenge: (body, caller) => this.respondToAuthChallenge(body, caller),
    GetUser: (body) => this.getUser(body),
    SignUp: (body, caller) => this.signUp(body, caller),
    ConfirmSignUp: ({ Username, ConfirmationCode }, caller) => this.registration.confirmSignUp(Username, ConfirmationCode, caller),
    ResendConfirmationCode: ({ Username }, caller) => this.registration.resendConfirmationCode(Username, caller),
    ForgotPassword: ({ Username }, caller) => this.registration.forgotPassword(Username, caller),
    ConfirmForgotPassword: ({ Username, ConfirmationCode, Password }, caller) =>
      this.registration.confirmForgotPassword(Username, ConfirmationCode, Password, caller),
    ChangePassword: async ({ AccessToken, PreviousPassword, ProposedPassword }, caller) => {
      await this.signIn.changePassword(await this.accountOf(AccessToken), PreviousPassword, ProposedPassword, caller);
      return {};
    },
    GlobalSignOut: (body) => this.globalSignOut(body),
    RevokeToken: (body) => this.revokeToken(body),
  };

  private run(operation: Operation, body: unknown, caller: string): unknown {
    return (this.handlers[operation] as (checked: unknown, caller: string) => unknown)(body, caller);
  }

  private async initiateAuth(body: z.infer<typeof schemas.InitiateAuth>, caller: string): Promise<unknown> {
    const parameters = body.AuthParameters;
    if (body.AuthFlow === 'REFRESH_TOKEN_AUTH' || body.AuthFlow === 'REFRESH_TOKEN') {
      const { sub, familyId } = this.options.tokens.refreshFamily(parameters['REFRESH_TOKEN'] ?? '');
      const account = this.options.accounts.bySub(sub);
      if (!account) throw new IdentityError('NotAuthorizedException', 'Invalid Refresh Token');
      return { ChallengeParameters: {}, AuthenticationResult: await this.options.tokens.issue(account, familyId) };
    }
    if (body.AuthFlow !== 'USER_SRP_AUTH') throw invalidParameter(`${body.AuthFlow} flow not enabled for this client`);
    return this.signIn.initiate(parameters, caller);
  }

  private respondToAuthChallenge(body: z.infer<typeof schemas.RespondToAuthChallenge>, caller: string): Promise<unknown> {
    const responses = body.ChallengeResponses;
    if (body.ChallengeName === 'NEW_PASSWORD_REQUIRED') return this.signIn.setNewPassword(body.Session ?? '', responses['NEW_PASSWORD'] ?? '');
    if (body.ChallengeName !== 'PASSWORD_VERIFIER') throw invalidParameter(`Unsupported challenge ${body.ChallengeName}`);
    return this.signIn.verifyPassword(responses, caller);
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

  private signUp(body: z.infer<typeof schemas.SignUp>, caller: string): Promise<unknown> {
    const attributes = body.UserAttributes ?? [];
    const unknown = attributes.find((attribute) => attribute.Name !== 'email');
    if (unknown) throw invalidParameter(`Attribute ${unknown.Name} does not exist in the schema.`);
    const email = attributes.find((attribute) => attribute.Name === 'email')?.Value;
    if (!email) throw invalidParameter('Attributes did not conform to the schema: email: The attribute is required');
    return this.registration.signUp({ username: body.Username, email, password: body.Password }, caller);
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
