// Sign-up to me.get through the identity API, as the pages' library does it.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { backends, browser, call, startServer } from "./harness.mjs";

for (const backend of backends()) {
  describe(`identity on ${backend}`, () => {
    let server;
    before(async () => {
      server = await startServer({ backend, seed: false });
    });
    after(async () => {
      await server.stop();
    });

    test("sign-up, e-mail code from the outbox, session, token, me.get", async () => {
      const visitor = new browser(server.origin);
      assert.deepEqual((await visitor.auth("GET", "/auth/v1/client")).body, { session: null });
      const email = "nouvelle.gerante@example.com";
      const started = await visitor.auth("POST", "/auth/v1/sign-ups", {
        emailAddress: email,
        password: "Un-mot-de-passe-solide",
        firstName: "Adjoa",
        lastName: "Mensah",
      });
      assert.equal(started.status, 200);
      assert.equal(started.body.status, "missing_requirements");
      const prepared = await visitor.auth("POST", `/auth/v1/sign-ups/${started.body.id}/prepare-verification`, {
        strategy: "email_code",
      });
      assert.equal(prepared.status, 200);
      const mail = server.lastMail(email);
      const code = mail.match(/\b(\d{6})\b/)[1];
      assert.ok(!server.log().includes(code), "the code never reaches the log");

      const wrong = await visitor.auth("POST", `/auth/v1/sign-ups/${started.body.id}/attempt-verification`, {
        code: code === "000000" ? "111111" : "000000",
      });
      assert.equal(wrong.status, 422);
      const verified = await visitor.auth("POST", `/auth/v1/sign-ups/${started.body.id}/attempt-verification`, { code });
      assert.equal(verified.body.status, "complete");
      assert.ok(visitor.cookie.startsWith("tankora_session="));

      const state = await visitor.auth("GET", "/auth/v1/client");
      assert.equal(state.body.session.user.email, email);
      assert.equal(state.body.session.user.fullName, "Adjoa Mensah");

      const token = await visitor.token();
      const me = await call(server.origin, "query", "me.get", undefined, token);
      assert.deepEqual(me.roles, []);
      assert.equal(me.isPlatformAdmin, false);
      assert.equal(me.userId, state.body.session.user.id);

      await visitor.auth("POST", "/auth/v1/sign-out", {});
      assert.deepEqual((await visitor.auth("GET", "/auth/v1/client")).body, { session: null });
      assert.equal(await visitor.token(), null);
    });

    test("a cross-site POST is refused", async () => {
      const response = await fetch(`${server.origin}/auth/v1/sign-ins`, {
        method: "POST",
        headers: { "content-type": "application/json", origin: "https://evil.example" },
        body: JSON.stringify({ identifier: "a@b.c", password: "whatever1" }),
      });
      assert.equal(response.status, 403);
    });
  });
}
