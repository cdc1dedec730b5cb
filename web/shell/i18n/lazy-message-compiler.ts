import { Injectable } from '@angular/core';
import type { MessageFunction } from '@messageformat/core';
import { TranslateMessageFormatCompiler } from 'ngx-translate-messageformat-compiler';

type Message = MessageFunction<'string'>;

/**
 * The ICU compiler, compiling each message the first time it is shown: a language holds thousands
 * of messages, and compiling them all as its files arrived held back the first page.
 */
@Injectable()
export class LazyMessageFormatCompiler extends TranslateMessageFormatCompiler {
  override compile<Result extends Message | string = Message>(value: string, lang: string): Result {
    let compiled: Message | string | undefined;
    const message: Message = (params) => {
      compiled ??= super.compile<Message | string>(value, lang);
      return typeof compiled === 'string' ? compiled : compiled(params);
    };
    return message as Result;
  }
}
