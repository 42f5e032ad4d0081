import type { Resource } from 'i18next';

import { LANGUAGES, NAMESPACES } from './namespaces';

type Tree = Record<string, unknown>;

// Every catalogue is built into the pages: nothing is fetched at run time.
const files = import.meta.glob<Tree>('../../catalogues/*/*.json', {
  eager: true,
  import: 'default',
});

/**
 * French puts whole millions in the plural category "many". A counted text
 * written with "_one" and "_other" only would then resolve to nothing and
 * show its key, so "_other" stands in wherever "_many" is not written.
 */
export function withManyForms(tree: Tree): Tree {
  const result: Tree = {};
  for (const [key, value] of Object.entries(tree)) {
    result[key] =
      typeof value === 'object' && value !== null ? withManyForms(value as Tree) : value;
  }
  for (const [key, value] of Object.entries(tree)) {
    if (!key.endsWith('_other')) continue;
    const many = `${key.slice(0, -'_other'.length)}_many`;
    if (!(many in tree)) result[many] = value;
  }
  return result;
}

function catalogue(language: string, namespace: string): Tree {
  const tree = files[`../../catalogues/${language}/${namespace}.json`];
  if (!tree) throw new Error(`Missing catalogue ${language}/${namespace}.json`);
  return withManyForms(tree);
}

export const resources: Resource = Object.fromEntries(
  LANGUAGES.map((language) => [
    language,
    Object.fromEntries(NAMESPACES.map((namespace) => [namespace, catalogue(language, namespace)])),
  ]),
);
