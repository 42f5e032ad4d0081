import { useQuery } from '@tanstack/react-query';
import { ChevronRight, Fuel, MapPin, Phone, Plus, Search, X } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate, useSearchParams } from 'react-router';

import { AccessDenied } from '@/foundation/components/access-denied';
import { EmptyState } from '@/foundation/components/empty-state';
import { PageHeader } from '@/foundation/components/page-header';
import { StatCard } from '@/foundation/components/stat-card';
import { Button } from '@/foundation/components/ui/button';
import { Card } from '@/foundation/components/ui/card';
import { Input } from '@/foundation/components/ui/input';
import { Skeleton } from '@/foundation/components/ui/skeleton';
import { usePagination } from '@/foundation/components/use-pagination';
import { routes } from '@/foundation/config/routes';
import { useUserRole } from '@/foundation/role/use-user-role';

import { STATION_PAGE_SIZE, stationListQuery } from './api/station-api';
import { StationCreateForm } from './components/station-create-form';
import { StatusBadge } from './components/status-badge';
import { filterStations, pageRange } from './lib/station-list';

export default function StationsPage() {
  const { t } = useTranslation(['stations', 'common']);
  const role = useUserRole();
  const navigate = useNavigate();
  const [searchParams] = useSearchParams();
  const [creating, setCreating] = useState(() => searchParams.get('action') === 'new');
  const [search, setSearch] = useState('');
  const { offset, onPageChange } = usePagination(STATION_PAGE_SIZE);
  const list = useQuery({
    ...stationListQuery(offset),
    enabled: !role.isLoading && role.canViewStations,
  });

  if (!role.isLoading && !role.canViewStations) {
    return (
      <AccessDenied message="You don't have permission to view stations. Contact your administrator." />
    );
  }

  if (creating) return <StationCreateForm onClose={() => setCreating(false)} />;

  const items = list.data?.items ?? [];
  const total = list.data?.total ?? 0;
  const shown = filterStations(items, search);
  const active = items.filter((station) => station.isActive).length;
  const inactive = items.length - active;
  const range = pageRange(offset, STATION_PAGE_SIZE, total);
  const addButton = role.canManageSettings && (
    <Button onClick={() => setCreating(true)}>
      <Plus aria-hidden="true" />
      {t('addStation')}
    </Button>
  );

  return (
    <div>
      <PageHeader
        title={t('title')}
        description={t('stationCount', { count: total })}
        action={addButton}
      />
      {total > 0 && (
        <div className="mb-6 grid gap-4 sm:grid-cols-3">
          <StatCard title={t('filter.total')} value={total} />
          <StatCard title={t('common:status.active')} value={active} variant="green" />
          {inactive > 0 && (
            <StatCard title={t('common:status.inactive')} value={inactive} variant="orange" />
          )}
        </div>
      )}
      {items.length > 0 && (
        <div className="mb-4 flex items-center gap-3">
          <div className="relative max-w-sm flex-1">
            <Search
              className="absolute top-1/2 left-3 size-4 -translate-y-1/2 text-muted-foreground"
              aria-hidden="true"
            />
            <Input
              className="pl-9"
              placeholder={t('searchPlaceholder')}
              aria-label={t('searchPlaceholder')}
              value={search}
              onChange={(event) => setSearch(event.target.value)}
            />
            {search && (
              <button
                type="button"
                className="absolute top-1/2 right-2 -translate-y-1/2 text-muted-foreground"
                aria-label={t('clearSearch')}
                onClick={() => setSearch('')}
              >
                <X className="size-4" aria-hidden="true" />
              </button>
            )}
          </div>
          {search && (
            <span className="text-sm text-muted-foreground" data-testid="search-count">
              {shown.length}
              {shown.length === 1 ? ' result' : ' results'}
            </span>
          )}
        </div>
      )}
      {list.isLoading ? (
        <div className="grid gap-4 md:grid-cols-2 lg:grid-cols-3">
          {Array.from({ length: 6 }, (_, index) => (
            <Skeleton key={index} className="h-36" />
          ))}
        </div>
      ) : shown.length === 0 ? (
        <Card>
          {search ? (
            <EmptyState icon={<Fuel />} title={t('empty.noResults')} description={t('noResults')} />
          ) : (
            <EmptyState
              icon={<Fuel />}
              title={t('empty.title')}
              description={t('empty.description')}
              action={addButton}
            />
          )}
        </Card>
      ) : (
        <div className="grid gap-4 md:grid-cols-2 lg:grid-cols-3">
          {shown.map((station) => (
            <Card
              key={station.id}
              role="link"
              tabIndex={0}
              data-testid="station-card"
              className="cursor-pointer space-y-2 p-5 transition-colors hover:bg-accent/40"
              onClick={() => navigate(routes.dashboard.station(station.id))}
              onKeyDown={(event) => {
                if (event.key === 'Enter') navigate(routes.dashboard.station(station.id));
              }}
            >
              <div className="flex items-start justify-between gap-2">
                <h3 className="font-semibold">{station.name}</h3>
                <StatusBadge active={station.isActive} />
              </div>
              <p className="flex items-center gap-2 text-sm text-muted-foreground">
                <MapPin className="size-4" aria-hidden="true" />
                {station.location}
              </p>
              {station.phone && (
                <p className="flex items-center gap-2 text-sm text-muted-foreground">
                  <Phone className="size-4" aria-hidden="true" />
                  {station.phone}
                </p>
              )}
              <p className="flex items-center gap-1 text-sm font-medium text-primary">
                {t('viewDetails')}
                <ChevronRight className="size-4" aria-hidden="true" />
              </p>
            </Card>
          ))}
        </div>
      )}
      {total > STATION_PAGE_SIZE && (
        <div className="mt-6 flex items-center justify-between text-sm">
          <span>
            {range.first}–{range.last} of {total}
          </span>
          <div className="flex gap-2">
            <Button
              variant="outline"
              size="sm"
              disabled={offset === 0}
              onClick={() => onPageChange(Math.max(0, offset - STATION_PAGE_SIZE))}
            >
              {t('common:actions.previous')}
            </Button>
            <Button
              variant="outline"
              size="sm"
              disabled={offset + STATION_PAGE_SIZE >= total}
              onClick={() => onPageChange(offset + STATION_PAGE_SIZE)}
            >
              {t('common:actions.next')}
            </Button>
          </div>
        </div>
      )}
    </div>
  );
}
