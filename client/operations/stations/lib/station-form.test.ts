import { describe, expect, it } from 'vitest';

import {
  addTank,
  hasErrors,
  initialStationForm,
  priceFuelTypes,
  priceText,
  removeTank,
  type StationForm,
  toCreateInput,
  validateStationForm,
} from './station-form';

const GPS_MESSAGE = 'Coordinates are out of valid range.';

function validForm(changes: Partial<StationForm> = {}): StationForm {
  const form = initialStationForm();
  return {
    ...form,
    name: 'Station Centrale',
    location: 'Bamako',
    pumps: [{ label: '', nozzles: [{ tankIndex: 0 }] }],
    ...changes,
  };
}

describe('tank list', () => {
  it('adds the first unused fuel type, then diesel once all three are present', () => {
    let form = initialStationForm();
    const types: string[] = [];
    for (let i = 0; i < 4; i++) {
      form = addTank(form);
      types.push(form.tanks.at(-1)?.fuelType ?? '');
    }
    expect(types).toEqual(['diesel', 'super', 'diesel', 'diesel']);
    expect(form.tanks.every((tank) => tank.capacity === '30000')).toBe(true);
  });

  it('stops at ten tanks', () => {
    let form = initialStationForm();
    for (let i = 0; i < 15; i++) form = addTank(form);
    expect(form.tanks).toHaveLength(10);
  });

  it('removing the first of three tanks unassigns its nozzles and moves the others down', () => {
    const form = removeTank(
      validForm({
        tanks: [
          { fuelType: 'essence', capacity: '30000' },
          { fuelType: 'diesel', capacity: '30000' },
          { fuelType: 'super', capacity: '30000' },
        ],
        pumps: [
          { label: '', nozzles: [{ tankIndex: 0 }, { tankIndex: 1 }] },
          { label: '', nozzles: [{ tankIndex: 2 }] },
          { label: '', nozzles: [{ tankIndex: 0 }] },
        ],
      }),
      0,
    );
    expect(form.tanks.map((tank) => tank.fuelType)).toEqual(['diesel', 'super']);
    expect(form.pumps.map((pump) => pump.nozzles.map((nozzle) => nozzle.tankIndex))).toEqual([
      [null, 0],
      [1],
      [null],
    ]);
    const errors = validateStationForm(form, GPS_MESSAGE);
    expect(errors.pumps).toEqual({
      0: 'Each nozzle must be connected to a valid tank',
      2: 'Each nozzle must be connected to a valid tank',
    });
  });
});

describe('price memory', () => {
  it('lists each fuel type once, in order of first appearance', () => {
    expect(
      priceFuelTypes([
        { fuelType: 'diesel', capacity: '1' },
        { fuelType: 'essence', capacity: '1' },
        { fuelType: 'diesel', capacity: '1' },
      ]),
    ).toEqual(['diesel', 'essence']);
  });

  it.each([
    ['essence', '650'],
    ['diesel', '600'],
    ['super', '700'],
    ['kerosene', '650'],
  ])('defaults %s to %s', (fuelType, expected) => {
    expect(priceText(initialStationForm(), fuelType)).toBe(expected);
  });

  it('keeps a typed diesel price when the only diesel tank is removed and added back', () => {
    let form = addTank(initialStationForm());
    form = { ...form, prices: { ...form.prices, diesel: '612' } };
    form = removeTank(form, 1);
    expect(priceFuelTypes(form.tanks)).toEqual(['essence']);
    form = addTank(form);
    expect(form.tanks[1]?.fuelType).toBe('diesel');
    expect(priceText(form, 'diesel')).toBe('612');
  });
});

describe('validateStationForm', () => {
  it('accepts a complete form', () => {
    expect(hasErrors(validateStationForm(validForm(), GPS_MESSAGE))).toBe(false);
  });

  it.each<[string, Partial<StationForm>, string, string]>([
    ['blank name', { name: '   ' }, 'name', 'Station name is required'],
    [
      '101-character name',
      { name: 'a'.repeat(101) },
      'name',
      'Name is too long (max 100 characters)',
    ],
    [
      'name padded past 100 with blanks',
      { name: `${'a'.repeat(99)}  ` },
      'name',
      'Name is too long (max 100 characters)',
    ],
    ['blank location', { location: '' }, 'location', 'Location is required'],
    [
      '201-character location',
      { location: 'b'.repeat(201) },
      'location',
      'Location is too long (max 200 characters)',
    ],
    ['semicolon coordinates', { gpsCoordinates: '4.0511;9.7679' }, 'gpsCoordinates', GPS_MESSAGE],
    ['latitude 91', { gpsCoordinates: '91,0' }, 'gpsCoordinates', GPS_MESSAGE],
  ])('%s', (_, changes, field, message) => {
    const errors = validateStationForm(validForm(changes), GPS_MESSAGE);
    expect(errors[field as 'name' | 'location' | 'gpsCoordinates']).toBe(message);
  });

  it('accepts a 100-character name and out-of-region coordinates', () => {
    const errors = validateStationForm(
      validForm({ name: 'a'.repeat(100), gpsCoordinates: '48.85,2.35' }),
      GPS_MESSAGE,
    );
    expect(hasErrors(errors)).toBe(false);
  });

  it.each([
    ['', true],
    ['0', true],
    ['9999', true],
    ['10000', false],
    ['100000', false],
    ['100001', true],
  ])('capacity %j refused: %s', (capacity, refused) => {
    const errors = validateStationForm(
      validForm({ tanks: [{ fuelType: 'essence', capacity }] }),
      GPS_MESSAGE,
    );
    expect(errors.tanks[0]).toBe(
      refused ? 'Capacity must be between 10,000 and 100,000 liters' : undefined,
    );
  });

  it.each([
    ['', true],
    ['0', true],
    ['-5', true],
    ['1', false],
  ])('price %j refused: %s', (price, refused) => {
    const errors = validateStationForm(validForm({ prices: { essence: price } }), GPS_MESSAGE);
    expect(errors.prices.essence).toBe(refused ? 'Price must be a positive number' : undefined);
  });
});

describe('toCreateInput', () => {
  it('trims, omits blanks, names unlabelled pumps by position and maps nozzles to tank indexes', () => {
    const form = validForm({
      name: '  Centrale ',
      location: ' Bamako ',
      phone: '   ',
      gpsCoordinates: ' 4.0511, 9.7679 ',
      tanks: [
        { fuelType: 'essence', capacity: '30000' },
        { fuelType: 'diesel', capacity: '45000' },
      ],
      pumps: [
        { label: ' Front ', nozzles: [{ tankIndex: 1 }] },
        { label: '  ', nozzles: [{ tankIndex: 0 }, { tankIndex: 1 }] },
      ],
      prices: { diesel: '610' },
    });
    expect(toCreateInput(form)).toEqual({
      name: 'Centrale',
      location: 'Bamako',
      gpsCoordinates: '4.0511, 9.7679',
      tanks: [
        { fuelType: 'essence', capacity: 30000 },
        { fuelType: 'diesel', capacity: 45000 },
      ],
      pumps: [
        { label: 'Front', nozzles: [{ tankIndex: 1 }] },
        { label: 'Pump 2', nozzles: [{ tankIndex: 0 }, { tankIndex: 1 }] },
      ],
      fuelPrices: [
        { fuelType: 'essence', pricePerLiter: 650 },
        { fuelType: 'diesel', pricePerLiter: 610 },
      ],
    });
  });
});
