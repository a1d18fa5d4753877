// The telemetry server against an attacker on loopback: the admin API's credential and
// Host check, browser origins, who gets a device's code and session, bodies and limits
// that one address could step around, and the endpoints only tests may have.
'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const net = require('node:net');
const { startServer, request, connect, emitAcked, initSession, TOKEN } = require('./harness');

describe('the admin API', () => {
  let server;
  // The table below tries more wrong tokens than the sign-in limit allows a minute.
  before(async () => { server = await startServer(['--test-endpoints', '--max-sign-in-failures', '100']); });
  after(() => server.stop());

  test('answers only the admin token, and only to the names it serves', async () => {
    const cases = [
      { name: 'no credential', token: null, status: 401 },
      { name: 'a wrong token', token: 'x'.repeat(TOKEN.length), status: 401 },
      { name: 'a prefix of the token', token: TOKEN.slice(0, -1), status: 401 },
      { name: 'the token in a cookie it never signed', token: null, headers: { cookie: `telemetry_admin=${TOKEN}` },
        status: 401 },
      { name: 'the token', token: TOKEN, status: 200 },
      { name: 'the token under a rebound name', token: TOKEN, headers: { host: 'attacker.example' }, status: 421 },
      { name: 'the token under a rebound name and port', token: TOKEN, headers: { host: 'attacker.example:80' },
        status: 421 },
      { name: 'localhost', token: TOKEN, headers: { host: `localhost:${server.port}` }, status: 200 },
      { name: '[::1]', token: TOKEN, headers: { host: `[::1]:${server.port}` }, status: 200 },
    ];
    for (const route of ['GET /admin/events', 'GET /admin/connections', 'GET /admin/stats', 'POST /admin/force-close',
                         'GET /admin/api/dashboard']) {
      const [method, target] = route.split(' ');
      for (const c of cases) {
        const res = await request(server.port, method, target, { token: c.token, headers: c.headers || {} });
        assert.equal(res.status, c.status, `${route} with ${c.name}: ${res.body}`);
      }
    }
  });

  test('is off when no token is configured', async () => {
    const open = await startServer(['--test-endpoints'], { token: null });
    try {
      for (const route of ['GET /admin/events', 'GET /admin/stats', 'POST /admin/force-close', 'POST /admin/emit',
                           'GET /admin/']) {
        const [method, target] = route.split(' ');
        const res = await request(open.port, method, target, { token: TOKEN });
        assert.equal(res.status, 404, route);
        assert.match(res.body, /no admin token is configured/);
      }
    } finally {
      await open.stop();
    }
  });

  test('refuses a token shorter than 16 characters at start', async () => {
    await assert.rejects(startServer([], { token: 'short' }), /at least 16 characters/);
  });
});

