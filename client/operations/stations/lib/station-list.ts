export interface Searchable {
  name: string;
  location: string;
  phone?: string | null;
}

/** Filters the page already loaded; the search never reaches other pages. */
export function filterStations<T extends Searchable>(items: T[], search: string): T[] {
  const needle = search.trim().toLowerCase();
  if (!needle) return items;
  return items.filter((item) =>
    [item.name, item.location, item.phone ?? ''].some((text) =>
      text.toLowerCase().includes(needle),
    ),
  );
}

export function pageRange(offset: number, pageSize: number, total: number) {
  return { first: offset + 1, last: Math.min(offset + pageSize, total) };
}
