// @vitest-environment node
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

import { describe, expect, it } from 'vitest';

import { LANGUAGES, NAMESPACES } from './namespaces';

const root = join(__dirname, '../../catalogues');

function keyPaths(tree: unknown, prefix = ''): string[] {
  if (typeof tree === 'string') return [prefix];
  if (typeof tree !== 'object' || tree === null || Array.isArray(tree)) {
    throw new Error(`${prefix || '(root)'} is neither a text nor a group`);
  }
  return Object.entries(tree).flatMap(([key, value]) =>
    keyPaths(value, prefix ? `${prefix}.${key}` : key),
  );
}

function load(language: string, namespace: string): unknown {
  return JSON.parse(readFileSync(join(root, language, `${namespace}.json`), 'utf8'));
}

function placeholders(text: string): string[] {
  return [...text.matchAll(/\{\{\s*(\w+)\s*\}\}/g)].map((match) => match[1]!).sort();
}

function texts(tree: unknown, prefix = ''): Map<string, string> {
  const map = new Map<string, string>();
  if (typeof tree === 'string') map.set(prefix, tree);
  else
    for (const [key, value] of Object.entries(tree as object))
      for (const [path, text] of texts(value, prefix ? `${prefix}.${key}` : key))
        map.set(path, text);
  return map;
}

describe('catalogues', () => {
  it('has one file per namespace in each language and nothing else', () => {
    for (const language of LANGUAGES) {
      const files = readdirSync(join(root, language)).sort();
      expect(files, language).toEqual(NAMESPACES.map((namespace) => `${namespace}.json`).sort());
    }
  });

  it.each(NAMESPACES)('%s holds the same keys and placeholders in both languages', (namespace) => {
    const english = texts(load('en', namespace));
    const french = texts(load('fr', namespace));
    expect(keyPaths(load('fr', namespace)).sort(), namespace).toEqual(
      keyPaths(load('en', namespace)).sort(),
    );
    for (const [path, text] of english) {
      expect(text.trim(), `en ${namespace}.${path} is empty`).not.toBe('');
      expect(french.get(path)?.trim(), `fr ${namespace}.${path} is empty`).not.toBe('');
      expect(placeholders(french.get(path)!), `${namespace}.${path}`).toEqual(placeholders(text));
    }
  });
});
