// The web build played in a real browser: the system's Chromium, driven headless by
// puppeteer-core (which never downloads a browser of its own). It loads the page, puts the
// first-run card away, opens stage 1's first level, types its paragraph with real key events
// (its first letter composed, as an input method gives it),
// finds the level's end with its stars, reloads the page and finds the stars kept on the map;
// then measures the fire level's frame rate, and sees a page without storage say so. A
// screenshot of each step goes to OUT_DIR, with the figures the page measured (figures.txt).
//
//     node WebPageTest.mjs PAGE_DIR OUT_DIR
//
// Exits 77 (skipped) with a line saying why when Chromium is not there or cannot start, and
// when the page has not been built (scripts/web.sh --build-only). QUILL_CHROMIUM names another
// browser.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [pageArg, outDir] = process.argv.slice(2);
if (!pageArg || !outDir) {
  console.error('usage: node WebPageTest.mjs PAGE_DIR OUT_DIR');
  process.exit(2);
}
const skip = (why) => {
  console.log(`web page test skipped: ${why}`);
  process.exit(77);
};
const pageDir = path.resolve(pageArg);
const chromium = process.env.QUILL_CHROMIUM || '/usr/bin/chromium';
if (!fs.existsSync(chromium)) skip(`no browser at ${chromium} (apt-get install chromium)`);
if (!fs.existsSync(path.join(pageDir, 'index.html')))
  skip(`no page in ${pageDir} (scripts/web.sh --build-only builds it)`);
fs.rmSync(outDir, {recursive: true, force: true});
fs.mkdirSync(outDir, {recursive: true});

// The paragraph of stage 1's first level, as the pack's ParagraphText.plist holds it.
const kParagraph =
    'On a windy morning at the edge of Quillmoor, young Tobin found a silver quill glinting ' +
    'in the purple heather.';

