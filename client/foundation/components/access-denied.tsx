import { ShieldAlert } from 'lucide-react';

/** The heading is the same fixed text in both languages; pages pass their own message. */
export function AccessDenied({ message }: { message: string }) {
  return (
    <div
      role="alert"
      className="flex flex-col items-center justify-center gap-3 px-4 py-16 text-center"
    >
      <div className="flex size-14 items-center justify-center rounded-full bg-destructive/10 text-destructive">
        <ShieldAlert className="size-7" aria-hidden="true" />
      </div>
      <h2 className="text-lg font-semibold">Access Denied</h2>
      <p className="max-w-md text-sm text-muted-foreground">{message}</p>
    </div>
  );
}
