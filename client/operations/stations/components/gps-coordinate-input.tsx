import { Crosshair, ExternalLink, MapPin, X } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { Button } from '@/foundation/components/ui/button';
import { Input } from '@/foundation/components/ui/input';
import { Label } from '@/foundation/components/ui/label';

import {
  formatGpsDisplay,
  getGoogleMapsUrl,
  isInWestAfrica,
  parseGpsString,
  roundCoordinate,
  toGpsString,
} from '../lib/gps';

export interface GpsCoordinateInputProps {
  value: string;
  onChange: (value: string) => void;
  error?: string;
}

function fieldsOf(value: string): [string, string] {
  const point = parseGpsString(value);
  return point ? [String(point.latitude), String(point.longitude)] : ['', ''];
}

function readNumber(text: string): number | null {
  if (text.trim() === '') return null;
  const value = Number(text);
  return Number.isFinite(value) ? value : null;
}

export function GpsCoordinateInput({ value, onChange, error }: GpsCoordinateInputProps) {
  const { t } = useTranslation('stations');
  const [fields, setFields] = useState(() => fieldsOf(value));
  const [emitted, setEmitted] = useState(value);
  const [message, setMessage] = useState<string | null>(null);
  const [detecting, setDetecting] = useState(false);

  // A value set from outside (a reset, a loaded station) moves the fields with it.
  if (value !== emitted) {
    setFields(fieldsOf(value));
    setEmitted(value);
  }

  const emit = (next: string) => {
    setEmitted(next);
    onChange(next);
  };

  const edit = (index: 0 | 1, text: string) => {
    const next: [string, string] = index === 0 ? [text, fields[1]] : [fields[0], text];
    setFields(next);
    setMessage(null);
    const latitude = readNumber(next[0]);
    const longitude = readNumber(next[1]);
    if (latitude !== null && longitude !== null) emit(toGpsString(latitude, longitude));
    else if (next[0].trim() === '' && next[1].trim() === '') emit('');
  };

  const detect = () => {
    if (!('geolocation' in navigator)) {
      setMessage(t('gps.unavailable'));
      return;
    }
    setDetecting(true);
    setMessage(null);
    navigator.geolocation.getCurrentPosition(
      (position) => {
        setDetecting(false);
        const latitude = roundCoordinate(position.coords.latitude);
        const longitude = roundCoordinate(position.coords.longitude);
        setFields([String(latitude), String(longitude)]);
        emit(toGpsString(latitude, longitude));
      },
      (failure) => {
        setDetecting(false);
        if (failure.code === failure.PERMISSION_DENIED) setMessage(t('gps.denied'));
        else if (failure.code === failure.TIMEOUT) setMessage(t('gps.timeout'));
        else setMessage(t('gps.unavailable'));
      },
      { enableHighAccuracy: true, timeout: 15_000, maximumAge: 0 },
    );
  };

  const clear = () => {
    setFields(['', '']);
    setMessage(null);
    emit('');
  };

  const point = parseGpsString(value);
  return (
    <div className="space-y-2">
      <div className="flex items-center justify-between gap-2">
        <Label>{t('create.gpsCoordinates')}</Label>
        <Button type="button" variant="outline" size="sm" onClick={detect} disabled={detecting}>
          <Crosshair aria-hidden="true" />
          {detecting ? t('gps.detecting') : t('gps.useMyLocation')}
        </Button>
      </div>
      <div className="grid grid-cols-2 gap-2">
        <div className="space-y-1">
          <Label htmlFor="gps-latitude" className="text-xs text-muted-foreground">
            {t('gps.latitude')}
          </Label>
          <Input
            id="gps-latitude"
            type="number"
            step="0.0001"
            min={-90}
            max={90}
            placeholder="e.g. 4.0511"
            value={fields[0]}
            onChange={(event) => edit(0, event.target.value)}
          />
        </div>
        <div className="space-y-1">
          <Label htmlFor="gps-longitude" className="text-xs text-muted-foreground">
            {t('gps.longitude')}
          </Label>
          <Input
            id="gps-longitude"
            type="number"
            step="0.0001"
            min={-180}
            max={180}
            placeholder="e.g. 9.7679"
            value={fields[1]}
            onChange={(event) => edit(1, event.target.value)}
          />
        </div>
      </div>
      {message && <p className="text-xs text-destructive">{message}</p>}
      {error && <p className="text-xs text-destructive">{error}</p>}
      {point && (
        <div className="flex flex-wrap items-center gap-2 text-sm">
          <MapPin className="size-4 text-muted-foreground" aria-hidden="true" />
          <span data-testid="gps-display">{formatGpsDisplay(point)}</span>
          <a
            href={getGoogleMapsUrl(value.trim())}
            target="_blank"
            rel="noopener noreferrer"
            className="inline-flex items-center gap-1 text-primary hover:underline"
          >
            {t('gps.viewOnMap')}
            <ExternalLink className="size-3" aria-hidden="true" />
          </a>
          <Button
            type="button"
            variant="ghost"
            size="icon"
            className="size-7"
            onClick={clear}
            aria-label={t('gps.clear')}
          >
            <X aria-hidden="true" />
          </Button>
        </div>
      )}
      {point && !isInWestAfrica(point) && (
        <p role="status" className="text-xs text-amber-700 dark:text-amber-300">
          {t('gps.outsideRegionWarning')}
        </p>
      )}
      <p className="text-xs text-muted-foreground">{t('gps.hint')}</p>
    </div>
  );
}
