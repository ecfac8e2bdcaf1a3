'use strict';
// Makes the load test's players: node players.js URL COUNT OUT.lua. Each signs up, asks the
// next one to be a friend (who accepts), so every leaderboard read has friends to rank; the
// session tokens go to OUT.lua for wrk's script. Bounded: COUNT at most 1000, 20 at a time.
const fs = require('node:fs');
const [url, countText, out] = process.argv.slice(2);
const count = Math.min(Number(countText) || 300, 1000);
const tag = Date.now().toString(36);

async function call(path, body, token) {
  const res = await fetch(url + path, {
    method: 'POST',
    headers: {
      'X-Parse-Application-Id': 'quillmoor',
      'Content-Type': 'application/json',
      ...(token ? { 'X-Parse-Session-Token': token } : {}),
    },
    body: JSON.stringify(body),
    signal: AbortSignal.timeout(15000),
  });
  const json = await res.json();
  if (!res.ok) throw new Error(`${path}: ${JSON.stringify(json)}`);
  return json;
}

async function inBatches(items, work) {
  for (let i = 0; i < items.length; i += 20) await Promise.all(items.slice(i, i + 20).map(work));
}

(async () => {
  const players = Array.from({ length: count }, (_, i) => ({ name: `load${tag}x${i}` }));
  await inBatches(players, async p => {
    const r = await call('/users', { username: p.name, password: 'load-password' });
    p.token = r.sessionToken;
  });
  await inBatches(players, p =>
    call('/functions/askFriend', { name: players[(players.indexOf(p) + 1) % count].name }, p.token),
  );
  await inBatches(players, async p => {
    const asked = await call('/functions/friendRequests', {}, p.token);
    if (asked.result.ids.length) await call('/functions/acceptFriends', { ids: asked.result.ids }, p.token);
  });
  const lua = `tokens = {\n${players.map(p => `  "${p.token}",`).join('\n')}\n}\n`;
  fs.writeFileSync(out, lua);
  console.log(`${count} players, each with two friends`);
})().catch(e => {
  console.error(e.message);
  process.exit(1);
});
