// The page's weight, its time to the first picture beside a trivial canvas
// page's in the same browser, where that time goes, and the coach: its first
// ranking after the switch and its ranking of each deal. From a local
// server, N cold loads of each page (a fresh browser profile each, the two
// pages taking turns) at a phone's size. For people, not for pass or fail:
// `make web-bench` (REVOVI_LOADS=N, default 20). REVOVI_BEFORE_DIR=<another
// build's web folder> loads that build too, in the same turns, and prints
// its first picture beside this one's.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launchBrowser, settle, startServer, status, webDir } from './harness.mjs';

const loads = Number(process.env.REVOVI_LOADS || 20);
const beforeDir = process.env.REVOVI_BEFORE_DIR ? path.resolve(process.env.REVOVI_BEFORE_DIR) : null;
const served = await startServer();
const browser = await launchBrowser();

// The least a page can do to show a 320x200 picture: one canvas, one script.
const trivialDir = fs.mkdtempSync(path.join(os.tmpdir(), 'revovi-trivial-'));
fs.writeFileSync(path.join(trivialDir, 'index.html'), `<!doctype html>
<meta charset="utf-8"><meta name="viewport" content="width=device-width">
<canvas id="c" width="320" height="200" style="width:100vw;image-rendering:pixelated"></canvas>
<script>
const ctx = document.getElementById('c').getContext('2d');
const img = ctx.createImageData(320, 200);
for (let i = 0; i < img.data.length; i += 4) img.data[i] = img.data[i + 3] = 255;
ctx.putImageData(img, 0, 0);
window.firstPictureMs = performance.now();
</script>`);

// Waits for the page's first picture without Playwright's own polling
// script, whose injection (some 300 KB of script run on the page's thread)
// would otherwise land in the middle of the page's start and be counted as
// its own. Both pages are waited for this way.
const shown = (page, test) => page.evaluate((test) => new Promise((resolve) => {
  const look = () => (new Function(`return ${test}`)() ? resolve() : setTimeout(look, 10));
  look();
}), test);

const PHONE = { viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 };
// Times on the page's clock, from the start of its load: when each file had
// come in, the page's scripts (inside index.html) ran, the program was
// compiled and asked for, its main started and the first picture.
async function ours(firstLoad, dir = webDir) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  served.sent.length = 0;
  served.dir = dir;
  await page.goto(`${served.base}/index.html`);
  await shown(page, 'self.Module && Module.revoviStatus && Module.revoviStatus.firstPictureMs !== null');
  const t = await page.evaluate(() => {
    const done = (name) => performance.getEntriesByType('resource').find((e) => e.name.endsWith(name))?.responseEnd;
    const nav = performance.getEntriesByType('navigation')[0];
    return { html: nav.responseEnd, scripts: nav.domContentLoadedEventEnd,
             js: done('/revovi.js'), wasm: done('/revovi.wasm'), data: done('/revovi.data'), page: Module.revoviTimes.page,
             compiled: Module.revoviTimes.compiled, asked: Module.revoviTimes.asked,
             main: Module.revoviStatus.startedMs, picture: Module.revoviStatus.firstPictureMs };
  });
  let weight = null;
  if (firstLoad) {
    await page.evaluate(() => navigator.serviceWorker.ready);
    weight = served.sent.reduce((w, r) => ({ bytes: w.bytes + r.bytes, gzipped: w.gzipped + r.gzipped,
                                             requests: w.requests + 1 }), { bytes: 0, gzipped: 0, requests: 0 });
  }
  served.dir = webDir;
  await context.close();
  return { t, weight };
}
async function trivial() {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  served.dir = trivialDir;
  await page.goto(`${served.base}/index.html`);
  await shown(page, 'self.firstPictureMs !== undefined');
  const ms = await page.evaluate(() => window.firstPictureMs);
  served.dir = webDir;
  await context.close();
  return ms;
}

const runs = [];
const befores = [];
const trivials = [];
let weight = null;
for (let i = 0; i < loads; i++) {
  trivials.push(await trivial());
  if (beforeDir) befores.push((await ours(false, beforeDir)).t);
  const r = await ours(i === 0);
  weight ??= r.weight;
  runs.push(r.t);
}

