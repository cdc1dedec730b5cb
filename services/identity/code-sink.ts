import { appendFileSync } from 'node:fs';
import { join } from 'node:path';

export type CodePurpose = 'verification' | 'password reset';

/**
 * Where verification and reset codes go instead of e-mail: the service log and the file `codes.log` in the
 * data folder, so that the person running the services on this machine can read them.
 */
export class CodeSink {
  readonly path: string;

  constructor(dataDir: string) {
    this.path = join(dataDir, 'codes.log');
  }

  deliver(purpose: CodePurpose, username: string, email: string, code: string): void {
    this.write(`${purpose} code for ${username} <${email}>: ${code}`);
  }

  /** A message without a code, such as the word that a sign-up could not take a name or address. */
  notify(email: string, message: string): void {
    this.write(`notice for <${email}>: ${message}`);
  }

  private write(text: string): void {
    const line = `${new Date().toISOString()} ${text}`;
    console.log(line);
    appendFileSync(this.path, `${line}\n`, { mode: 0o600 });
  }
}
