import { findDuplicateInlineStyles } from './duplicate-inline-styles';

const component = (name: string, styles: string) => `
@Component({ selector: 'x-${name.toLowerCase()}', template: '', styles: ${styles} })
export class ${name} {}
`;

describe('findDuplicateInlineStyles', () => {
  it.each([
    ['one constant used by two components', 'const S = `:host { display: flex; }`;', 'S', 'S'],
    ['the same literal written twice, with other spacing', '', "':host { color: red; }'", '`:host {\n  color: red;\n}`'],
    ['a constant and the literal it holds', "const S = ':host { color: red; }';", 'S', "':host { color: red; }'"],
    ['a shared element of two style arrays', "const S = 'a { b: c; }';", "[S, 'x { y: z; }']", '[S]'],
  ])('finds %s', (_case, prelude, first, second) => {
    const found = findDuplicateInlineStyles('options.ts', prelude + component('First', first) + component('Second', second));
    expect(found).toEqual([expect.objectContaining({ file: 'options.ts', components: ['First', 'Second'] })]);
  });

  it.each([
    ['a shared base with its own additions', 'const S = `:host { display: flex; }`;', "S + '.a { b: c; }'", "S + '.d { e: f; }'"],
    ['different literals', '', "'a { b: c; }'", "'a { b: d; }'"],
  ])('accepts %s', (_case, prelude, first, second) => {
    expect(findDuplicateInlineStyles('options.ts', prelude + component('First', first) + component('Second', second))).toEqual([]);
  });

  it('ignores components that only name an external stylesheet', () => {
    const text = ["@Component({ styleUrl: './a.scss', template: '' }) class A {}", "@Component({ styleUrl: './a.scss', template: '' }) class B {}"];
    expect(findDuplicateInlineStyles('a.ts', text.join('\n'))).toEqual([]);
  });
});