// The coach: switched on in a hold phase with its worker not yet loaded,
// then its ranking of each deal as the hold phase starts.
const switches = [];
const rankings = [];
const inWorker = [];  // its script, runtime and engine, ms after the switch
for (let seed = 1; seed <= loads; seed++) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, serviceWorkers: 'block' });
  const page = await context.newPage();
  const workers = [];
  page.on('worker', (w) => workers.push(w));
  await page.goto(`${served.base}/index.html?seed=${seed}`);
  await settle(page);
  for (const k of 'xafj') await page.keyboard.press(k);
  await settle(page);
  await page.click('#coach-switch');
  await page.waitForFunction(() => Module.revoviCoachTiming.firstPanelAt !== null &&
                             document.getElementById('coach').textContent.includes('Paras pito'));
  const timing = await page.evaluate(() => Module.revoviCoachTiming);
  switches.push(timing.firstPanelAt - timing.switchedAt);
  const pageOrigin = await page.evaluate(() => performance.timeOrigin);
  const times = await workers[0].evaluate(() => ({ origin: performance.timeOrigin, ...revoviTimes }));
  const since = (t) => times.origin + t - pageOrigin - timing.switchedAt;
  inWorker.push({ script: since(times.script), runtime: since(times.runtime), engine: since(times.engine) });
  for (const k of '12345jv j') await page.keyboard.press(k);
  await settle(page);
  await page.waitForFunction(() => typeof Module.revoviStatus.rankingMs === 'number');
  rankings.push((await status(page)).rankingMs);
  await context.close();
}
// The practice table: a deal chosen and graded in the coach's worker, over
// forty deals of a drill without a history (the first with the drill's
// start).
let drillMs = [];
{
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, serviceWorkers: 'block' });
  await context.addInitScript(() => localStorage.setItem('revovi-coach', '1'));
  const page = await context.newPage();
  await page.goto(`${served.base}/index.html?seed=25`);
  await settle(page);
  await page.click('#drill-button');
  await page.waitForFunction(() => (Module.revoviDrillFrames || 0) > 0, null, { timeout: 60000 });
  for (let i = 0; i < 40; i++) {
    const frames = await page.evaluate(() => Module.revoviDrillFrames);
    for (const k of '1j') await page.keyboard.press(k);
    await page.waitForFunction((f) => Module.revoviDrillFrames >= f + 2, frames, { timeout: 30000 });
    await page.keyboard.press('j');
    await page.waitForFunction((f) => Module.revoviDrillFrames >= f + 3, frames, { timeout: 30000 });
  }
  drillMs = await page.evaluate(() => Module.revoviDrillTiming.dealsMs);
  await context.close();
}
await browser.close();
served.close();
fs.rmSync(trivialDir, { recursive: true, force: true });

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const range = (list) => {
  const s = [...list].sort((a, b) => a - b);
  return `median ${median(s).toFixed(0)} ms (fastest ${s[0].toFixed(0)}, slowest ${s.at(-1).toFixed(0)})`;
};
const pictures = runs.map((t) => t.picture);
console.log(`first load, the service worker's files with it: ${weight.requests} requests, `
            + `${weight.bytes} bytes, ${weight.gzipped} bytes gzipped`);
console.log(`first picture over ${loads} cold loads each, from the start of the page's load:`);
console.log(`  REVOVI           ${range(pictures)}`);
console.log(`  a trivial canvas ${range(trivials)}`);
console.log(`  ratio of the medians ${(median(pictures) / median(trivials)).toFixed(2)} (the goal: 3 or less)`);
if (beforeDir) {
  const was = befores.map((t) => t.picture);
  console.log(`  the build in ${beforeDir}, in the same turns: ${range(was)}, `
              + `ratio ${(median(was) / median(trivials)).toFixed(2)}`);
}
const m = (k) => median(runs.map((t) => t[k] ?? NaN)).toFixed(0);
console.log('where the time goes (medians, ms from the start of the load):');
console.log(`  index.html in ${m('html')}; revovi.js, revovi.wasm, revovi.data in `
            + `${m('js')}, ${m('wasm')}, ${m('data')}`);
console.log(`  the page's scripts ran at ${m('page')}, the page parsed by ${m('scripts')}; the program compiled by `
            + `${m('compiled')}; revovi.js ran and asked for it at ${m('asked')}`);
console.log(`  the program's main at ${m('main')}, the first picture at ${m('picture')}`);
console.log(`the coach, turned on in a hold phase, its worker loaded then: the first ranking ${range(switches)} `
            + 'after the switch (the goal: 100 ms or less)');
const w = (k) => median(inWorker.map((t) => t[k])).toFixed(0);
console.log(`  where it goes (medians, ms after the switch): the worker's script runs at ${w('script')}, `
            + `its runtime is ready at ${w('runtime')}, the engine made at ${w('engine')}`);
console.log(`the coach's ranking of a deal in the worker: median ${median(rankings).toFixed(2)} ms`);
console.log(`the practice table in the coach's worker: its start (the rules chosen, the table drawn, the first deal) `
            + `and the first answer ${drillMs[0].toFixed(1)} ms; then a deal chosen, drawn and graded in a median of `
            + `${median(drillMs.slice(1)).toFixed(2)} ms, at most ${Math.max(...drillMs.slice(1)).toFixed(2)} ms over `
            + `${drillMs.length - 1} deals (the goal: 20 ms or less)`);