describe('wrong tokens', () => {
  let server;
  before(async () => { server = await startServer(); });
  after(() => server.stop());

  test('past 10 a minute from one address, no token is tried there until the oldest is a minute old', async () => {
    const from = (localAddress) => ({ localAddress, headers: { origin: `http://127.0.0.1:${server.port}` } });
    const signIn = (token, localAddress) => request(server.port, 'POST', '/admin/login', {
      ...from(localAddress), body: `token=${encodeURIComponent(token)}`,
      headers: { ...from(localAddress).headers, 'content-type': 'application/x-www-form-urlencoded' } });
    const bearer = (token, localAddress, target = '/admin/stats') =>
      request(server.port, 'GET', target, { token, localAddress });
    const wrong = 'w'.repeat(TOKEN.length);
    // The sign-in form and the bearer header count together.
    for (let i = 0; i < 10; i++) {
      const res = i % 2 ? await signIn(wrong, '127.0.0.4') : await bearer(wrong, '127.0.0.4');
      assert.equal(res.status, 401, `wrong token ${i + 1}`);
    }
    const refusals = [
      { name: 'the sign-in form, right token', res: await signIn(TOKEN, '127.0.0.4') },
      { name: 'a bearer header, right token', res: await bearer(TOKEN, '127.0.0.4') },
      { name: "the dashboard's page with a bearer header", res: await bearer(TOKEN, '127.0.0.4', '/admin/') },
      { name: 'a wrong token', res: await bearer(wrong, '127.0.0.4') },
    ];
    for (const { name, res } of refusals) {
      assert.equal(res.status, 429, `${name}: ${res.body}`);
      const wait = Number(res.headers['retry-after']);
      assert.ok(Number.isInteger(wait) && wait >= 1 && wait <= 60, `${name}: Retry-After ${res.headers['retry-after']}`);
    }
    assert.match(refusals[0].res.body, /Too many wrong tokens; try again in \d+ s/);
    // Other addresses, and requests that try no token, are not held up.
    assert.equal((await bearer(TOKEN, '127.0.0.5')).status, 200);
    assert.equal((await signIn(TOKEN, '127.0.0.5')).status, 303);
    assert.equal((await request(server.port, 'GET', '/admin/', { localAddress: '127.0.0.4' })).status, 200);
  });
});

describe('WebSocket origins', () => {
  let server;
  before(async () => { server = await startServer(['--allow-origin', 'https://play.example']); });
  after(() => server.stop());

  test('a browser page of another origin is refused; the native client and the configured origin are not', async () => {
    await assert.rejects(connect(server, { extraHeaders: { origin: 'http://attacker.example' } }));
    await assert.rejects(connect(server, { extraHeaders: { origin: 'null' } }));
    for (const headers of [undefined, { origin: 'https://play.example' }]) {
      const socket = await connect(server, { extraHeaders: headers });
      socket.close();
    }
  });

  test('a handshake under a rebound Host name is refused', async () => {
    await assert.rejects(connect(server, { extraHeaders: { host: 'attacker.example' } }));
  });
});

describe('devices and sessions', () => {
  let server;
  before(async () => { server = await startServer(); });
  after(() => server.stop());

  test("a device's code goes only to a connection that presents it", async () => {
    const a = await connect(server, { query: { code: '-1' } });
    const codeA = await initSession(a, 'device-A');
    const b = await connect(server, { query: { code: '-1' } });
    const codeB = await initSession(b, 'device-B');
    assert.ok(codeA >= 1 && codeB >= 1 && codeA < 2 ** 31 && codeB < 2 ** 31);
    assert.ok(Math.abs(codeA - codeB) > 1, `codes ${codeA} and ${codeB} look handed out in sequence`);

    const cases = [
      { name: "another connection claiming A's device id", query: { code: '-1' }, device: 'device-A', same: false },
      { name: "A's code with B's device id", query: { code: String(codeA) }, device: 'device-B', same: false },
      { name: "A's code in a malformed query", query: { code: `${codeA}x` }, device: 'device-A', same: false },
      { name: "A's code with A's device id", query: { code: String(codeA) }, device: 'device-A', same: true },
    ];
    for (const c of cases) {
      const s = await connect(server, { query: c.query });
      const code = await initSession(s, c.device);
      assert.equal(code === codeA, c.same, c.name);
      s.close();
    }
    a.close();
    b.close();
  });

  test('a session goes on only from an earlier connection of the same device', async () => {
    const a = await connect(server, { query: { code: '-1' } });
    const codeA = await initSession(a, 'device-S');
    const sidA = a.id;
    const again = await connect(server, { query: { code: '-1', session: sidA } });  // the game's reconnect
    assert.equal(await initSession(again, 'device-S'), codeA, 'a reconnect keeps the device');
    const thief = await connect(server, { query: { code: '-1', session: sidA } });
    assert.notEqual(await initSession(thief, 'device-T'), codeA);
    await emitAcked(thief, 'cs_level_log', { level: 1 });

    const connections = await server.json('GET', '/admin/connections');
    const bySocket = Object.fromEntries(connections.map((c) => [c.socketId, c]));
    assert.equal(bySocket[again.id].session, bySocket[sidA].session);
    assert.equal(bySocket[again.id].device, codeA);
    assert.notEqual(bySocket[thief.id].session, bySocket[sidA].session);
    assert.notEqual(bySocket[thief.id].device, codeA);
    for (const s of [a, again, thief]) s.close();
  });

  test("an event is stored as the sender's, whatever ids its payload names", async () => {
    const victim = await connect(server);
    const victimCode = await initSession(victim, 'device-V');
    const attacker = await connect(server);
    const attackerCode = await initSession(attacker, 'device-X');
    const answer = await emitAcked(attacker, 'cs_inapp_log', { sessionId: victim.id, deviceId: 'device-V',
                                                               code: victimCode, productId: 'coins' });
    assert.equal(answer.status, 0);
    const [stored] = await server.json('GET', '/admin/events?event=cs_inapp_log');
    assert.equal(stored.socketId, attacker.id);
    assert.equal(stored.device, attackerCode);
    victim.close();
    attacker.close();
  });
});

