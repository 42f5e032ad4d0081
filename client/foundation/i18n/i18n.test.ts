import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { withManyForms } from './catalogues';
import { applyStoredLanguage, currentLanguage, i18n, setLanguage } from './i18n';
import { LANGUAGE_STORAGE_KEY } from './namespaces';

const en = {
  clients_one: '{{count}} client',
  clients_other: '{{count}} clients',
  tanks_zero: 'No tank',
  tanks_one: '{{count}} tank',
  tanks_other: '{{count}} tanks',
  stations: '{{count}} station',
  stations_other: '{{count}} stations',
  onlyEnglish: 'English only',
  greeting: 'Hello {{name}}',
};
const fr = {
  clients_one: '{{count}} client',
  clients_many: '{{count}} de clients',
  clients_other: '{{count}} clients',
  tanks_zero: 'Aucune cuve',
  tanks_one: '{{count}} cuve',
  tanks_other: '{{count}} cuves',
  stations: '{{count}} station',
  stations_other: '{{count}} stations',
  onlyFrench: 'Seulement en français',
};

describe('resolving a key', () => {
  beforeAll(() => {
    i18n.addResourceBundle('en', 'resolveTest', en);
    i18n.addResourceBundle('fr', 'resolveTest', fr);
  });
  afterAll(() => {
    i18n.removeResourceBundle('en', 'resolveTest');
    i18n.removeResourceBundle('fr', 'resolveTest');
  });

  const cases: [language: 'en' | 'fr', key: string, count: number | undefined, expected: string][] =
    [
      ['en', 'clients', 0, '0 clients'],
      ['en', 'clients', 1, '1 client'],
      ['en', 'clients', 2, '2 clients'],
      ['fr', 'clients', 0, '0 client'],
      ['fr', 'clients', 1, '1 client'],
      ['fr', 'clients', 2, '2 clients'],
      ['fr', 'clients', 1_000_000, '1000000 de clients'],
      ['en', 'tanks', 0, 'No tank'],
      ['fr', 'tanks', 0, 'Aucune cuve'],
      ['fr', 'tanks', 1, '1 cuve'],
      ['en', 'stations', 1, '1 station'],
      ['en', 'stations', 3, '3 stations'],
      ['fr', 'stations', 1, '1 station'],
      ['en', 'onlyFrench', undefined, 'Seulement en français'],
      ['fr', 'onlyEnglish', undefined, 'onlyEnglish'],
      ['en', 'no.such.key', undefined, 'no.such.key'],
    ];

  it.each(cases)('%s %s with count %s gives "%s"', (language, key, count, expected) => {
    const t = i18n.getFixedT(language, 'resolveTest');
    expect(count === undefined ? t(key) : t(key, { count })).toBe(expected);
  });

  it('gives French millions the "_other" form when no "_many" form is written', () => {
    i18n.addResourceBundle(
      'fr',
      'manyTest',
      withManyForms({ group: { sites_one: '{{count}} site', sites_other: '{{count}} sites' } }),
    );
    const t = i18n.getFixedT('fr', 'manyTest');
    expect(t('group.sites', { count: 1_000_000 })).toBe('1000000 sites');
    expect(t('group.sites', { count: 1 })).toBe('1 site');
    i18n.removeResourceBundle('fr', 'manyTest');
  });

  it('leaves a written "_many" form alone', () => {
    expect(withManyForms({ a_one: '1', a_many: 'M', a_other: 'O', b: { c_other: 'x' } })).toEqual({
      a_one: '1',
      a_many: 'M',
      a_other: 'O',
      b: { c_other: 'x', c_many: 'x' },
    });
  });

  it('inserts values as plain text, without escaping', () => {
    const t = i18n.getFixedT('en', 'resolveTest');
    expect(t('greeting', { name: '<Awa & Co>' })).toBe('Hello <Awa & Co>');
  });

  it('reaches another namespace with a prefix and defaults to common', () => {
    const t = i18n.getFixedT('fr');
    expect(t('actions.save')).toBe('Enregistrer');
    expect(t('dashboard:sidebar.shifts')).toBe('Quarts');
    expect(t('common:missing.thing')).toBe('missing.thing');
  });
});

describe('choosing the language', () => {
  it('speaks French when nothing is stored, whatever the browser prefers', () => {
    expect(navigator.language.startsWith('en')).toBe(true);
    applyStoredLanguage();
    expect(currentLanguage()).toBe('fr');
    expect(document.documentElement.lang).toBe('fr');
  });

  it('applies and keeps the stored choice', () => {
    localStorage.setItem(LANGUAGE_STORAGE_KEY, 'en');
    applyStoredLanguage();
    expect(currentLanguage()).toBe('en');

    setLanguage('fr');
    expect(localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBe('fr');
    expect(i18n.t('common:status.online')).toBe('En ligne');
  });

  it('ignores a stored value that is not a language', () => {
    localStorage.setItem(LANGUAGE_STORAGE_KEY, 'de');
    applyStoredLanguage();
    expect(currentLanguage()).toBe('fr');
  });
});
