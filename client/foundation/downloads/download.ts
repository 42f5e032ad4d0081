import { getPageBridge } from './page-bridge';

/** The result of every report export. */
export interface ReportResult {
  data?: string | null;
  filename: string;
  format?: string;
}

function browserDownload(blob: Blob, filename: string): void {
  const address = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = address;
  link.download = filename;
  link.style.display = 'none';
  document.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
    URL.revokeObjectURL(address);
  }
}

export function decodeBase64(base64: string): Uint8Array {
  let binary: string;
  try {
    binary = atob(base64);
  } catch {
    throw new Error('Invalid PDF data: base64 decode failed');
  }
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
  return bytes;
}

/** Saves CSV text as it is: no byte-order mark, line ends untouched, UTF-8. */
export async function downloadCSV(content: string, filename: string): Promise<void> {
  const bridge = getPageBridge();
  if (bridge) {
    await bridge.invoke('save_file', { filename, content, isBinary: false });
    return;
  }
  browserDownload(new Blob([content], { type: 'text/csv;charset=utf-8;' }), filename);
}

/** Saves a PDF given in standard Base64; the shell decodes it on its side. */
export async function downloadPdf(base64: string, filename: string): Promise<void> {
  const bridge = getPageBridge();
  if (bridge) {
    await bridge.invoke('save_file', { filename, content: base64, isBinary: true });
    return;
  }
  const bytes = decodeBase64(base64);
  browserDownload(new Blob([bytes as BlobPart], { type: 'application/pdf' }), filename);
}

/**
 * Saves a report result by its format. Answers false, saving nothing, when
 * the result holds no data.
 */
export async function saveReportResult(result: ReportResult): Promise<boolean> {
  if (!result.data) return false;
  if (result.format === 'pdf') await downloadPdf(result.data, result.filename);
  else await downloadCSV(result.data, result.filename);
  return true;
}
