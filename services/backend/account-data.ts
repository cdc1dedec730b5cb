import { createHash, randomBytes, randomUUID } from 'node:crypto';
import { join } from 'node:path';
import { JsonFile } from '../storage/json-file.js';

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

interface AccountDataDocument {
  apiTokens: ApiTokenRecord[];
  webhooks: WebhookRecord[];
  resultPages: ResultPageRecord[];
}

/** The per-user records of the account pages: API tokens, webhooks and result pages. */
export class AccountData {
  readonly file: JsonFile<AccountDataDocument>;

  constructor(dataDir: string) {
    this.file = new JsonFile(join(dataDir, 'account-data.json'), () => ({ apiTokens: [], webhooks: [], resultPages: [] }));
  }

  get document(): AccountDataDocument {
    return this.file.read();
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
    this.file.update((document) => document.apiTokens.push(record));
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
