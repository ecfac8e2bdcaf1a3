'use strict';
// The server's rules and its security, against a running server: QUILL_SERVER_URLS names two
// Parse Server processes on one database (scripts/server.sh --processes 2), one a line.
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { badCopy, mergeCopies, emptyCopy } = require('../lib/progress');

const urls = (process.env.QUILL_SERVER_URLS || '').split(/\s+/).filter(Boolean);
const [first, second] = [urls[0], urls[1] || urls[0]];
const run = crypto.randomBytes(3).toString('hex');

async function call(base, method, path, body, token, headers = {}) {
  const res = await fetch(base + path, {
    method,
    headers: {
      'X-Parse-Application-Id': 'quillmoor',
      'Content-Type': 'application/json',
      ...(token ? { 'X-Parse-Session-Token': token } : {}),
      ...headers,
    },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(10000),
  });
  return { status: res.status, body: await res.json().catch(() => ({})) };
}

const fn = (base, name, params, token, headers) =>
  call(base, 'POST', `/functions/${name}`, params, token, headers);

async function signUp(name) {
  const r = await call(first, 'POST', '/users', { username: `${name}${run}`, password: 'pw-' + run });
  assert.equal(r.status, 201, JSON.stringify(r.body));
  return { id: r.body.objectId, token: r.body.sessionToken, name: `${name}${run}` };
}

function copyWith(stage, level, stars, wpm) {
  const c = emptyCopy();
  c.powerups = '1,15.00,1;5,10.00,2,2,0';
  const parts = c.levels.split(':').map(p => p.split(';'));
  parts[stage][level] = `${stars},1,${wpm.toFixed(2)}`;
  c.levels = parts.map(p => p.join(';')).join(':');
  c.stars = String(stars);
  return c;
}

async function befriend(a, b) {
  assert.equal((await fn(first, 'askFriend', { name: b.name }, a.token)).body.result.asked, true);
  const asked = await fn(second, 'friendRequests', {}, b.token);
  assert.deepEqual(asked.body.result.ids, [a.id]);
  assert.equal((await fn(second, 'acceptFriends', { ids: a.id }, b.token)).status, 200);
}

test('the checked rules refuse impossible copies and keep the better of each field', () => {
  const good = copyWith(0, 0, 3, 40);
  assert.equal(badCopy(good), null);
  const cases = [
    ['stars above the game', { ...good, stars: '999' }],
    ['a level with four stars', copyWith(0, 0, 4, 40)],
    ['a WPM above the ceiling', copyWith(0, 1, 1, 5000)],
    ['a stage too many', { ...good, stages: good.stages + ';0,0,0.00,12' }],
    ['a word for a number', { ...good, powerups: '1,fast,1' }],
    ['more spent than bought', { ...good, powerups: '5,10.00,0,1,3' }],
    ['a renew time above the start', { ...good, powerups: '2,99.00,1' }],
    ['no levels', { ...good, levels: undefined }],
  ];
  for (const [what, copy] of cases) assert.notEqual(badCopy(copy), null, what);
  const merged = mergeCopies(copyWith(0, 0, 1, 55), copyWith(0, 0, 3, 40));
  assert.equal(merged.levels.split(':')[0].split(';')[0], '3,1,55.00');
  assert.equal(merged.stars, '3');
  assert.equal(merged.stages.split(';')[0].split(',')[0], '3');
});

test('two players befriend, ask for and send a life, use it once, and see each other', async () => {
  const a = await signUp('ann');
  const b = await signUp('bob');
  await befriend(a, b);
  assert.deepEqual((await fn(first, 'friends', {}, a.token)).body.result.names, [b.name]);

  assert.equal((await fn(first, 'askLives', { ids: b.id }, a.token)).status, 200);
  assert.deepEqual((await fn(second, 'lifeRequests', {}, b.token)).body.result.ids, [a.id]);
  assert.equal((await fn(second, 'acceptLives', { ids: a.id }, b.token)).status, 200);
  // Accepting again (a retry whose answer was lost) makes no second life.
  assert.equal((await fn(first, 'acceptLives', { ids: a.id }, b.token)).status, 200);
  assert.deepEqual((await fn(first, 'lives', {}, a.token)).body.result.ids, [b.id]);
  assert.equal((await fn(first, 'useLives', { ids: b.id }, a.token)).status, 200);
  assert.equal((await fn(first, 'useLives', { ids: b.id }, a.token)).status, 200);
  assert.equal((await fn(first, 'forgetLives', { ids: b.id }, a.token)).status, 200);
  assert.equal((await fn(first, 'useLives', { ids: b.id }, a.token)).status, 404);
  assert.deepEqual((await fn(second, 'lives', {}, a.token)).body.result.ids, []);

  await fn(first, 'saveProgress', { copy: copyWith(2, 5, 2, 61.5) }, b.token);
  const best = (await fn(second, 'levelResults', { stage: 2, level: 5 }, a.token)).body.result;
  assert.deepEqual([best.found, best.id, best.name, best.wpm], [true, b.id, b.name, 61.5]);
  const none = (await fn(second, 'levelResults', { stage: 2, level: 6 }, a.token)).body.result;
  assert.equal(none.found, false);

  // Progress comes back on another device and never goes down.
  await fn(second, 'saveProgress', { copy: copyWith(2, 5, 1, 30) }, b.token);
  const back = (await fn(first, 'loadProgress', {}, b.token)).body.result;
  assert.equal(back.levels.split(':')[2].split(';')[5], '2,1,61.50');
});

