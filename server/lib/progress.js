'use strict';
// The checked rules of the cloud copy of progress, as the game keeps them: every string is
// checked whole against the game's shape before any of it is used, and a merge keeps the
// better of each field, so neither a stale device nor a hostile client can lower or inflate
// what is stored.

const STAGES = 7;
const LEVELS = 12;
const MAX_LEVEL_STARS = 3;
const MAX_STAGE_STARS = LEVELS * MAX_LEVEL_STARS;
const MAX_TOTAL_STARS = STAGES * MAX_STAGE_STARS;
const MAX_WPM = 1000;
const MAX_UNITS = 999;
const MAX_COUNTER = 1000000000;
const MAX_TEXT = 4096;

const isUnitPowerup = type => type >= 5 && type <= 7;
const startingRenew = type => (isUnitPowerup(type) ? 10 : 15);

const INT = /^-?\d+$/;
const REAL = /^-?\d+(\.\d+)?$/;

function field(text, real, min, max, name) {
  if (!(real ? REAL : INT).test(text)) return `${name} '${text}' is not a number`;
  const v = Number(text);
  if (!(v >= min && v <= max)) return `${name} '${text}' is out of range`;
  return null;
}

function records(text, count, fields, shortForm = 0) {
  const recs = text.split(';');
  if (count >= 0 && recs.length !== count) return `${recs.length} records, wanted ${count}`;
  for (let r = 0; r < recs.length; ++r) {
    const parts = recs[r].split(',');
    if (parts.length !== fields.length && !(shortForm && parts.length === shortForm))
      return `record ${r} has ${parts.length} fields, wanted ${fields.length}`;
    for (let f = 0; f < parts.length; ++f) {
      const [real, min, max, name] = fields[f];
      const why = field(parts[f], real, min, max, name);
      if (why) return `record ${r}: ${why}`;
    }
  }
  return null;
}

function badStages(text) {
  return records(text, STAGES, [
    [false, 0, MAX_STAGE_STARS, 'stars'],
    [false, 0, 1, 'status'],
    [true, 0, MAX_WPM, 'WPM'],
    [false, LEVELS, LEVELS, 'levels'],
  ]);
}

function badLevels(text) {
  const parts = text.split(':');
  if (parts.length !== STAGES) return `${parts.length} stages of levels, wanted ${STAGES}`;
  for (let s = 0; s < STAGES; ++s) {
    const why = records(parts[s], LEVELS, [
      [false, 0, MAX_LEVEL_STARS, 'stars'],
      [false, 0, 1, 'status'],
      [true, 0, MAX_WPM, 'WPM'],
    ]);
    if (why) return `stage ${s}: ${why}`;
  }
  return null;
}

function badPowerups(text) {
  const why = records(
    text,
    -1,
    [
      [false, 1, 7, 'type'],
      [true, 0.01, 15, 'renew time'],
      [false, 0, MAX_UNITS, 'count'],
      [false, 0, MAX_COUNTER, 'counter'],
      [false, 0, MAX_COUNTER, 'counter'],
    ],
    3,
  );
  if (why) return why;
  const seen = new Set();
  const recs = text.split(';');
  for (let r = 0; r < recs.length; ++r) {
    const f = recs[r].split(',').map(Number);
    if (seen.has(f[0])) return `record ${r}: powerup ${f[0]} twice`;
    seen.add(f[0]);
    if (f[1] > startingRenew(f[0])) return `record ${r}: renew time '${f[1]}' is out of range`;
    if (!isUnitPowerup(f[0]) && f[2] > 1) return `record ${r}: status '${f[2]}' is out of range`;
    if (f.length === 5 && f[4] > f[3]) return `record ${r}: more spent than bought`;
  }
  return null;
}

function badStars(text) {
  return field(text, false, 0, MAX_TOTAL_STARS, 'stars');
}

/// The first problem of a whole copy, or null when every string may be stored.
function badCopy(copy) {
  if (!copy || typeof copy !== 'object') return 'no copy';
  for (const key of ['stars', 'stages', 'levels', 'powerups']) {
    if (typeof copy[key] !== 'string') return `${key} is missing`;
    if (copy[key].length > MAX_TEXT) return `${key} is too long`;
  }
  return (
    badStars(copy.stars) ||
    badStages(copy.stages) ||
    badLevels(copy.levels) ||
    badPowerups(copy.powerups)
  );
}

