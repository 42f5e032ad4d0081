import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { decodeBase64, downloadCSV, downloadPdf, saveReportResult } from './download';

interface Saved {
  href: string;
  download: string;
  blob: Blob;
}

/** Captures what a browser download would hand over: the blob and the link. */
function captureDownloads() {
  const saved: Saved[] = [];
  const blobs = new Map<string, Blob>();
  let next = 0;
  // jsdom has no object addresses; these stand in for the browser's own.
  URL.createObjectURL = (blob: Blob) => {
    const address = `blob:test/${next++}`;
    blobs.set(address, blob);
    return address;
  };
  const revoke = vi.fn();
  URL.revokeObjectURL = revoke;
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (
    this: HTMLAnchorElement,
  ) {
    saved.push({ href: this.href, download: this.download, blob: blobs.get(this.href)! });
  });
  return { saved, revoke };
}

// jsdom's Blob has no arrayBuffer(); its FileReader reads the same bytes.
const bytesOf = (blob: Blob) =>
  new Promise<number[]>((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(Array.from(new Uint8Array(reader.result as ArrayBuffer)));
    reader.onerror = () => reject(reader.error);
    reader.readAsArrayBuffer(blob);
  });

afterEach(() => {
  vi.restoreAllMocks();
  delete window.pageBridge;
});

describe('browser downloads', () => {
  beforeEach(() => {
    delete window.pageBridge;
  });

  it('saves CSV text byte for byte, without a byte-order mark', async () => {
    const { saved, revoke } = captureDownloads();
    const csv = 'Station;Montant\r\nDakar Plateau;1 250\n"Thiès, Route";-3\nÉcart;é\n';
    await downloadCSV(csv, 'shifts-2026-03-10.csv');

    expect(saved).toHaveLength(1);
    expect(saved[0]!.download).toBe('shifts-2026-03-10.csv');
    expect(saved[0]!.blob.type).toBe('text/csv;charset=utf-8;');
    expect(await bytesOf(saved[0]!.blob)).toEqual(Array.from(new TextEncoder().encode(csv)));
    expect(revoke).toHaveBeenCalledWith(saved[0]!.href);
    expect(document.querySelector('a[download]')).toBeNull();
  });

  it('decodes a Base64 PDF into its bytes', async () => {
    const { saved } = captureDownloads();
    const bytes = new Uint8Array([0x25, 0x50, 0x44, 0x46, 0x2d, 0x00, 0xff, 0x80, 0x0a]);
    const base64 = btoa(String.fromCharCode(...bytes));
    await downloadPdf(base64, 'report.pdf');
    expect(saved[0]!.blob.type).toBe('application/pdf');
    expect(await bytesOf(saved[0]!.blob)).toEqual(Array.from(bytes));
  });

  it('refuses undecodable PDF data', async () => {
    const { saved } = captureDownloads();
    await expect(downloadPdf('not base64!!', 'x.pdf')).rejects.toThrow(
      'Invalid PDF data: base64 decode failed',
    );
    expect(saved).toHaveLength(0);
    expect(() => decodeBase64('@@')).toThrow('Invalid PDF data: base64 decode failed');
  });
});

describe('shell downloads', () => {
  it('hands CSV and PDF to save_file unchanged', async () => {
    const { saved } = captureDownloads();
    const invoke = vi.fn(async () => null);
    window.pageBridge = { invoke };
    await downloadCSV('a,b\r\n1,2', 'a.csv');
    await downloadPdf('JVBERi0=', 'b.pdf');
    expect(invoke.mock.calls).toEqual([
      ['save_file', { filename: 'a.csv', content: 'a,b\r\n1,2', isBinary: false }],
      ['save_file', { filename: 'b.pdf', content: 'JVBERi0=', isBinary: true }],
    ]);
    expect(saved).toHaveLength(0);
  });

  it('rejects with the command error text', async () => {
    window.pageBridge = { invoke: () => Promise.reject('Failed to write file: denied') };
    await expect(downloadCSV('x', 'x.csv')).rejects.toBe('Failed to write file: denied');
  });
});

describe('report results', () => {
  it('saves nothing for empty data and picks the function by format', async () => {
    const invoke = vi.fn(async () => null);
    window.pageBridge = { invoke };
    expect(await saveReportResult({ data: '', filename: 'x.csv' })).toBe(false);
    expect(await saveReportResult({ filename: 'x.csv' })).toBe(false);
    expect(invoke).not.toHaveBeenCalled();
    expect(await saveReportResult({ data: 'JVBE', filename: 'r.pdf', format: 'pdf' })).toBe(true);
    expect(await saveReportResult({ data: 'a', filename: 'r.csv', format: 'xlsx' })).toBe(true);
    expect(invoke.mock.calls.map((call) => (call as unknown[])[1])).toEqual([
      { filename: 'r.pdf', content: 'JVBE', isBinary: true },
      { filename: 'r.csv', content: 'a', isBinary: false },
    ]);
  });
});
