const fcfa = new Intl.NumberFormat('fr-ML', {
  style: 'currency',
  currency: 'XOF',
  minimumFractionDigits: 0,
  maximumFractionDigits: 0,
});

/** Rounds to the nearest whole franc, halves away from zero. */
function roundFranc(amount: number): number {
  const rounded = Math.sign(amount) * Math.round(Math.abs(amount));
  // -0.4 rounds to -0, which Intl would print as "-0 F CFA".
  return rounded === 0 ? 0 : rounded;
}

/** The same display in both languages: "1 234 567 F CFA" with the locale's spacing. */
export function formatFCFA(amount: number): string {
  return fcfa.format(roundFranc(amount));
}
