// Finds components of one file that carry the same inline stylesheet. @angular/build keys
// inline stylesheets by file and content, so two such components race for one cache entry and
// leave an esbuild context behind that keeps `ng build` and `ng test` from ever exiting.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import ts from 'typescript';

export interface DuplicateInlineStyle {
  file: string;
  components: string[];
  /** The shared stylesheet, shortened for the message. */
  excerpt: string;
}

/** The duplicates of one source text; `file` only names it in the findings. */
export function findDuplicateInlineStyles(file: string, sourceText: string): DuplicateInlineStyle[] {
  const source = ts.createSourceFile(file, sourceText, ts.ScriptTarget.Latest, true);
  const constants = stringConstants(source);
  const componentsByStyle = new Map<string, string[]>();
  for (const { name, styles } of componentStyles(source)) {
    for (const sheet of new Set(styles.flatMap((expression) => stylesheets(expression, constants)))) {
      componentsByStyle.set(sheet, [...(componentsByStyle.get(sheet) ?? []), name]);
    }
  }
  return [...componentsByStyle]
    .filter(([, components]) => components.length > 1)
    .map(([sheet, components]) => ({ file, components, excerpt: excerpt(sheet) }));
}

/** Every `.ts` file under the folders, skipping tests. */
export function checkFolders(folders: string[]): DuplicateInlineStyle[] {
  return folders.flatMap((folder) =>
    sourceFiles(folder).flatMap((file) => findDuplicateInlineStyles(file, readFileSync(file, 'utf8'))),
  );
}

function sourceFiles(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return entry.name === 'node_modules' ? [] : sourceFiles(path);
    return entry.name.endsWith('.ts') && !entry.name.endsWith('.spec.ts') ? [path] : [];
  });
}

function componentStyles(source: ts.SourceFile): { name: string; styles: ts.Expression[] }[] {
  const found: { name: string; styles: ts.Expression[] }[] = [];
  const visit = (node: ts.Node): void => {
    if (ts.isClassDeclaration(node)) {
      const metadata = componentMetadata(node);
      const styles = metadata && propertyValue(metadata, 'styles');
      if (styles) found.push({ name: node.name?.text ?? '(anonymous)', styles: [styles] });
    }
    ts.forEachChild(node, visit);
  };
  visit(source);
  return found;
}

function componentMetadata(node: ts.ClassDeclaration): ts.ObjectLiteralExpression | undefined {
  for (const decorator of ts.getDecorators(node) ?? []) {
    const call = decorator.expression;
    if (!ts.isCallExpression(call) || call.expression.getText() !== 'Component') continue;
    const [metadata] = call.arguments;
    if (metadata && ts.isObjectLiteralExpression(metadata)) return metadata;
  }
  return undefined;
}

function propertyValue(object: ts.ObjectLiteralExpression, name: string): ts.Expression | undefined {
  for (const property of object.properties) {
    if (ts.isPropertyAssignment(property) && property.name.getText() === name) return property.initializer;
  }
  return undefined;
}

/** Top-level `const NAME = <string expression>` of the file, by name. */
function stringConstants(source: ts.SourceFile): Map<string, ts.Expression> {
  const constants = new Map<string, ts.Expression>();
  for (const statement of source.statements) {
    if (!ts.isVariableStatement(statement)) continue;
    for (const declaration of statement.declarationList.declarations) {
      if (ts.isIdentifier(declaration.name) && declaration.initializer) {
        constants.set(declaration.name.text, declaration.initializer);
      }
    }
  }
  return constants;
}

/** The stylesheet texts of a `styles` value: one text, or one per array element. */
function stylesheets(expression: ts.Expression, constants: Map<string, ts.Expression>): string[] {
  if (ts.isArrayLiteralExpression(expression)) {
    return expression.elements.flatMap((element) => stylesheets(element, constants));
  }
  return [normalise(styleText(expression, constants, new Set()))];
}

/**
 * The text a style expression evaluates to where it can be read without running code; any
 * other expression stands for itself by its source text (the same expression, the same sheet).
 */
function styleText(expression: ts.Expression, constants: Map<string, ts.Expression>, seen: Set<string>): string {
  if (ts.isStringLiteral(expression) || ts.isNoSubstitutionTemplateLiteral(expression)) return expression.text;
  if (ts.isParenthesizedExpression(expression)) return styleText(expression.expression, constants, seen);
  if (ts.isBinaryExpression(expression) && expression.operatorToken.kind === ts.SyntaxKind.PlusToken) {
    return styleText(expression.left, constants, seen) + styleText(expression.right, constants, seen);
  }
  if (ts.isIdentifier(expression) && !seen.has(expression.text)) {
    const value = constants.get(expression.text);
    if (value) return styleText(value, constants, new Set([...seen, expression.text]));
  }
  return `\u0000${expression.getText()}\u0000`;
}

function normalise(css: string): string {
  return css.replace(/\s+/g, ' ').trim();
}

function excerpt(sheet: string): string {
  const text = sheet.replaceAll('\u0000', '');
  return text.length > 60 ? `${text.slice(0, 57)}...` : text;
}

function main(folders: string[]): void {
  const duplicates = checkFolders(folders);
  for (const { file, components, excerpt: text } of duplicates) {
    console.error(`${file}: ${components.join(', ')} share one inline stylesheet ("${text}"); move it into an external .scss (styleUrl)`);
  }
  if (duplicates.length) process.exit(1);
  console.log('inline styles: no two components of one file share a stylesheet');
}

if (import.meta.url === `file://${process.argv[1]}`) main(process.argv.slice(2).length ? process.argv.slice(2) : ['web']);
