'use strict';
// The game's rules. Every game class is closed to clients (index.js sets the class-level
// permissions); players reach them only through these functions, which check the caller and
// every input, then read and write with the master key. Rows that must exist once (a
// friendship, a gift for a request, a credited order) carry a `key` under a unique index, so
// a retried or repeated call finds the row already there instead of making a second.

const progress = require('../lib/progress');

const ID = /^[A-Za-z0-9]{1,32}$/;
const NAME = /^[A-Za-z0-9_.-]{3,24}$/;
const ORDER = /^[A-Za-z0-9_.:-]{1,96}$/;
const MAX_IDS = 50;
const MAX_FRIENDS = 500;
const master = { useMasterKey: true };
const DUPLICATE = Parse.Error.DUPLICATE_VALUE;

function fail(message) {
  throw new Parse.Error(Parse.Error.VALIDATION_ERROR, message);
}

function caller(request) {
  if (!request.user) throw new Parse.Error(Parse.Error.INVALID_SESSION_TOKEN, 'sign in first');
  return request.user;
}

/// A list of ids, as the game sends them: an array or a comma-joined text, each an object id,
/// none twice, at most MAX_IDS.
function idList(value) {
  const list = Array.isArray(value) ? value : typeof value === 'string' ? value.split(',') : null;
  if (!list || list.length === 0) fail('ids: none named');
  if (list.length > MAX_IDS) fail(`ids: more than ${MAX_IDS}`);
  for (const id of list) if (typeof id !== 'string' || !ID.test(id)) fail('ids: not an id');
  if (new Set(list).size !== list.length) fail('ids: one named twice');
  return list;
}

function intIn(value, min, max, name) {
  const n = typeof value === 'string' && /^-?\d+$/.test(value) ? Number(value) : value;
  if (!Number.isInteger(n) || n < min || n > max) fail(`${name}: out of range`);
  return n;
}

function pointer(id) {
  return { __type: 'Pointer', className: '_User', objectId: id };
}

/// Saves a new row whose `key` must be unique; false when another has it already.
async function createOnce(className, fields) {
  const row = new Parse.Object(className);
  row.setACL(new Parse.ACL());
  try {
    await row.save(fields, master);
    return true;
  } catch (e) {
    if (e.code === DUPLICATE) return false;
    throw e;
  }
}

async function friendIds(userId) {
  const q = new Parse.Query('Friendship');
  q.equalTo('owner', userId);
  q.limit(MAX_FRIENDS);
  return (await q.find(master)).map(f => f.get('friend'));
}

async function areFriends(a, b) {
  const q = new Parse.Query('Friendship');
  q.equalTo('key', `${a}:${b}`);
  return (await q.first(master)) !== undefined;
}

async function namesOf(ids) {
  if (ids.length === 0) return {};
  const q = new Parse.Query(Parse.User);
  q.containedIn('objectId', ids);
  q.limit(ids.length);
  const users = await q.find(master);
  return Object.fromEntries(users.map(u => [u.id, u.get('username')]));
}

async function listOf(ids) {
  const names = await namesOf(ids);
  const known = ids.filter(id => names[id] !== undefined);
  return { ids: known, names: known.map(id => names[id]) };
}

// --- Friends and friend requests ---

Parse.Cloud.define('friends', async request => {
  const me = caller(request);
  return listOf(await friendIds(me.id));
});

Parse.Cloud.define('askFriend', async request => {
  const me = caller(request);
  const name = request.params.name;
  if (typeof name !== 'string' || !NAME.test(name)) fail('name: not a user name');
  const q = new Parse.Query(Parse.User);
  q.equalTo('username', name);
  const them = await q.first(master);
  if (!them) throw new Parse.Error(Parse.Error.OBJECT_NOT_FOUND, 'no such player');
  if (them.id === me.id) fail('name: that is you');
  if (await areFriends(me.id, them.id)) return { asked: false, friends: true };
  if ((await friendIds(me.id)).length >= MAX_FRIENDS) fail('too many friends');
  // One open request per pair, whichever way: asking someone who asked you befriends you both.
  const back = await new Parse.Query('FriendRequest')
    .equalTo('key', `${them.id}>${me.id}`)
    .first(master);
  if (back) {
    await befriend(me.id, them.id);
    await back.destroy(master);
    return { asked: false, friends: true };
  }
  const asked = await createOnce('FriendRequest', {
    key: `${me.id}>${them.id}`,
    from: me.id,
    to: them.id,
  });
  return { asked, friends: false };
});