const real = v => Number(v).toFixed(2);
const grid = text => text.split(';').map(r => r.split(','));
const ungrid = g => g.map(r => r.join(',')).join(';');

function keepGreater(ours, theirs, index, isReal) {
  if (Number(theirs[index]) > Number(ours[index]))
    ours[index] = isReal ? real(theirs[index]) : String(Number(theirs[index]));
}

function units(rec) {
  const count = Number(rec[2]);
  const bought = rec.length === 5 ? Number(rec[3]) : count;
  const spent = rec.length === 5 ? Number(rec[4]) : 0;
  return { bought: Math.max(bought, spent + count), spent: Math.min(spent, bought) };
}

/// Both copies checked; the better of each field of `stored` and `incoming`, with the stars
/// counted again from the levels.
function mergeCopies(stored, incoming) {
  const levels = stored.levels.split(':').map((part, s) => {
    const ours = grid(part);
    const theirs = grid(incoming.levels.split(':')[s]);
    ours.forEach((rec, l) => [0, 1].forEach(i => keepGreater(rec, theirs[l], i, false)));
    ours.forEach((rec, l) => keepGreater(rec, theirs[l], 2, true));
    return ours;
  });
  const stageStars = levels.map(g => g.reduce((sum, rec) => sum + Number(rec[0]), 0));
  const stages = grid(stored.stages);
  const theirStages = grid(incoming.stages);
  stages.forEach((rec, s) => {
    keepGreater(rec, theirStages[s], 1, false);
    keepGreater(rec, theirStages[s], 2, true);
    rec[0] = String(stageStars[s]);
  });
  const powerups = grid(stored.powerups);
  for (const theirs of grid(incoming.powerups)) {
    const ours = powerups.find(rec => Number(rec[0]) === Number(theirs[0]));
    if (!ours) {
      powerups.push(theirs.slice());
      continue;
    }
    if (Number(theirs[1]) < Number(ours[1])) ours[1] = real(theirs[1]);
    const type = Number(ours[0]);
    if (isUnitPowerup(type)) {
      const a = units(ours);
      const b = units(theirs);
      const bought = Math.max(a.bought, b.bought);
      const spent = Math.max(a.spent, b.spent);
      ours.length = 5;
      ours[2] = String(bought - spent);
      ours[3] = String(bought);
      ours[4] = String(spent);
    } else if (Number(theirs[2]) < Number(ours[2])) {
      ours[2] = String(Number(theirs[2]));
    }
  }
  return {
    stars: String(stageStars.reduce((a, b) => a + b, 0)),
    stages: ungrid(stages),
    levels: levels.map(ungrid).join(':'),
    powerups: ungrid(powerups),
  };
}

/// The copy a new player starts from: nothing played, nothing owned.
function emptyCopy() {
  const level = Array(LEVELS).fill('0,0,0.00').join(';');
  return {
    stars: '0',
    stages: Array(STAGES).fill(`0,0,0.00,${LEVELS}`).join(';'),
    levels: Array(STAGES).fill(level).join(':'),
    powerups: '',
  };
}

/// Each level's and stage's result in a checked copy: stage, level (-1 for the stage), WPM
/// and stars; only what was played.
function resultsOf(copy) {
  const out = [];
  copy.levels.split(':').forEach((part, stage) => {
    grid(part).forEach((rec, level) => {
      const wpm = Number(rec[2]);
      if (wpm > 0 || Number(rec[0]) > 0) out.push({ stage, level, wpm, stars: Number(rec[0]) });
    });
  });
  grid(copy.stages).forEach((rec, stage) => {
    const wpm = Number(rec[2]);
    if (wpm > 0) out.push({ stage, level: -1, wpm, stars: Number(rec[0]) });
  });
  return out;
}

module.exports = { badCopy, mergeCopies, emptyCopy, resultsOf, STAGES, LEVELS };
