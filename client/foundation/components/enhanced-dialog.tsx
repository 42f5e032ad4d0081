import { cva } from 'class-variance-authority';
import type { ReactNode } from 'react';

import { cn } from '@/foundation/lib/cn';

import { Dialog, DialogContent, DialogDescription, DialogTitle } from './ui/dialog';

const headerVariants = cva('flex items-start gap-3 border-b px-6 py-5', {
  variants: {
    variant: {
      primary: 'bg-primary/5',
      destructive: 'bg-destructive/5',
      warning: 'bg-warning/10',
    },
  },
});

const iconVariants = cva(
  'flex size-10 shrink-0 items-center justify-center rounded-lg [&_svg]:size-5',
  {
    variants: {
      variant: {
        primary: 'bg-primary/15 text-primary',
        destructive: 'bg-destructive/15 text-destructive',
        warning: 'bg-warning/20 text-amber-700 dark:text-amber-300',
      },
    },
  },
);

export interface EnhancedDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  icon: ReactNode;
  title: string;
  subtitle?: string;
  variant?: 'primary' | 'destructive' | 'warning';
  children: ReactNode;
  className?: string;
}

/** A form dialog: a fixed header, the content scrolling below it. */
export function EnhancedDialog({
  open,
  onOpenChange,
  icon,
  title,
  subtitle,
  variant = 'primary',
  children,
  className,
}: EnhancedDialogProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent
        className={cn(
          'flex max-h-[90vh] flex-col gap-0 overflow-hidden p-0 sm:max-w-3xl',
          className,
        )}
      >
        <div className={headerVariants({ variant })}>
          <div className={iconVariants({ variant })}>{icon}</div>
          <div className="space-y-1 pr-6">
            <DialogTitle>{title}</DialogTitle>
            {subtitle ? (
              <DialogDescription>{subtitle}</DialogDescription>
            ) : (
              <DialogDescription className="sr-only">{title}</DialogDescription>
            )}
          </div>
        </div>
        <div className="flex-1 overflow-y-auto px-6 py-5">{children}</div>
      </DialogContent>
    </Dialog>
  );
}