async function befriend(a, b) {
  await createOnce('Friendship', { key: `${a}:${b}`, owner: a, friend: b });
  await createOnce('Friendship', { key: `${b}:${a}`, owner: b, friend: a });
}

Parse.Cloud.define('friendRequests', async request => {
  const me = caller(request);
  const q = new Parse.Query('FriendRequest');
  q.equalTo('to', me.id);
  q.limit(MAX_FRIENDS);
  return listOf((await q.find(master)).map(r => r.get('from')));
});

/// Accepts or refuses the friend requests of `ids`; each must be addressed to the caller.
async function answerFriendRequests(request, accept) {
  const me = caller(request);
  const ids = idList(request.params.ids);
  const keys = ids.map(id => `${id}>${me.id}`);
  const q = new Parse.Query('FriendRequest');
  q.containedIn('key', keys);
  const found = await q.find(master);
  // A retry after a dropped answer finds the friendship made and the request gone: done.
  for (const id of ids) {
    if (found.some(r => r.get('from') === id)) continue;
    if (accept && (await areFriends(me.id, id))) continue;
    if (!accept) continue;
    throw new Parse.Error(Parse.Error.OBJECT_NOT_FOUND, `no request from ${id}`);
  }
  for (const r of found) {
    if (accept) await befriend(me.id, r.get('from'));
    await r.destroy(master);
  }
  return { done: ids.length };
}

Parse.Cloud.define('acceptFriends', request => answerFriendRequests(request, true));
Parse.Cloud.define('refuseFriends', request => answerFriendRequests(request, false));

// --- Lives between friends ---
// A LifeRequest asks a friend for a life; accepting it makes a Gift from the friend to the
// asker, keyed by the request, so it is made once however often the accept is retried.

Parse.Cloud.define('askLives', async request => {
  const me = caller(request);
  const ids = idList(request.params.ids);
  const friends = new Set(await friendIds(me.id));
  for (const id of ids) if (!friends.has(id)) fail(`ids: ${id} is not a friend`);
  for (const id of ids)
    await createOnce('LifeRequest', { key: `${me.id}>${id}`, from: me.id, to: id });
  return { asked: ids.length };
});

Parse.Cloud.define('lifeRequests', async request => {
  const me = caller(request);
  const q = new Parse.Query('LifeRequest');
  q.equalTo('to', me.id);
  q.limit(MAX_FRIENDS);
  return listOf((await q.find(master)).map(r => r.get('from')));
});

Parse.Cloud.define('acceptLives', async request => {
  const me = caller(request);
  const ids = idList(request.params.ids);
  const q = new Parse.Query('LifeRequest');
  q.containedIn('key', ids.map(id => `${id}>${me.id}`));
  const found = await q.find(master);
  for (const id of ids) {
    if (found.some(r => r.get('from') === id)) continue;
    // Already accepted (a retry whose first answer was lost): the gift is there.
    const gift = await new Parse.Query('Gift').equalTo('request', `${id}>${me.id}`).first(master);
    if (!gift) throw new Parse.Error(Parse.Error.OBJECT_NOT_FOUND, `no request from ${id}`);
  }
  for (const r of found) {
    // The gift first: a request gone without its gift would be a life lost.
    await createOnce('Gift', {
      key: `${r.id}`,
      request: r.get('key'),
      from: me.id,
      to: r.get('from'),
      state: 'waiting',
    });
    await r.destroy(master);
  }
  return { accepted: ids.length };
});

Parse.Cloud.define('lives', async request => {
  const me = caller(request);
  const q = new Parse.Query('Gift');
  q.equalTo('to', me.id);
  q.equalTo('state', 'waiting');
  q.limit(MAX_FRIENDS);
  const senders = [...new Set((await q.find(master)).map(g => g.get('from')))];
  return listOf(senders);
});

/// Uses (or, with `done`, forgets) the caller's lives from the senders `ids`. A life used but
/// not yet forgotten may be used again, so a game that lost its answer can ask again.
async function takeLives(request, from, to) {
  const me = caller(request);
  const ids = idList(request.params.ids);
  const q = new Parse.Query('Gift');
  q.equalTo('to', me.id);
  q.containedIn('from', ids);
  q.containedIn('state', from);
  q.limit(MAX_IDS * 4);
  const gifts = await q.find(master);
  for (const id of ids)
    if (!gifts.some(g => g.get('from') === id))
      throw new Parse.Error(Parse.Error.OBJECT_NOT_FOUND, `no life from ${id}`);
  for (const g of gifts) if (g.get('state') !== to) await g.save({ state: to }, master);
  return { taken: ids.length };
}

