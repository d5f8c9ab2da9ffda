#!/usr/bin/env node
// Figures of the web build (after scripts/web.sh --build): what a first visit transfers, the time to
// the first game frame on a 4x slowed CPU from a warm cache, the main thread's time per frame with
// 12 knights at work on that CPU, and the size of the stored data after an hour of play.
//   node bench/web-figures.mjs
import { spawn, spawnSync, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
const pct = (a, q) => [...a].sort((x, y) => x - y)[Math.min(a.length - 1, Math.floor(a.length * q))];
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const server = spawn(process.execPath, [path.join(root, 'scripts/web-serve.js'), path.join(root, 'build-web/site'), '0'],
  { env: { ...process.env, CELLKEEP_SERVE_LOG: '1' } });
let served = 0;  // bytes the server sent, compressed where the browser took it so
const base = await new Promise((resolve) => server.stdout.on('data', (d) => {
  for (const line of d.toString().split('\n')) {
    const sent = /^sent \S+ (\d+)/.exec(line);
    if (sent) served += Number(sent[1]);
    const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(line);
    if (m) resolve(m[0]);
  }
}));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'cellkeep-figures-'));
const chromium = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
const args = ['--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', `--user-data-dir=${profile}`];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
const drive = async (p, cmd) => JSON.parse(await p.evaluate((l) => window.cellkeepDrive(l), JSON.stringify(cmd)));
async function waitState(p, pred, ms = 120000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const s = await p.evaluate(() => (window.cellkeepDrive ? window.cellkeepDrive('{"cmd":"state"}') : null));
    if (s) { const j = JSON.parse(s); if (j.ok && pred(j)) return j; }
    await sleep(100);
  }
  throw new Error('timed out');
}
const inGame = (s) => s.scene === 1 && s.hud;
const figures = {};

try {
  // 1. A first visit: every byte the network carried, as the browser counts them (compressed).
  const page = await browser.newPage();
  await page.emulate({ viewport: PHONE, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
  const cdp = await page.createCDPSession();
  await page.goto(base, { waitUntil: 'load' });
  await waitState(page, inGame);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await sleep(1500);  // the service worker's copies, where they are not taken from the HTTP cache
  figures.firstVisitKB = Math.round(served / 1024);

  // 2. The first game frame, warm cache, CPU slowed 4x.
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  const starts = [];
  for (let i = 0; i < 5; ++i) {
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.cellkeepFirstFrame, { timeout: 60000 });
    starts.push(await page.evaluate(() => window.cellkeepFirstFrame));
  }
  figures.firstFrameMs = Math.round(median(starts));
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });

  // 3. Main-thread time per frame with 12 knights at work (CPU slowed 4x).
  await waitState(page, inGame);
  await drive(page, { cmd: 'prefs', set: { key: 'm_Coins', int: 100000000 } });
  await sleep(1200);
  await page.reload({ waitUntil: 'load' });
  await waitState(page, (s) => inGame(s) && s.coins > 1000000);
  for (let i = 0; i < 40; ++i) {
    const s = await drive(page, { cmd: 'state' });
    if (s.knights.length >= 12) break;
    await drive(page, { cmd: 'click', button: 'ZereriBuyBTN' });
    await sleep(400);
  }
  const busy = await waitState(page, (s) => s.knights.length >= 12 && s.knights.filter((k) => k.state === 'WORKING').length >= 12, 60000)
    .catch(async () => drive(page, { cmd: 'state' }));
  figures.knightsAtWork = busy.knights.filter((k) => k.state === 'WORKING').length;
  figures.knights = busy.knights.length;
  figures.knightStates = [...new Set(busy.knights.map((k) => k.state))].join(' ');
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.evaluate(() => { window.Module.cellkeepFrameMs = []; });
  await sleep(6000);
  const ms = await page.evaluate(() => window.Module.cellkeepFrameMs.splice(0));
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  figures.frames = ms.length;
  figures.frameMsMedian = +median(ms).toFixed(2);
  figures.frameMsP95 = +pct(ms, 0.95).toFixed(2);
  await page.close();
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}

// 4. The stored data after an hour of play: the wasm driver buys a knight each minute and taps
// the board, on a folder of its own.
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'cellkeep-hour-'));
const lines = [{ cmd: 'launch' }, { cmd: 'run', seconds: 5 }];
for (let m = 0; m < 60; ++m) {
  lines.push({ cmd: 'click', button: 'ZereriBuyBTN' }, { cmd: 'tap', cell: m % 20 }, { cmd: 'run', seconds: 60 });
}
lines.push({ cmd: 'quit' });
const r = spawnSync(process.execPath, [path.join(root, 'build-web/drive.js'), 'drive', '--data-dir', dir],
  { input: lines.map((l) => JSON.stringify(l)).join('\n') + '\n', encoding: 'utf8', maxBuffer: 64 << 20 });
if (r.status !== 0) throw new Error(r.stderr);
let stored = 0;
for (const f of fs.readdirSync(dir)) stored += fs.statSync(path.join(dir, f)).size;
figures.storedAfterHourKB = Math.round(stored / 1024);
fs.rmSync(dir, { recursive: true, force: true });

console.log(JSON.stringify(figures));
console.log(`first visit transfers        ${figures.firstVisitKB} KB (goal 1536 KB)`);
console.log(`first game frame, 4x CPU     ${figures.firstFrameMs} ms from a warm cache (goal 1500 ms)`);
console.log(`main thread per frame, 4x    median ${figures.frameMsMedian} ms, p95 ${figures.frameMsP95} ms over ${figures.frames} frames, ${figures.knights} knights, ${figures.knightsAtWork} at work (goal 4 ms)`);
console.log(`stored data after an hour    ${figures.storedAfterHourKB} KB (goal 1024 KB)`);
