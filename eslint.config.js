import js from '@eslint/js';
import prettier from 'eslint-config-prettier';
import jsxA11y from 'eslint-plugin-jsx-a11y';
import reactHooks from 'eslint-plugin-react-hooks';
import simpleImportSort from 'eslint-plugin-simple-import-sort';
import globals from 'globals';
import tseslint from 'typescript-eslint';

// Imports point one way: app -> subsystems -> foundation. A subsystem never
// reaches sideways into another, and foundation knows no subsystem.
const subsystems = ['accounts', 'operations', 'finance', 'insight', 'platform', 'public'];

function forbid(names, why) {
  return {
    patterns: [
      {
        group: names.flatMap((name) => [`@/${name}`, `@/${name}/**`, `**/${name}/**`]),
        message: why,
      },
    ],
  };
}

const boundaryRules = [
  {
    files: ['client/foundation/**/*.{ts,tsx}'],
    ignores: ['client/foundation/**/*.test.{ts,tsx}'],
    rules: {
      'no-restricted-imports': [
        'error',
        forbid(['app', ...subsystems], 'foundation/ must not depend on app/ or a subsystem.'),
      ],
    },
  },
  ...subsystems.map((name) => ({
    files: [`client/${name}/**/*.{ts,tsx}`],
    rules: {
      'no-restricted-imports': [
        'error',
        forbid(
          ['app', ...subsystems.filter((other) => other !== name)],
          `${name}/ may use foundation/ only, never app/ or another subsystem.`,
        ),
      ],
    },
  })),
];

export default tseslint.config(
  // Only the web client and its tooling; server, shell and bench have their own checks.
  {
    ignores: [
      'out/**',
      'build/**',
      'node_modules/**',
      'client/test-results/**',
      'server/**',
      'shell/**',
      'bench/**',
      'scripts/**',
    ],
  },
  js.configs.recommended,
  ...tseslint.configs.strict,
  {
    files: ['**/*.{ts,tsx}'],
    languageOptions: { globals: { ...globals.browser } },
    plugins: {
      'react-hooks': reactHooks,
      'jsx-a11y': jsxA11y,
      'simple-import-sort': simpleImportSort,
    },
    rules: {
      ...reactHooks.configs.recommended.rules,
      ...jsxA11y.flatConfigs.recommended.rules,
      'simple-import-sort/imports': 'error',
      'simple-import-sort/exports': 'error',
      '@typescript-eslint/consistent-type-imports': 'error',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
    },
  },
  {
    files: ['client/tests/**', '*.config.{ts,js}', 'eslint.config.js'],
    languageOptions: { globals: { ...globals.node } },
  },
  {
    // Tests index into results they have just checked the length of.
    files: ['client/**/*.test.{ts,tsx}', 'client/tests/**'],
    rules: { '@typescript-eslint/no-non-null-assertion': 'off' },
  },
  ...boundaryRules,
  prettier,
);
