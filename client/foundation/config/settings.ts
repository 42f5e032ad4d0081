/** Operator settings shown on public and stand-alone pages. */
export const settings = {
  appVersion: 'v1.0',
  supportEmail: 'support@tankora.app',
  whatsappUrl: 'https://wa.me/221770000000',
  googlePlayUrl: 'https://play.google.com/store/apps/details?id=app.tankora.mobile',
  appStoreUrl: 'https://apps.apple.com/app/tankora/id0000000000',
} as const;
