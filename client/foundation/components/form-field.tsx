import type { ComponentProps, ReactNode } from 'react';

import { Input } from './ui/input';
import { Label } from './ui/label';

export interface FormFieldProps {
  /** The control's id, which the label points at. */
  id: string;
  label: ReactNode;
  /** Marks the label with a red asterisk. */
  required?: boolean;
  /** A line of help under the control. */
  hint?: ReactNode;
  /** The field's validation message, shown under the control when present. */
  error?: ReactNode;
}

/** A labelled form control with its hint and validation message below it. */
export function FormField({
  id,
  label,
  required,
  hint,
  error,
  children,
}: FormFieldProps & { children: ReactNode }) {
  return (
    <div className="space-y-1">
      <Label htmlFor={id}>
        {label}
        {required && (
          <>
            {' '}
            <span className="text-destructive">*</span>
          </>
        )}
      </Label>
      {children}
      {hint && <p className="text-xs text-muted-foreground">{hint}</p>}
      {error && <p className="text-xs text-destructive">{error}</p>}
    </div>
  );
}

/** A `FormField` around a single input, which takes every other input attribute. */
export function TextField({
  id,
  label,
  required,
  hint,
  error,
  ...input
}: FormFieldProps & Omit<ComponentProps<'input'>, 'id'>) {
  return (
    <FormField id={id} label={label} required={required} hint={hint} error={error}>
      <Input id={id} {...input} />
    </FormField>
  );
}
