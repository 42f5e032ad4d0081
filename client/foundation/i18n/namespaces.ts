export const LANGUAGES = ['en', 'fr'] as const;
export type Language = (typeof LANGUAGES)[number];

export const DEFAULT_LANGUAGE: Language = 'fr';
export const LANGUAGE_STORAGE_KEY = 'tankora-lang';

export const NAMESPACES = [
  'common',
  'auth',
  'dashboard',
  'stations',
  'shifts',
  'stock',
  'verification',
  'discrepancies',
  'credit',
  'expenses',
  'suppliers',
  'users',
  'settings',
  'reports',
  'invite',
  'platform',
  'landing',
  'legal',
  'docs',
] as const;
export type Namespace = (typeof NAMESPACES)[number];

export function isLanguage(value: unknown): value is Language {
  return value === 'en' || value === 'fr';
}
