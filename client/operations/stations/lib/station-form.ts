import { FUEL_TYPES } from './fuel-types';
import { parseGpsString } from './gps';

export const MIN_CAPACITY = 10_000;
export const MAX_CAPACITY = 100_000;
export const DEFAULT_CAPACITY = 30_000;
export const MAX_TANKS = 10;
export const MAX_PUMPS = 6;
export const MAX_NOZZLES = 6;

export interface FormTank {
  fuelType: string;
  capacity: string;
}
export interface FormNozzle {
  /** Position in the form's tank list; null while unassigned. */
  tankIndex: number | null;
}
export interface FormPump {
  label: string;
  nozzles: FormNozzle[];
}
export interface StationForm {
  name: string;
  location: string;
  phone: string;
  gpsCoordinates: string;
  tanks: FormTank[];
  pumps: FormPump[];
  /** Kept per fuel type, so a type removed and added back keeps its price. */
  prices: Record<string, string>;
}

const DEFAULT_PRICES: Record<string, number> = { essence: 650, diesel: 600, super: 700 };

export function defaultPrice(fuelType: string): number {
  return DEFAULT_PRICES[fuelType] ?? 650;
}

export function initialStationForm(): StationForm {
  return {
    name: '',
    location: '',
    phone: '',
    gpsCoordinates: '',
    tanks: [{ fuelType: 'essence', capacity: String(DEFAULT_CAPACITY) }],
    pumps: [{ label: '', nozzles: [{ tankIndex: null }] }],
    prices: {},
  };
}

export function nextTankFuelType(tanks: FormTank[]): string {
  return FUEL_TYPES.find((type) => !tanks.some((tank) => tank.fuelType === type)) ?? 'diesel';
}

export function addTank(form: StationForm): StationForm {
  if (form.tanks.length >= MAX_TANKS) return form;
  const tank = { fuelType: nextTankFuelType(form.tanks), capacity: String(DEFAULT_CAPACITY) };
  return { ...form, tanks: [...form.tanks, tank] };
}

/** Nozzles on the removed tank lose it; those on later tanks follow their tank down. */
export function removeTank(form: StationForm, removed: number): StationForm {
  const shift = (index: number | null): number | null => {
    if (index === null || index === removed) return null;
    return index > removed ? index - 1 : index;
  };
  return {
    ...form,
    tanks: form.tanks.filter((_, index) => index !== removed),
    pumps: form.pumps.map((pump) => ({
      ...pump,
      nozzles: pump.nozzles.map((nozzle) => ({ tankIndex: shift(nozzle.tankIndex) })),
    })),
  };
}

/** Distinct fuel types of the tanks, in order of first appearance. */
export function priceFuelTypes(tanks: FormTank[]): string[] {
  return [...new Set(tanks.map((tank) => tank.fuelType))];
}

export function priceText(form: StationForm, fuelType: string): string {
  return form.prices[fuelType] ?? String(defaultPrice(fuelType));
}

/** A whole number read the way a number field's text is read; null when unreadable. */
export function readWhole(text: string): number | null {
  const value = Number.parseInt(text, 10);
  return Number.isNaN(value) ? null : value;
}

export interface StationFormErrors {
  name?: string;
  location?: string;
  gpsCoordinates?: string;
  tanks: Record<number, string>;
  pumps: Record<number, string>;
  prices: Record<string, string>;
}

export function hasErrors(errors: StationFormErrors): boolean {
  return (
    errors.name !== undefined ||
    errors.location !== undefined ||
    errors.gpsCoordinates !== undefined ||
    Object.keys(errors.tanks).length > 0 ||
    Object.keys(errors.pumps).length > 0 ||
    Object.keys(errors.prices).length > 0
  );
}

export function validateStationForm(
  form: StationForm,
  gpsInvalidMessage: string,
): StationFormErrors {
  const errors: StationFormErrors = { tanks: {}, pumps: {}, prices: {} };
  if (form.name.trim() === '') errors.name = 'Station name is required';
  else if (form.name.length > 100) errors.name = 'Name is too long (max 100 characters)';
  if (form.location.trim() === '') errors.location = 'Location is required';
  else if (form.location.length > 200)
    errors.location = 'Location is too long (max 200 characters)';
  if (form.gpsCoordinates.trim() !== '' && parseGpsString(form.gpsCoordinates) === null)
    errors.gpsCoordinates = gpsInvalidMessage;
  form.tanks.forEach((tank, index) => {
    const capacity = readWhole(tank.capacity);
    if (!capacity || capacity < MIN_CAPACITY || capacity > MAX_CAPACITY)
      errors.tanks[index] = 'Capacity must be between 10,000 and 100,000 liters';
  });
  form.pumps.forEach((pump, index) => {
    const broken = pump.nozzles.some(
      ({ tankIndex }) => tankIndex === null || tankIndex < 0 || tankIndex >= form.tanks.length,
    );
    if (broken) errors.pumps[index] = 'Each nozzle must be connected to a valid tank';
  });
  for (const fuelType of priceFuelTypes(form.tanks)) {
    const price = readWhole(priceText(form, fuelType));
    if (price === null || price <= 0) errors.prices[fuelType] = 'Price must be a positive number';
  }
  return errors;
}

export interface NewStation {
  name: string;
  location: string;
  phone?: string;
  gpsCoordinates?: string;
  tanks: { fuelType: string; capacity: number }[];
  pumps: { label: string; nozzles: { tankIndex: number }[] }[];
  fuelPrices: { fuelType: string; pricePerLiter: number }[];
}

/** The request for a form that passed validation. */
export function toCreateInput(form: StationForm): NewStation {
  const phone = form.phone.trim();
  const gps = form.gpsCoordinates.trim();
  return {
    name: form.name.trim(),
    location: form.location.trim(),
    ...(phone ? { phone } : {}),
    ...(gps ? { gpsCoordinates: gps } : {}),
    tanks: form.tanks.map((tank) => ({
      fuelType: tank.fuelType,
      capacity: readWhole(tank.capacity) ?? DEFAULT_CAPACITY,
    })),
    pumps: form.pumps.map((pump, index) => ({
      label: pump.label.trim() || `Pump ${index + 1}`,
      nozzles: pump.nozzles.map((nozzle) => ({ tankIndex: nozzle.tankIndex ?? 0 })),
    })),
    fuelPrices: priceFuelTypes(form.tanks).map((fuelType) => ({
      fuelType,
      pricePerLiter: readWhole(priceText(form, fuelType)) ?? 0,
    })),
  };
}
