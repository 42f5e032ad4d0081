import type { ReactNode } from 'react';

export interface DialogSectionProps {
  number: number;
  title: string;
  subtitle?: string;
  children: ReactNode;
}

export function DialogSection({ number, title, subtitle, children }: DialogSectionProps) {
  return (
    <section className="mb-4 rounded-lg border bg-card p-4 last:mb-0">
      <div className="mb-3 flex items-start gap-3">
        <span className="flex size-6 shrink-0 items-center justify-center rounded-md bg-primary text-xs font-semibold text-primary-foreground">
          {number}
        </span>
        <div>
          <h4 className="text-sm font-semibold">{title}</h4>
          {subtitle && <p className="text-xs text-muted-foreground">{subtitle}</p>}
        </div>
      </div>
      <div className="space-y-3">{children}</div>
    </section>
  );
}