test('a player cannot touch what is another player\'s', async () => {
  const a = await signUp('eve');
  const b = await signUp('vic');
  const c = await signUp('cat');
  await befriend(b, c);
  await fn(first, 'saveProgress', { copy: copyWith(0, 0, 3, 50) }, b.token);

  const results = await call(first, 'GET', '/classes/Result?where=' +
    encodeURIComponent(JSON.stringify({ user: b.id })), undefined, a.token);
  assert.equal(results.status, 200);
  const row = results.body.results[0];
  assert.equal(row.wpm, 50);
  const cases = [
    ['change a result', 'PUT', `/classes/Result/${row.objectId}`, { wpm: 999 }],
    ['delete a result', 'DELETE', `/classes/Result/${row.objectId}`, undefined],
    ['write a result', 'POST', '/classes/Result', { user: a.id, stage: 0, level: 0, wpm: 999 }],
    ['create a class', 'POST', '/classes/Cheat', { x: 1 }],
    ['change the schema', 'POST', '/schemas/Cheat', { className: 'Cheat' }],
    ['read the gifts', 'GET', '/classes/Gift', undefined],
    ['read the progress', 'GET', '/classes/Progress', undefined],
    ['change another user', 'PUT', `/users/${b.id}`, { username: 'taken' }],
  ];
  for (const [what, method, path, body] of cases) {
    const r = await call(first, method, path, body, a.token);
    assert.ok(r.status >= 400, `${what}: ${r.status} ${JSON.stringify(r.body)}`);
  }
  const after = await call(second, 'GET', `/classes/Result/${row.objectId}`, undefined, a.token);
  assert.equal(after.body.wpm, 50);

  // B's session is not A's to read, neither by listing nor by id.
  const mine = await call(first, 'GET', '/sessions', undefined, a.token);
  assert.ok(mine.body.results.every(s => s.user.objectId === a.id));
  const me = await call(first, 'GET', '/users/me', undefined, b.token);
  assert.equal(me.body.objectId, b.id);
  const theirs = await call(first, 'GET', `/users/${b.id}`, undefined, a.token);
  assert.equal(theirs.body.sessionToken, undefined);

  // A gift addressed to B cannot be taken or used by A.
  await fn(first, 'askLives', { ids: c.id }, b.token);
  assert.equal((await fn(first, 'acceptLives', { ids: b.id }, a.token)).status, 404);
  await fn(first, 'acceptLives', { ids: b.id }, c.token);
  assert.equal((await fn(first, 'useLives', { ids: c.id }, a.token)).status, 404);
  assert.equal((await fn(first, 'askLives', { ids: c.id }, a.token)).status, 400);
  assert.deepEqual((await fn(first, 'lives', {}, b.token)).body.result.ids, [c.id]);

  // Inputs are checked: ids, ranges, an impossible record.
  const bad = [
    ['askLives', { ids: '' }],
    ['askLives', { ids: 'x'.repeat(200) }],
    ['askLives', { ids: Array(60).fill(0).map((_, i) => `id${i}`) }],
    ['levelResults', { stage: 9, level: 0 }],
    ['levelResults', { stage: 0, level: '1; DROP' }],
    ['saveProgress', { copy: copyWith(0, 0, 5, 50) }],
    ['askFriend', { name: { $ne: 1 } }],
    ['creditOrder', { order: '', product: 'p', key: 'k' }],
  ];
  for (const [name, params] of bad)
    assert.equal((await fn(first, name, params, a.token)).status, 400, `${name} ${JSON.stringify(params)}`);
  assert.equal((await fn(first, 'friends', {}, undefined)).status, 400);
});

test('two processes on one database see one world; a signed-out session is refused by both', async () => {
  const a = await signUp('two');
  await fn(first, 'saveProgress', { copy: copyWith(1, 1, 1, 20) }, a.token);
  const seen = (await fn(second, 'loadProgress', {}, a.token)).body.result;
  assert.equal(seen.levels.split(':')[1].split(';')[1], '1,1,20.00');
  assert.equal((await call(second, 'POST', '/logout', {}, a.token)).status, 200);
  for (const base of [first, second])
    assert.equal((await fn(base, 'loadProgress', {}, a.token)).body.code, 209);
});

test('an order is credited once; a retried call with its request id counts once', async () => {
  const a = await signUp('buy');
  const b = await signUp('duo');
  const order = `order-${run}`;
  const credit = async (who, key, base = first) =>
    (await fn(base, 'creditOrder', { order, product: 'coins_1', key }, who.token)).body.result.credit;
  assert.equal(await credit(a, 'k1'), true);
  assert.equal(await credit(a, 'k1', second), true);
  assert.equal(await credit(a, 'k2'), false);
  assert.equal(await credit(b, 'k1'), false);

  await befriend(a, b);
  const id = crypto.randomUUID();
  const headers = { 'X-Parse-Request-Id': id };
  assert.equal((await fn(first, 'askLives', { ids: b.id }, a.token, headers)).status, 200);
  const again = await fn(second, 'askLives', { ids: b.id }, a.token, headers);
  assert.equal(again.body.code, 159);
  assert.deepEqual((await fn(first, 'lifeRequests', {}, b.token)).body.result.ids, [a.id]);
});

test('sign-ins are limited per address and process', async () => {
  const limit = Number(process.env.QUILL_SIGNIN_LIMIT || 30);
  const tries = [];
  for (let i = 0; i <= limit; ++i)
    tries.push(await call(second, 'POST', '/login', { username: `nobody${run}`, password: 'x' }));
  assert.equal(tries[0].body.code, 101);
  assert.equal(tries[limit].status, 429);
  assert.equal(tries[limit].body.error, 'Too many requests.');
});
