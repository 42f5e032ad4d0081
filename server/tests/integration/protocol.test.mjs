// The procedure protocol at /trpc, access rules and me.get, against the real
// server on each storage backend.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { makeOutsider } from "./fixtures/helpers.mjs";
import { backends, call, mutate, query, runSql, signedIn, startServer } from "./harness.mjs";

for (const backend of backends()) {
  describe(`procedure protocol on ${backend}`, () => {
    let server;
    let owner;
    let pompist;
    before(async () => {
      server = await startServer({ backend });
      owner = await signedIn(server, "proprietor");
      pompist = await signedIn(server, "pompist");
    });
    after(async () => {
      const { code } = await server.stop();
      assert.equal(code, 0, "a SIGTERM ends the server cleanly");
    });

    test("a two-call GET whose input map holds only key 1 answers one element per call in order", async () => {
      const url =
        `${server.origin}/trpc/me.get,notification.list?batch=1&input=` +
        encodeURIComponent(JSON.stringify({ 1: { limit: 5 } }));
      const response = await fetch(url, { headers: { authorization: `Bearer ${owner.token}` } });
      assert.equal(response.status, 200);
      assert.match(response.headers.get("content-type"), /^application\/json/);
      const body = await response.json();
      assert.equal(body.length, 2);
      assert.deepEqual(Object.keys(body[0]), ["result"]);
      assert.deepEqual(Object.keys(body[0].result), ["data"]);
      assert.deepEqual(body[0].result.data.roles, [{ role: "proprietor", stationId: null }]);
      assert.equal(body[0].result.data.isPlatformAdmin, false);
      assert.deepEqual(body[1], { result: { data: { items: [], nextCursor: null } } });
    });

    test("each call of a batch succeeds or fails on its own", async () => {
      const answer = await query(server.origin, ["me.get", "no.such", "organization.get"], {}, pompist.token);
      assert.equal(answer.status, 207);
      assert.ok(answer.body[0].result.data.roles);
      assert.deepEqual(answer.body[1], {
        error: {
          code: -32004,
          message: 'No procedure found on path "no.such"',
          data: { code: "NOT_FOUND", httpStatus: 404, path: "no.such" },
        },
      });
      assert.equal(answer.body[2].error.data.code, "FORBIDDEN");
      assert.equal(answer.body[2].error.code, -32003);
    });

    test("error paths answer a clear error element", async () => {
      const cases = [
        {
          name: "mutation sent as GET",
          send: () => query(server.origin, ["notification.markAllRead"], {}, owner.token),
          status: 405,
          code: "METHOD_NOT_SUPPORTED",
        },
        {
          name: "query sent as POST",
          send: () => mutate(server.origin, ["me.get"], {}, owner.token),
          status: 405,
          code: "METHOD_NOT_SUPPORTED",
        },
        {
          name: "no token",
          send: () => query(server.origin, ["me.get"], {}),
          status: 401,
          code: "UNAUTHORIZED",
        },
        {
          name: "a token that was never issued",
          send: () => query(server.origin, ["me.get"], {}, "not-a-token"),
          status: 401,
          code: "UNAUTHORIZED",
        },
        {
          name: "a field of the wrong type",
          send: () => mutate(server.origin, ["notification.markRead"], { 0: { id: 5 } }, owner.token),
          status: 400,
          code: "BAD_REQUEST",
          message: "id: must be an identifier",
        },
        {
          name: "an input map that is not JSON",
          send: async () => {
            const r = await fetch(`${server.origin}/trpc/me.get?batch=1&input=%7Bnot-json`, {
              headers: { authorization: `Bearer ${owner.token}` },
            });
            return { status: r.status, body: await r.json() };
          },
          status: 400,
          code: "PARSE_ERROR",
        },
        {
          name: "an input map that is not an object",
          send: async () => {
            const r = await fetch(`${server.origin}/trpc/me.get?batch=1&input=%5B1%5D`, {
              headers: { authorization: `Bearer ${owner.token}` },
            });
            return { status: r.status, body: await r.json() };
          },
          status: 400,
          code: "BAD_REQUEST",
        },
        {
          name: "a body over the size limit",
          send: async () => {
            const r = await fetch(`${server.origin}/trpc/notification.markAllRead?batch=1`, {
              method: "POST",
              headers: { "content-type": "application/json", authorization: `Bearer ${owner.token}` },
              body: JSON.stringify({ 0: { padding: "x".repeat(2 * 1024 * 1024) } }),
            });
            return { status: r.status, body: await r.json() };
          },
          status: 413,
          code: "PAYLOAD_TOO_LARGE",
        },
      ];
      for (const c of cases) {
        const answer = await c.send();
        assert.equal(answer.status, c.status, c.name);
        const element = Array.isArray(answer.body) ? answer.body[0] : answer.body;
        assert.equal(element.error.data.code, c.code, c.name);
        assert.equal(typeof element.error.code, "number", c.name);
        assert.equal(typeof element.error.message, "string", c.name);
        if (c.message) assert.equal(element.error.message, c.message, c.name);
      }
      // The server is still serving after all of that.
      assert.equal((await query(server.origin, ["me.get"], {}, owner.token)).status, 200);
    });

    test("a role without the right gets FORBIDDEN and a role with it gets the data", async () => {
      await assert.rejects(call(server.origin, "query", "organization.get", undefined, pompist.token), {
        code: "FORBIDDEN",
      });
      const organization = await call(server.origin, "query", "organization.get", undefined, owner.token);
      assert.equal(organization.slug, "tankora-demo");
    });

    test("me.get reads roles, station binding and the platform flag", async () => {
      const mine = await call(server.origin, "query", "me.get", undefined, pompist.token);
      assert.equal(mine.roles.length, 1);
      assert.equal(mine.roles[0].role, "pompist");
      assert.equal(typeof mine.roles[0].stationId, "string");
      const operator = await signedIn(server, "platform_admin");
      const theirs = await call(server.origin, "query", "me.get", undefined, operator.token);
      assert.deepEqual(theirs.roles, []);
      assert.equal(theirs.isPlatformAdmin, true);
    });

    test("a member of another organization gets nothing of this one", async () => {
      const intruder = await makeOutsider(server, `protocol-${backend}`);
      const intruderToken = intruder.token;
      const now = new Date().toISOString();
      const ownerId = (await call(server.origin, "query", "me.get", undefined, owner.token)).userId;
      runSql(
        server.database,
        `INSERT INTO notification (id, organization_id, user_id, type, title, body, is_read, created_at) SELECT 'notifaaaaaaaaaaaaaaa', organization_id, user_id, 'low_stock', 'Stock bas', 'Cuve 1', 0, '${now}' FROM membership WHERE user_id = '${ownerId}'`,
      );

      const theirOrganization = await call(server.origin, "query", "organization.get", undefined, intruderToken);
      assert.equal(theirOrganization.id, intruder.organizationId);
      const theirNotifications = await call(server.origin, "query", "notification.list", { limit: 50 }, intruderToken);
      assert.deepEqual(theirNotifications.items, []);
      await assert.rejects(
        call(server.origin, "mutation", "notification.markRead", { id: "notifaaaaaaaaaaaaaaa" }, intruderToken),
        { code: "NOT_FOUND" },
      );
      const ownersCount = await call(server.origin, "query", "notification.unreadCount", undefined, owner.token);
      assert.equal(ownersCount.count, 1, "the owner's notification is untouched");
    });
  });
}
