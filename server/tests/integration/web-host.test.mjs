// The web host of the pages: client routes, caching, compression, headers.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { startServer } from "./harness.mjs";

describe("web host", () => {
  let server;
  before(async () => {
    server = await startServer({ seed: false });
  });
  after(async () => {
    await server.stop();
  });

  test("client routes answer the page, assets are cached for good, HTML never", async () => {
    const index = await fetch(`${server.origin}/`);
    const indexText = await index.text();
    assert.equal(index.status, 200);
    assert.match(index.headers.get("cache-control"), /no-cache/);
    const deep = await fetch(`${server.origin}/dashboard/shifts/abc123`);
    assert.equal(deep.status, 200);
    assert.equal(await deep.text(), indexText);

    const asset = await fetch(`${server.origin}/assets/app-3f9a1c.js`);
    assert.equal(asset.status, 200);
    assert.match(asset.headers.get("content-type"), /javascript/);
    assert.match(asset.headers.get("cache-control"), /max-age=31536000/);
    assert.match(asset.headers.get("cache-control"), /immutable/);

    assert.equal((await fetch(`${server.origin}/assets/missing-000.js`)).status, 404);
    assert.equal((await fetch(`${server.origin}/robots.txt`)).status, 200);
  });

  test("HEAD / is answered without a body, and the security headers are set", async () => {
    const head = await fetch(`${server.origin}/`, { method: "HEAD" });
    assert.equal(head.status, 200);
    assert.equal((await head.arrayBuffer()).byteLength, 0);
    assert.equal(head.headers.get("x-content-type-options"), "nosniff");
    assert.ok(head.headers.get("referrer-policy"));
    const page = await fetch(`${server.origin}/`);
    const policy = page.headers.get("content-security-policy");
    assert.match(policy, /default-src 'self'/);
    // The inline theme script of the page is allowed by its hash, nothing else inline.
    assert.match(policy, /script-src 'self' 'sha256-[A-Za-z0-9+/=]+'/);
    assert.doesNotMatch(policy, /unsafe-eval/);
  });

  test("text is served compressed when the browser accepts it, with validators", async () => {
    const brotli = await fetch(`${server.origin}/assets/app-3f9a1c.js`, { headers: { "accept-encoding": "br" } });
    assert.equal(brotli.headers.get("content-encoding"), "br");
    assert.match(brotli.headers.get("vary"), /accept-encoding/i);
    const gzip = await fetch(`${server.origin}/assets/app-3f9a1c.js`, { headers: { "accept-encoding": "gzip" } });
    assert.equal(gzip.headers.get("content-encoding"), "gzip");
    const etag = gzip.headers.get("etag");
    assert.ok(etag);
    const again = await fetch(`${server.origin}/assets/app-3f9a1c.js`, {
      headers: { "accept-encoding": "gzip", "if-none-match": etag },
    });
    assert.equal(again.status, 304);
  });

  test("paths that climb out of the page folder are refused", async () => {
    for (const attempt of ["/../harness.mjs", "/assets/../../harness.mjs", "/%2e%2e/harness.mjs", "/assets/%2e%2e%2f%2e%2e%2fharness.mjs"]) {
      const response = await fetch(`${server.origin}${attempt}`);
      const text = await response.text();
      assert.ok(!text.includes("startServer"), attempt);
    }
  });
});
