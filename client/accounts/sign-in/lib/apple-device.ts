/** Apple phones, tablets and Macs, including iPads that present themselves as Macs. */
export function isAppleDevice(
  nav: Pick<Navigator, 'userAgent' | 'platform' | 'maxTouchPoints'> | undefined,
): boolean {
  if (!nav) return false;
  const agent = nav.userAgent ?? '';
  if (/iPhone|iPad|iPod/.test(agent) || /Macintosh|Mac OS X/.test(agent)) return true;
  return nav.platform === 'MacIntel' && (nav.maxTouchPoints ?? 0) > 1;
}
