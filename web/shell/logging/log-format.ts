/** Turns the arguments of a log call into the one-line message stored with the entry. */
export function formatLogMessage(args: readonly unknown[]): string {
  if (args.length === 0) return '';
  if (args.length === 1) return valueAsText(args[0]);
  const [first, ...rest] = args;
  if (typeof first !== 'string') return args.map(valueAsText).join(' ');

  let next = 0;
  const message = first.replace(/%([sdj%])/g, (directive, kind: string) => {
    if (kind === '%') return '%';
    if (next >= rest.length) return directive;
    const value = rest[next++];
    if (kind === 's') return valueAsText(value);
    if (kind === 'd') return String(Number(value));
    return compactJson(value);
  });
  return [message, ...rest.slice(next).map(valueAsText)].join(' ');
}

/** One value as text: scalars as written, errors with their stack, anything else as indented JSON. */
export function valueAsText(value: unknown): string {
  if (value === null) return 'null';
  if (value === undefined) return 'undefined';
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean' || typeof value === 'bigint') {
    return String(value);
  }
  if (value instanceof Error) {
    const head = `${value.name}: ${value.message}`;
    return value.stack ? `${head}\n${value.stack}` : head;
  }
  try {
    return JSON.stringify(value, null, 2) ?? String(value);
  } catch {
    try {
      return JSON.stringify(value, circularReplacer(), 2);
    } catch {
      return String(value);
    }
  }
}

function compactJson(value: unknown): string {
  try {
    return JSON.stringify(value) ?? String(value);
  } catch {
    return '[Circular]';
  }
}

/** Writes "[Circular]" for every object that contains a cycle, so such a value becomes that text. */
function circularReplacer(): (key: string, value: unknown) => unknown {
  return (_key, value) => (isObject(value) && containsCycle(value) ? '[Circular]' : value);
}

function containsCycle(root: object, path = new Set<object>()): boolean {
  if (path.has(root)) return true;
  path.add(root);
  for (const child of Object.values(root)) {
    if (isObject(child) && containsCycle(child, path)) return true;
  }
  path.delete(root);
  return false;
}

function isObject(value: unknown): value is object {
  return typeof value === 'object' && value !== null;
}