// --- A static server on loopback, as scripts/web-serve.py serves the page.
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream'};
const server = http.createServer((req, res) => {
  const file = path.join(pageDir, path.normalize(decodeURIComponent(req.url.split('?')[0])));
  const target = file.endsWith(path.sep) ? path.join(file, 'index.html') : file;
  if (!target.startsWith(pageDir + path.sep) || !fs.existsSync(target) ||
      fs.statSync(target).isDirectory()) {
    res.writeHead(404);
    res.end();
    return;
  }
  // The isolation headers let the page share its memory with its drawing threads.
  res.writeHead(200, {'Content-Type': types[path.extname(target)] || 'application/octet-stream',
                      'Cache-Control': 'no-store', 'Cross-Origin-Opener-Policy': 'same-origin',
                      'Cross-Origin-Embedder-Policy': 'require-corp'});
  fs.createReadStream(target).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

// --- The browser: headless, no GPU, nothing fetched on its own, a profile of its own.
const profile = fs.mkdtempSync(path.join(outDir, 'profile-'));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
              '--disable-background-networking', '--disable-component-update', '--disable-sync',
              `--user-data-dir=${profile}`, '--window-size=576,768',
              // A container's small /dev/shm would crash the renderer.
              '--disable-dev-shm-usage'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // root has no sandbox
let browser;
try {
  // A window smaller than the game's canvas, so the page scales it and taps are mapped back.
  browser = await puppeteer.launch({executablePath: chromium, headless: true, args,
                                    defaultViewport: {width: 576, height: 768}});
} catch (e) {
  server.close();
  skip(`Chromium cannot start: ${String(e.message).split('\n')[0]}`);
}

const log = [];
let step = 0;
const page = await browser.newPage();
page.on('console', (m) => log.push(m.text()));
page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
const figures = {};

function fail(why) {
  throw new Error(why);
}
async function shot(name) {
  step++;
  await page.screenshot({path: path.join(outDir, `${String(step).padStart(2, '0')}-${name}.png`)});
}
const shown = () => page.evaluate(() => Module.quill.shown());
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// A click on the canvas at a point of the game's 768 x 1024 canvas (y down); with `touch`, a
// finger's tap there.
async function tap(x, y, touch = false) {
  const box = await (await page.$('#canvas')).boundingBox();
  const [px, py] = [box.x + x * box.width / 768, box.y + y * box.height / 1024];
  if (touch) await page.touchscreen.tap(px, py);
  else await page.mouse.click(px, py);
}
// Waits until `test(shown)` holds; fails with what was shown when it does not within `ms`.
async function waitFor(what, test, ms = 10000) {
  const until = Date.now() + ms;
  let last;
  while (Date.now() < until) {
    last = await shown();
    if (test(last)) return last;
    await sleep(100);
  }
  fail(`${what} not shown within ${ms} ms; shown: ${JSON.stringify(last)}`);
}
const inScene = (name) => (s) => s.scenes.includes(name);

async function load(first) {
  if (first) await page.goto(url);
  else await page.reload();
  await page.waitForFunction(() => window.Module && Module.quill && Module.quill.startedAt > 0,
                             {timeout: 30000});
  const menu = await waitFor('the main menu', inScene('KXZSignin'), 15000);
  return menu;
}

// From the main menu to stage 1's map, past the first visit's card and tutorial if shown.
async function openMap() {
  for (let i = 0; i < 20; i++) {
    const s = await shown();
    if (s.scenes.includes('KXZMapLayer')) return;
    if (s.scenes.includes('KXZSignin'))
      await tap(384, s.frames.includes('mainPopup.png') ? 512 : 788);  // the card, else Play
    else if (s.scenes.includes('KXZStages'))
      await tap(384, s.frames.includes('tutorial3.png') ? 424 : 512);  // the tutorial, else stage 1
    await sleep(700);
  }
  fail(`stage 1's map not reached; shown: ${JSON.stringify(await shown())}`);
}

let status = 0;
try {
  await load(true);
  figures.startToMenuMs = await page.evaluate(() => Math.round(performance.now()));
  figures.storageKept = await page.evaluate(() => Module.quill.storageKept);
  await shot('first-run-card');
  await tap(384, 512, true);  // the card goes with a touch as with a click
  await waitFor('the menu without its card', (s) => !s.frames.includes('mainPopup.png'));
  await shot('main-menu');
  // The first tap lets the page sound: the menu's music plays (unless the browser has no
  // audio).
  await page.waitForFunction(() => {
    const sound = Module.quill.sound();
    return sound.context === 'none' || (sound.context === 'running' && sound.music);
  }, {timeout: 5000}).catch(async () => {
    fail(`no music after the first tap: ${JSON.stringify(await page.evaluate(() => Module.quill.sound()))}`);
  });
  figures.soundAfterFirstTap = JSON.stringify(await page.evaluate(() => Module.quill.sound()));

  await openMap();
  await shot('stage-1-map');
  await tap(153.6, 563.2);  // level 1's tile
  await waitFor('the level start popup', (s) => s.frames.includes('popup_play_button.png'));
  await shot('level-start-popup');
  await tap(384, 842);  // its play button
  await waitFor('the level', inScene('KXGameLayer'));
  // Each powerup is introduced once; a tap moves on to the next, then the 3-2-1 countdown.
  for (let i = 0; i < 10; i++) {
    const s = await shown();
    if (!s.frames.some((f) => f.endsWith('Tutorial.png'))) break;
    if (i === 0) await shot('level-powerup-introduction');
    await tap(384, 724);
    await sleep(500);
  }
  await sleep(4500);
  await shot('level-typing-starts');

  // The first letter comes through an input method, composed as a dead key composes an
  // accented letter; the rest as plain keys.
  const first = 1;
  const ime = await page.target().createCDPSession();
  await ime.send('Input.imeSetComposition', {text: '`', selectionStart: 1, selectionEnd: 1});
  await ime.send('Input.imeSetComposition',
                 {text: kParagraph.slice(0, first), selectionStart: 1, selectionEnd: 1});
  await ime.send('Input.insertText', {text: kParagraph.slice(0, first)});
  await ime.detach();
  const half = kParagraph.lastIndexOf(' ', kParagraph.length / 2) + 1;
  await page.keyboard.type(kParagraph.slice(first, half), {delay: 25});
  await shot('level-half-typed');
  const savesBefore = await page.evaluate(() => Module.quill.saves);
  await page.keyboard.type(kParagraph.slice(half) + ' ', {delay: 25});
  const end = await waitFor('the level end', inScene('KXZLevelEnd'));
  if (!end.labels.includes('Level 1')) fail(`the level end names no "Level 1": ${end.labels}`);
  await waitFor('the level end\'s stars', (s) => s.frames.includes('popup_star_icon.png'), 5000);
  await shot('level-end-with-stars');
  // The save is done when the browser's copy of the files is.
  await page.waitForFunction((n) => Module.quill.saves > n, {timeout: 10000}, savesBefore);

  await load(false);
  await shot('reloaded-menu');
  await openMap();
  await waitFor('level 1\'s stars on the map after the reload',
                (s) => s.frames.includes('star_gold.png'), 5000);
  await shot('reloaded-map-with-stars');

  // The fire level (stage 2's eleventh), opened at once as the replay tool opens it, and the
  // page's frame rate over five seconds of it, for docs/web.md (nothing is asserted on it).
  for (const line of ['set-stage 2', 'set-level 10', 'loadout', 'goto KXGameLayer']) {
    const why = await page.evaluate((l) => Module.quill.command(l), line);
    if (why) fail(`"${line}" did not run: ${why}`);
  }
  await waitFor('the fire level', inScene('KXGameLayer'));
  for (let i = 0; i < 10; i++) {
    const s = await shown();
    if (!s.frames.some((f) => f.endsWith('Tutorial.png'))) break;
    await tap(384, 724);
    await sleep(500);
  }
  await waitFor('the fire', (s) => s.frames.includes('fireParticle.png'), 8000);
  figures.fireLevelFps = Math.round(await page.evaluate(() => Module.quill.measureFps(5)));
  figures.fireFrameMs = await page.evaluate(() => Module.quill.frameMs.toFixed(1));
  figures.firePresentMs = await page.evaluate(() => Module.quill.presentMs.toFixed(1));
  figures.memoryMB = await page.evaluate(() => Math.round(HEAPU8.length / 1048576));
  await shot('fire-level');

  // A browser that refuses storage (here: no IndexedDB, as some private windows have none)
  // still plays, and the page says that progress will not be kept.
  const refusing = await browser.newPage();
  refusing.on('console', (m) => log.push(`(storage refused) ${m.text()}`));
  await refusing.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', {value: undefined});
  });
  await refusing.goto(url);
  await refusing.waitForFunction(() => window.Module && Module.quill && Module.quill.startedAt > 0,
                                 {timeout: 30000});
  const note = await refusing.$eval('#storage', (e) => e.style.display !== 'none' && e.textContent);
  if (!note || !note.includes('progress is lost when the page closes'))
    fail(`no message when storage is refused: ${note}`);
  step++;
  const name = `${String(step).padStart(2, '0')}-storage-refused.png`;
  await refusing.screenshot({path: path.join(outDir, name)});
  await refusing.close();
  console.log('web page test passed: the level was won by typing and its stars kept over a reload');
} catch (e) {
  status = 1;
  console.error(`web page test failed: ${e.message}`);
  await shot('failure').catch(() => {});
} finally {
  fs.writeFileSync(path.join(outDir, 'figures.txt'),
                   Object.entries(figures).map(([k, v]) => `${k} ${v}\n`).join(''));
  fs.writeFileSync(path.join(outDir, 'log.txt'), log.join('\n') + '\n');
  await browser.close();
  server.close();
  fs.rmSync(profile, {recursive: true, force: true});
}
process.exit(status);
