import { useMutation, useQueryClient } from '@tanstack/react-query';
import { Pencil } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from 'sonner';

import { procedureMutation } from '@/foundation/api/trpc';
import { DialogSection } from '@/foundation/components/dialog-section';
import { EnhancedDialog } from '@/foundation/components/enhanced-dialog';
import { FormField, TextField } from '@/foundation/components/form-field';
import { Button } from '@/foundation/components/ui/button';

import type { Shift } from '../api/shift-api';
import { correctionInitialValues, correctionPayload, nozzleLabel } from '../lib/shift-detail';

/**
 * Mounted only while open, so each opening starts from the shift's own
 * indices and a closed dialog keeps nothing of what was typed.
 */
export function CorrectionDialog({ shift, onClose }: { shift: Shift; onClose: () => void }) {
  const { t } = useTranslation(['shifts', 'common']);
  const queryClient = useQueryClient();
  const [values, setValues] = useState(() => correctionInitialValues(shift.nozzleReadings));
  const [reason, setReason] = useState('');
  const correct = useMutation(
    procedureMutation('shift.correct', {
      onSuccess: () => {
        // The shift, the lists, the stock and the discrepancies all move with a correction.
        void queryClient.invalidateQueries();
        toast.success('Shift corrected successfully');
        onClose();
      },
      onError: (error) => toast.error(error.message),
    }),
  );
  const submit = () => {
    if (correct.isPending || reason === '') return;
    correct.mutate(correctionPayload(shift.id, shift.nozzleReadings, values, reason));
  };
  return (
    <EnhancedDialog
      open
      onOpenChange={(open) => !open && !correct.isPending && onClose()}
      icon={<Pencil />}
      title={t('correctDialog.title')}
      variant="warning"
      className="sm:max-w-lg"
    >
      <form
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          submit();
        }}
      >
        <DialogSection
          number={1}
          title={t('correctDialog.title')}
          subtitle={t('correctDialog.sectionSubtitle')}
        >
          {shift.nozzleReadings.map((reading, index) => (
            <TextField
              key={reading.id}
              id={`corrected-end-${index}`}
              label={t('correctDialog.correctedEndIndexFor', {
                nozzle: nozzleLabel(reading, index),
              })}
              type="number"
              inputMode="numeric"
              step="any"
              value={values[index] ?? ''}
              onChange={(event) =>
                setValues(values.map((value, i) => (i === index ? event.target.value : value)))
              }
            />
          ))}
          <FormField id="correction-reason" label={t('correctDialog.reason')}>
            <textarea
              id="correction-reason"
              rows={3}
              className="flex w-full rounded-md border border-input bg-transparent px-3 py-2 text-sm shadow-sm placeholder:text-muted-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
              placeholder={t('correctDialog.reasonPlaceholder')}
              value={reason}
              onChange={(event) => setReason(event.target.value)}
            />
          </FormField>
        </DialogSection>
        <div className="mt-4 flex justify-end gap-2">
          <Button type="button" variant="outline" onClick={onClose} disabled={correct.isPending}>
            {t('common:actions.cancel')}
          </Button>
          <Button type="submit" disabled={correct.isPending || reason === ''}>
            {correct.isPending
              ? t('correctDialog.correcting')
              : t('correctDialog.submitCorrection')}
          </Button>
        </div>
      </form>
    </EnhancedDialog>
  );
}
