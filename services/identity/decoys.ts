import { createHmac, randomBytes } from 'node:crypto';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { writeFileDurably } from '../storage/json-file.js';
import { foldedName } from './account-names.js';

const LETTERS = 'abcdefghijklmnopqrstuvwxyz';

/** The masked address a code goes to, as the protocol shows it: "a***@e***". */
export function maskEmail(email: string): string {
  const [name, domain] = email.split('@');
  return `${name.slice(0, 1)}***@${domain?.slice(0, 1) ?? ''}***`;
}

/**
 * Stand-ins for names the pool does not know: salt, account id and masked address, derived from a secret
 * of the data folder and the name. They stay the same for the same name, so repeated probes see what an account
 * would show.
 */
export class Decoys {
  private constructor(private readonly secret: Buffer) {}

  /** Reads the data folder's secret, or makes one at first start. */
  static open(dataDir: string): Decoys {
    const path = join(dataDir, 'decoy-secret');
    if (!existsSync(path)) writeFileDurably(path, randomBytes(32).toString('hex'), 0o600);
    return new Decoys(Buffer.from(readFileSync(path, 'utf8').trim(), 'hex'));
  }

  private bytes(purpose: string, name: string, length: number): Buffer {
    const normalised = foldedName(name);
    const blocks: Buffer[] = [];
    for (let block = 0; blocks.length * 32 < length; block++) {
      blocks.push(createHmac('sha256', this.secret).update(`${purpose}\u0000${block}\u0000${normalised}`).digest());
    }
    return Buffer.concat(blocks).subarray(0, length);
  }

  salt(name: string): string {
    return this.bytes('salt', name, 16).toString('hex');
  }

  /** The SRP user id an account found by this login would name: for an e-mail address, the part before "@". */
  userId(login: string): string {
    const folded = foldedName(login);
    return folded.includes('@') ? folded.split('@')[0] : folded;
  }

  /** An id shaped like a random (version 4) UUID. */
  sub(name: string): string {
    const hex = this.bytes('sub', name, 16).toString('hex');
    const variant = ((parseInt(hex[16], 16) & 0x3) | 0x8).toString(16);
    return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-4${hex.slice(13, 16)}-${variant}${hex.slice(17, 20)}-${hex.slice(20, 32)}`;
  }

  /** For an e-mail login its own mask, as its account would show; else letters that stay the same for the name. */
  maskedEmail(login: string): string {
    if (login.includes('@')) return maskEmail(foldedName(login));
    const [local, domain] = this.bytes('mask', login, 2);
    return maskEmail(`${LETTERS[local % LETTERS.length]}@${LETTERS[domain % LETTERS.length]}`);
  }
}
