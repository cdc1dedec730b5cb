import { createHash, randomBytes, randomUUID } from 'node:crypto';
import { existsSync, mkdirSync, readdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { JsonFile } from '../storage/json-file.js';
import { HttpError } from './http-error.js';

export interface ApiTokenRecord {
  _id: string;
  userId: string;
  sport: string;
  name: string;
  prefix: string;
  /** Only a hash of the token is kept; the token itself is shown once, in the answer to its creation. */
  hash: string;
  createdAt: string;
}

export interface WebhookRecord {
  _id: string;
  userId: string;
  sport: string;
  name: string;
  url: string;
  /** Presented by the backend when it calls the address, so it has to be kept as typed. */
  authToken?: string;
  disabled: boolean;
  logs: string[];
}

export interface ResultPageRecord {
  _id: string;
  userId: string;
  sport: string;
  slug: string;
  name: string;
  themes: Partial<Record<'light' | 'dark', { headerImage: string; file: string }>>;
}

/** One user's records, kept in a file of that user's own. */
export interface UserAccountData {
  apiTokens: ApiTokenRecord[];
  webhooks: WebhookRecord[];
  resultPages: ResultPageRecord[];
}

/** What one user may keep: far more than the account pages need, little enough that each user's file stays small. */
export const ACCOUNT_DATA_LIMITS = { apiTokens: 50, webhooks: 50, resultPages: 10 } as const;
/** A webhook's log keeps its latest lines. */
export const WEBHOOK_LOG_LINES = 100;

const LIMIT_MESSAGES: Record<keyof typeof ACCOUNT_DATA_LIMITS, string> = {
  apiTokens: `A user may keep at most ${ACCOUNT_DATA_LIMITS.apiTokens} API tokens; delete one first`,
  webhooks: `A user may keep at most ${ACCOUNT_DATA_LIMITS.webhooks} webhooks; delete one first`,
  resultPages: `A user may keep at most ${ACCOUNT_DATA_LIMITS.resultPages} result pages`,
};

const emptyUserData = (): UserAccountData => ({ apiTokens: [], webhooks: [], resultPages: [] });
const FILE_SUFFIX = '.json';
const fileName = (userId: string) => `${Buffer.from(userId, 'utf8').toString('hex')}${FILE_SUFFIX}`;

/**
 * The per-user records of the account pages: API tokens, webhooks and result pages, each user's in a file of
 * their own under `account-data/`, so that one user's write rewrites only that user's few records.
 */
export class AccountData {
  private readonly dir: string;
  private readonly users = new Map<string, JsonFile<UserAccountData>>();

  constructor(dataDir: string) {
    this.dir = join(dataDir, 'account-data');
    mkdirSync(this.dir, { recursive: true, mode: 0o700 });
    for (const name of readdirSync(this.dir)) {
      if (!/^([0-9a-f]{2})+\.json$/.test(name)) continue;
      const userId = Buffer.from(name.slice(0, -FILE_SUFFIX.length), 'hex').toString('utf8');
      this.users.set(userId, new JsonFile(join(this.dir, name), emptyUserData));
    }
    this.carryOver(join(dataDir, 'account-data.json'));
  }

  /** The one file all users shared before is split by user; it goes once every user's file is on disk. */
  private carryOver(path: string): void {
    if (!existsSync(path)) return;
    const shared = new JsonFile<UserAccountData>(path, emptyUserData).read();
    const byUser = new Map<string, UserAccountData>();
    const userData = (userId: string) => byUser.get(userId) ?? byUser.set(userId, emptyUserData()).get(userId)!;
    for (const token of shared.apiTokens) userData(token.userId).apiTokens.push(token);
    for (const webhook of shared.webhooks) userData(webhook.userId).webhooks.push(webhook);
    for (const page of shared.resultPages) userData(page.userId).resultPages.push(page);
    for (const [userId, records] of byUser) {
      this.fileOf(userId).update((draft) => {
        // Records already carried over by a run cut short keep their one copy.
        const merge = <T extends { _id: string }>(into: T[], from: T[]) => into.push(...from.filter((record) => !into.some((kept) => kept._id === record._id)));
        merge(draft.apiTokens, records.apiTokens);
        merge(draft.webhooks, records.webhooks);
        merge(draft.resultPages, records.resultPages);
      });
    }
    rmSync(path, { force: true });
  }

  private fileOf(userId: string): JsonFile<UserAccountData> {
    let file = this.users.get(userId);
    if (!file) this.users.set(userId, (file = new JsonFile(join(this.dir, fileName(userId)), emptyUserData)));
    return file;
  }

  /** One user's records. */
  of(userId: string): Readonly<UserAccountData> {
    return this.users.get(userId)?.read() ?? emptyUserData();
  }

  /** Every user's result pages, for the public addresses of the pages. */
  allResultPages(): ResultPageRecord[] {
    return [...this.users.values()].flatMap((file) => file.read().resultPages);
  }

  /**
   * Changes one user's records and writes that user's file alone; a change that would keep more than the user
   * may is refused (409) with nothing written. Webhook logs keep their latest lines.
   */
  update<R>(userId: string, change: (draft: UserAccountData) => R): R {
    return this.fileOf(userId).update((draft) => {
      const result = change(draft);
      for (const kind of Object.keys(ACCOUNT_DATA_LIMITS) as Array<keyof typeof ACCOUNT_DATA_LIMITS>) {
        if (draft[kind].length > ACCOUNT_DATA_LIMITS[kind] && draft[kind].length > this.of(userId)[kind].length) throw new HttpError(409, LIMIT_MESSAGES[kind]);
      }
      for (const webhook of draft.webhooks) if (webhook.logs.length > WEBHOOK_LOG_LINES) webhook.logs.splice(0, webhook.logs.length - WEBHOOK_LOG_LINES);
      return result;
    });
  }

  createApiToken(userId: string, sport: string, name: string): ApiTokenRecord & { token: string } {
    const token = `pel_${randomBytes(32).toString('base64url')}`;
    const record: ApiTokenRecord = {
      _id: randomUUID(),
      userId,
      sport,
      name,
      prefix: token.slice(0, 8),
      hash: createHash('sha256').update(token).digest('hex'),
      createdAt: new Date().toISOString(),
    };
    this.update(userId, (document) => document.apiTokens.push(record));
    return { ...record, token };
  }
}

export const publicApiToken = ({ _id, name, prefix, createdAt }: ApiTokenRecord) => ({ _id, name, prefix, createdAt });
export const publicWebhook = ({ _id, name, url, disabled }: WebhookRecord) => ({ _id, name, url, disabled });
export const publicResultPage = ({ _id, userId, slug, name, themes }: ResultPageRecord) => ({
  _id,
  userId,
  slug,
  name,
  themes: Object.fromEntries(Object.entries(themes).map(([theme, value]) => [theme, { headerImage: value!.headerImage }])),
});