Parse.Cloud.define('useLives', request => takeLives(request, ['waiting', 'used'], 'used'));
Parse.Cloud.define('forgetLives', request => takeLives(request, ['used'], 'done'));

// --- Results and the cloud copy ---

Parse.Cloud.define('loadProgress', async request => {
  const me = caller(request);
  const row = await new Parse.Query('Progress').equalTo('key', me.id).first(master);
  return row ? row.get('copy') : null;
});

Parse.Cloud.define('saveProgress', async request => {
  const me = caller(request);
  const incoming = request.params.copy;
  const why = progress.badCopy(incoming);
  if (why) fail(`copy: ${why}`);
  const copy = {
    stars: incoming.stars,
    stages: incoming.stages,
    levels: incoming.levels,
    powerups: incoming.powerups,
  };
  let row = await new Parse.Query('Progress').equalTo('key', me.id).first(master);
  if (!row) {
    const made = await createOnce('Progress', { key: me.id, copy: progress.mergeCopies(copy, copy) });
    if (made) return saveResults(me, progress.mergeCopies(copy, copy));
    row = await new Parse.Query('Progress').equalTo('key', me.id).first(master);
  }
  const merged = progress.mergeCopies(row.get('copy'), copy);
  await row.save({ copy: merged }, master);
  return saveResults(me, merged);
});

/// Each played level's and stage's best, public to read and written by the server alone.
async function saveResults(me, copy) {
  const results = progress.resultsOf(copy);
  const q = new Parse.Query('Result');
  q.equalTo('user', me.id);
  q.limit(progress.STAGES * (progress.LEVELS + 1));
  const held = new Map((await q.find(master)).map(r => [r.get('key'), r]));
  const acl = new Parse.ACL();
  acl.setPublicReadAccess(true);
  for (const r of results) {
    const key = `${me.id}:${r.stage}:${r.level}`;
    const row = held.get(key);
    if (row && row.get('wpm') >= r.wpm && row.get('stars') >= r.stars) continue;
    const fields = { key, user: me.id, name: me.get('username'), ...r };
    if (row) {
      await row.save(fields, master);
    } else {
      const made = new Parse.Object('Result');
      made.setACL(acl);
      await made.save(fields, master).catch(e => {
        if (e.code !== DUPLICATE) throw e;
      });
    }
  }
  return copy;
}

/// The best of the caller's friends on a stage (level -1) or a level, by WPM; none when no
/// friend has played it.
async function bestOfFriends(request, level) {
  const me = caller(request);
  const stage = intIn(request.params.stage, 0, progress.STAGES - 1, 'stage');
  const friends = await friendIds(me.id);
  if (friends.length === 0) return { found: false };
  const q = new Parse.Query('Result');
  q.containedIn('user', friends);
  q.equalTo('stage', stage);
  q.equalTo('level', level);
  q.descending('wpm');
  const best = await q.first(master);
  if (!best) return { found: false };
  return { found: true, id: best.get('user'), name: best.get('name'), wpm: best.get('wpm') };
}

Parse.Cloud.define('stageResults', request => bestOfFriends(request, -1));
Parse.Cloud.define('levelResults', request =>
  bestOfFriends(request, intIn(request.params.level, 0, progress.LEVELS - 1, 'level')),
);

// --- Purchases ---

/// Records a credited store order once: `credit` says whether this report may credit it, so a
/// second device or a replayed report does not credit it again. `key` is the reporting
/// client's own key for this report: a retry of the same report (its first answer lost)
/// answers as the first did.
Parse.Cloud.define('creditOrder', async request => {
  const me = caller(request);
  const { order, product, key } = request.params;
  if (typeof order !== 'string' || !ORDER.test(order)) fail('order: not an order id');
  if (typeof product !== 'string' || !ORDER.test(product)) fail('product: not a product id');
  if (typeof key !== 'string' || !ORDER.test(key)) fail('key: not a report key');
  const made = await createOnce('Order', { key: order, user: me.id, product, report: key });
  if (made) return { credit: true };
  const row = await new Parse.Query('Order').equalTo('key', order).first(master);
  return { credit: Boolean(row && row.get('user') === me.id && row.get('report') === key) };
});

// Clients never write the game's classes themselves (closed by their permissions too); a
// user's own row may change only its password and e-mail, never its name once chosen.
Parse.Cloud.beforeSave(Parse.User, request => {
  if (request.master || !request.original) return;
  if (request.object.dirty('username')) fail('username: cannot be changed');
});
