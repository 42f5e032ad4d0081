import { Download, FileText } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from 'sonner';

import { client } from '@/foundation/api/trpc';
import { Button } from '@/foundation/components/ui/button';
import { downloadCSV, downloadPdf } from '@/foundation/downloads/download';

import { exportPeriod } from '../lib/shift-list';

type Format = 'csv' | 'pdf';

/**
 * The 30-day shift report, fetched afresh on every press. It goes through the
 * plain client rather than the query cache: a report is never reused, a PDF
 * has no business staying in memory, and a failure gets this page's own
 * toast instead of the cache's generic one with its retries.
 */
export function ShiftListExport() {
  const { t } = useTranslation('shifts');
  const [running, setRunning] = useState<Format | null>(null);

  const run = async (format: Format) => {
    setRunning(format);
    try {
      const period = exportPeriod(new Date());
      const result = await client.query(
        'report.shiftReport',
        format === 'pdf' ? { ...period, format: 'pdf' } : period,
      );
      if (!result?.data) {
        toast.info(t('exportEmpty'));
        return;
      }
      if (format === 'pdf') await downloadPdf(result.data, result.filename);
      else await downloadCSV(result.data, result.filename);
    } catch (error) {
      toast.error(error instanceof Error && error.message ? error.message : t('exportFailed'));
    } finally {
      setRunning(null);
    }
  };

  return (
    <div className="flex gap-2">
      <Button
        variant="outline"
        data-testid="shift-export-csv"
        disabled={running !== null}
        onClick={() => void run('csv')}
      >
        <Download aria-hidden="true" />
        {running === 'csv' ? t('exporting') : t('export')}
      </Button>
      <Button
        variant="outline"
        data-testid="shift-export-pdf"
        disabled={running !== null}
        onClick={() => void run('pdf')}
      >
        <FileText aria-hidden="true" />
        {running === 'pdf' ? t('exporting') : t('exportPdf')}
      </Button>
    </div>
  );
}
