export interface GpsPoint {
  latitude: number;
  longitude: number;
}

// Number() alone accepts '' and '0x10'; a coordinate must read as a plain decimal.
const DECIMAL = /^[-+]?(\d+\.?\d*|\.\d+)$/;

function readDecimal(text: string): number | null {
  return DECIMAL.test(text) ? Number(text) : null;
}

/** The stored "lat,lng" text as a point; null for empty or invalid text. */
export function parseGpsString(text: string | null | undefined): GpsPoint | null {
  if (!text || text.trim() === '') return null;
  const pieces = text.split(',').map((piece) => piece.trim());
  const [first, second] = pieces;
  if (pieces.length !== 2 || first === undefined || second === undefined) return null;
  const latitude = readDecimal(first);
  const longitude = readDecimal(second);
  if (latitude === null || longitude === null) return null;
  if (latitude < -90 || latitude > 90 || longitude < -180 || longitude > 180) return null;
  return { latitude, longitude };
}

export function toGpsString(latitude: number, longitude: number): string {
  return `${latitude},${longitude}`;
}

export function formatGpsDisplay({ latitude, longitude }: GpsPoint): string {
  const lat = `${Math.abs(latitude).toFixed(4)}° ${latitude >= 0 ? 'N' : 'S'}`;
  const lng = `${Math.abs(longitude).toFixed(4)}° ${longitude >= 0 ? 'E' : 'W'}`;
  return `${lat}, ${lng}`;
}

export function getGoogleMapsUrl(gps: string): string {
  const url = new URL('https://www.google.com/maps');
  url.searchParams.set('q', gps);
  return url.toString();
}

/** Where the product's stations are expected; outside it the entry is only questioned. */
export function isInWestAfrica({ latitude, longitude }: GpsPoint): boolean {
  return latitude >= -5 && latitude <= 25 && longitude >= -20 && longitude <= 20;
}

export function roundCoordinate(value: number): number {
  return Math.round(value * 10000) / 10000;
}