describe('bounds', () => {
  let server;
  before(async () => {
    server = await startServer(['--test-endpoints', '--max-body-bytes', '100000', '--max-sockets-per-address', '20',
                                '--header-timeout', '400', '--request-timeout', '2000',
                                '--max-rows-per-connection', '5']);
  });
  after(() => server.stop());

  test('an admin body streamed without end is cut at the limit and the server goes on', async () => {
    const socket = net.connect(server.port, '127.0.0.1');
    await new Promise((resolve) => socket.once('connect', resolve));
    socket.write(`POST /admin/emit HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer ${TOKEN}\r\n` +
                 'Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n');
    let answer = '';
    socket.on('data', (d) => { answer += d; });
    const closed = new Promise((resolve) => socket.once('close', resolve));
    socket.on('error', () => {});
    const chunk = Buffer.alloc(1 << 16, 'a');
    let sent = 0;
    let open = true;
    socket.once('close', () => { open = false; });
    while (open && sent < 64 * 2 ** 20) {  // far past the limit: the server stops it long before
      const ok = socket.write(`${chunk.length.toString(16)}\r\n`) && socket.write(chunk) && socket.write('\r\n');
      sent += chunk.length;
      if (!ok) await new Promise((resolve) => { socket.once('drain', resolve); socket.once('close', resolve); });
    }
    await closed;
    assert.ok(sent < 64 * 2 ** 20, `the server read ${sent} bytes of a body over its limit`);
    assert.match(answer, /^HTTP\/1\.1 413/);
    assert.equal((await server.request('GET', '/admin/stats')).status, 200);
  });

  test('event names are bounded: a long or odd name is refused and counts for nothing', async () => {
    const s = await connect(server);
    const cases = [
      { name: 'x'.repeat(900 * 1024), error: /event name of 921600 bytes is over the limit of 64/ },
      { name: 'é'.repeat(33), error: /event name of 66 bytes is over the limit of 64/ },
      { name: 'cs with space', error: /printable ASCII/ },
      { name: 'cs_\u0000', error: /printable ASCII/ },
      { name: 'cs_named_in_the_limit', error: null },
    ];
    for (const c of cases) {
      const answer = await emitAcked(s, c.name, { level: 1 });
      if (c.error) assert.match(answer.error || '', c.error, c.name.slice(0, 20));
      else assert.equal(answer.status, 0);
    }
    const { counts } = await server.json('GET', '/admin/stats');
    assert.ok(Object.keys(counts).every((name) => name.length <= 64), Object.keys(counts).join());
    assert.equal(counts.cs_named_in_the_limit, 1);
    s.close();
  });

  test('a handshake query over the limit is refused and not stored', async () => {
    await assert.rejects(connect(server, { query: { junk: 'q'.repeat(14 * 1024) } }));
    const s = await connect(server, { query: { version: '2.5.0' } });
    s.close();
    const connections = await server.json('GET', '/admin/connections');
    assert.ok(connections.every((c) => !c.query.junk));
  });

  test('an address opens new connections at a bounded rate, whether or not it sends anything', async () => {
    const slow = await startServer(['--max-handshakes-per-second', '2']);  // twenty at once, then two a second
    try {
      let opened = 0, refused = 0;
      for (let i = 0; i < 25; i++) {
        try {
          (await connect(slow, { query: { junk: 'q'.repeat(1500) } })).close();
          opened++;
        } catch {
          refused++;
        }
      }
      assert.ok(opened >= 20 && opened <= 22 && refused >= 3, `${opened} opened, ${refused} refused`);
      assert.equal((await slow.json('GET', '/admin/connections')).length, opened);
    } finally {
      await slow.stop();
    }
  });

  test('a connection stores at most its limit of events', async () => {
    const s = await connect(server);
    const answers = [];
    for (let i = 0; i < 7; i++) answers.push(await emitAcked(s, 'cs_row', { i }));
    assert.deepEqual(answers.map((a) => a.status), [0, 0, 0, 0, 0, 1, 1]);
    assert.match(answers[6].error, /limit of 5 events/);
    s.close();
  });

  test('GET /admin/connections is streamed and paged like the events', async () => {
    const sockets = [];
    for (let i = 0; i < 4; i++) sockets.push(await connect(server, { query: { n: String(i) } }));
    const all = await server.json('GET', '/admin/connections');
    const res = await server.request('GET', `/admin/connections?since=${all[0].id}&limit=2`);
    assert.equal(res.headers['transfer-encoding'], 'chunked');
    const page = JSON.parse(res.body);
    assert.deepEqual(page.map((c) => c.id), all.slice(1, 3).map((c) => c.id));
    assert.equal((await server.request('GET', '/admin/connections?limit=x')).status, 400);
    for (const s of sockets) s.close();
  });

  test('half-sent requests from one address neither starve others nor stay open', async () => {
    // The attacker's address is 127.0.0.2: its sockets count apart from the test's own.
    const held = [];
    let closedEarly = 0;
    for (let i = 0; i < 60; i++) {
      const s = net.connect({ port: server.port, host: '127.0.0.1', localAddress: '127.0.0.2' });
      s.on('error', () => {});
      s.resume();  // read, to see the server's answer and close
      s.on('connect', () => s.write('GET /admin/stats HTTP/1.1\r\nHost: 127.0.0.1\r\n'));  // never finished
      const closed = new Promise((resolve) => s.once('close', resolve));
      held.push(closed);
      closed.then(() => { closedEarly++; });
    }
    await new Promise((resolve) => setTimeout(resolve, 150));
    assert.ok(closedEarly >= 40, `only ${closedEarly} of 60 sockets over the cap of 20 were closed`);
    assert.equal((await server.request('GET', '/admin/stats')).status, 200);
    (await connect(server)).close();
    await Promise.all(held);  // the header timeout closes the rest
  });
});

describe('the endpoints only tests need', () => {
  test('exist only with --test-endpoints', async () => {
    for (const [flags, status] of [[[], 404], [['--test-endpoints'], 200]]) {
      const server = await startServer(flags);
      try {
        for (const [target, body] of [['/admin/emit', { event: 'sc_remote_config', payload: {} }],
                                      ['/admin/raw', { data: '["x"]' }], ['/admin/drop', {}]]) {
          const res = await server.request('POST', target, { body: JSON.stringify(body) });
          assert.equal(res.status, status, `${target} with ${flags.join(' ') || 'no flags'}`);
        }
        assert.equal((await server.request('POST', '/admin/force-close')).status, 200);
      } finally {
        await server.stop();
      }
    }
  });
});
