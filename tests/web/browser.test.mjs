// The web build in a real browser on a phone-sized viewport: Debian's Chromium, driven by
// puppeteer-core (which downloads no browser). Needs `scripts/web.sh --build` first; scripts/test.sh
// runs it. CHROMIUM names another browser binary.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.join(root, 'build-web/site');
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* next */ }
  }
  throw new Error('no Chromium on PATH (set CHROMIUM)');
}

let server, base, browser, page, launchArgs;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'cellkeep-chromium-'));

function startServer(port = 0) {
  return new Promise((resolve, reject) => {
    const p = spawn(process.execPath, [path.join(root, 'scripts/web-serve.js'), site, String(port)]);
    p.stdout.on('data', (d) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(d.toString());
      if (m) resolve({ proc: p, url: m[0], port: Number(m[1]) });
    });
    p.on('exit', (code) => reject(new Error(`server ended (${code})`)));
  });
}

async function drive(p, cmd) {
  const line = await p.evaluate((l) => (window.cellkeepDrive ? window.cellkeepDrive(l) : null), JSON.stringify(cmd));
  return line ? JSON.parse(line) : { ok: false, error: 'no driver yet' };
}

async function waitFor(p, what, pred, ms = 60000) {
  const end = Date.now() + ms;
  let last;
  while (Date.now() < end) {
    last = await drive(p, { cmd: 'state' }).catch((e) => ({ ok: false, error: String(e) }));
    if (last.ok && pred(last)) return last;
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last).slice(0, 400)}`);
}

const inGame = (s) => s.scene === 1 && s.hud && s.gameState !== 'NONE';

async function openGame() {
  const p = await browser.newPage();
  p.on('pageerror', (e) => console.error('page error:', e.message));
  await p.emulate({ viewport: PHONE, userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile Safari/537.36' });
  await p.goto(base, { waitUntil: 'load' });
  await waitFor(p, 'the game scene', inGame);
  return p;
}

async function clientOf(p, target) {
  const at = await drive(p, { cmd: 'locate', ...target });
  assert.ok(at.ok, JSON.stringify(at));
  assert.ok(at.visible, `${JSON.stringify(target)} is off screen`);
  return { x: at.client[0], y: at.client[1] };
}

before(async () => {
  server = await startServer();
  base = server.url;
  const args = ['--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses root without it
  launchArgs = { executablePath: findChromium(), headless: true, args };
  browser = await puppeteer.launch(launchArgs);
});

after(async () => {
  await browser?.close();
  server?.proc.kill();
  fs.rmSync(profile, { recursive: true, force: true });
});

test('a browser without WebGL 2 gets a clear message', async () => {
  const bare = await puppeteer.launch({ ...launchArgs, args: [...launchArgs.args.filter((a) => !a.startsWith('--user-data-dir')),
    '--disable-3d-apis'] });
  try {
    const p = await bare.newPage();
    await p.goto(base, { waitUntil: 'load' });
    const shown = await p.evaluate(() => ({
      message: getComputedStyle(document.getElementById('nogl')).display !== 'none',
      text: document.getElementById('nogl').innerText,
      loading: getComputedStyle(document.getElementById('loading')).display !== 'none',
    }));
    assert.ok(shown.message && /WebGL 2/.test(shown.text), JSON.stringify(shown));
    assert.ok(!shown.loading, 'no endless loading screen');
  } finally {
    await bare.close();
  }
});

test('boots to the game scene', async () => {
  const started = Date.now();
  page = await openGame();
  const s = await drive(page, { cmd: 'state' });
  assert.equal(s.scene, 1);
  assert.equal(s.knights.length, 0, 'a fresh profile starts with no knights');
  console.log(`game scene after ${Date.now() - started} ms`);
});

test('a touch on the buy button buys a knight', async () => {
  const before = await drive(page, { cmd: 'state' });
  assert.ok(before.coins >= before.knightCost, 'a fresh game can afford its first knight');
  const at = await clientOf(page, { button: 'ZereriBuyBTN' });
  await page.touchscreen.tap(at.x, at.y);
  const s = await waitFor(page, 'the bought knight', (s) => s.knights.length === 1);
  assert.ok(s.coins < before.coins, 'the knight cost coins');
});

test('a drag merges two knights', async () => {
  let s = await waitFor(page, 'coins for a second knight', (s) => s.coins >= s.knightCost, 120000);
  const at = await clientOf(page, { button: 'ZereriBuyBTN' });
  await page.touchscreen.tap(at.x, at.y);
  s = await waitFor(page, 'two knights on their cells',
    (s) => s.knights.length === 2 && s.knights.every((k) => k.cell !== null && k.power > 0 && k.state !== 'RUN'));
  const [a, b] = s.knights;
  assert.equal(a.power, b.power);
  const from = await clientOf(page, { cell: a.cell });
  const to = await clientOf(page, { cell: b.cell });
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= 12; ++i) {
    await page.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / 12, from.y + ((to.y - from.y) * i) / 12);
    await sleep(30);
  }
  await page.touchscreen.touchEnd();
  s = await waitFor(page, 'the merged knight', (s) => s.knights.length === 1 && s.knights[0].power === a.power + 1);
});

test('a reload keeps coins and knights', async () => {
  const before = await waitFor(page, 'knights at work', (s) => s.knights.every((k) => k.power > 0 && k.state !== 'RUN'));
  await sleep(1500);  // the promise: everything saved more than a second ago survives
  await page.reload({ waitUntil: 'load' });
  const s = await waitFor(page, 'the game after the reload', inGame);
  assert.deepEqual(s.knights.map((k) => k.power), before.knights.map((k) => k.power));
  assert.ok(s.coins >= before.coins, `coins ${s.coins} after the reload, ${before.coins} before`);
});

test('a page started with the server stopped works from the service worker', async () => {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    for (let i = 0; i < 100 && !navigator.serviceWorker.controller; ++i) await new Promise((r) => setTimeout(r, 100));
  });
  const knights = (await drive(page, { cmd: 'state' })).knights.length;
  server.proc.kill();
  await sleep(300);
  const offline = await openGame();
  const s = await drive(offline, { cmd: 'state' });
  assert.equal(s.knights.length, knights);
  await page.close();
  page = offline;
});

test('a page in the background pauses', async () => {
  const t0 = (await drive(page, { cmd: 'state' })).time;
  await sleep(500);
  const t1 = (await drive(page, { cmd: 'state' })).time;
  assert.ok(t1 > t0, 'the game runs in the foreground');
  const other = await browser.newPage();
  await other.bringToFront();
  await sleep(300);
  assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
  const h0 = (await drive(page, { cmd: 'state' })).time;
  await sleep(1500);
  const h1 = (await drive(page, { cmd: 'state' })).time;
  assert.ok(h1 - h0 < 0.05, `${(h1 - h0).toFixed(3)} s of game time passed in the background`);
  await page.bringToFront();
  await other.close();
  await sleep(500);
  assert.ok((await drive(page, { cmd: 'state' })).time > h1, 'the game goes on in the foreground again');
});

test('the screenshot shows the board', async () => {
  const png = await page.screenshot({ type: 'png' });
  fs.writeFileSync(path.join(root, 'build-web/browser-shot.png'), png);
  // The browser decodes its own picture: many colours in the middle, no single one covering it.
  const look = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const { data } = g.getImageData(0, Math.floor(img.height * 0.25), img.width, Math.floor(img.height * 0.5));
    const counts = new Map();
    for (let i = 0; i < data.length; i += 4) {
      const k = (data[i] >> 3) << 10 | (data[i + 1] >> 3) << 5 | data[i + 2] >> 3;
      counts.set(k, (counts.get(k) || 0) + 1);
    }
    return { colours: counts.size, top: Math.max(...counts.values()) / (data.length / 4), w: img.width };
  }, png.toString('base64'));
  assert.equal(look.w, PHONE.width * PHONE.deviceScaleFactor);
  assert.ok(look.colours > 200, `${look.colours} colours`);
  assert.ok(look.top < 0.85, `one colour covers ${(look.top * 100).toFixed(0)} % of the board`);
});

test('a browser killed mid-game comes back with what was saved a second before', async () => {
  // a knight's cell saves two seconds after it changes: let the merge's save land, then a second
  await sleep(3000);
  const saved = await drive(page, { cmd: 'state' });
  await sleep(1200);
  browser.process().kill('SIGKILL');
  await new Promise((r) => browser.process().once('exit', r));
  browser = await puppeteer.launch(launchArgs);
  page = await openGame();
  const s = await drive(page, { cmd: 'state' });
  assert.deepEqual(s.knights.map((k) => k.power), saved.knights.map((k) => k.power));
  assert.ok(s.coins >= saved.coins, `coins ${s.coins} after the kill, ${saved.coins} a second before it`);
});
