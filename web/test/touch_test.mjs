// The page on a phone, in Debian's chromium with touch emulation: a whole
// session by taps alone (the screen's own choices and cards, and the button
// panel), every screen compared with the native headless build; the layout
// at a phone's, a tablet's and a desktop's sizes; the first load's weight;
// that the page can be installed; play without a network after the first
// visit; and a new build taking over whole, never mixed with the old one.
//
// REVOVI_PAGE_SHOTS=<folder>: also writes the README's pictures of the page
// there (page-phone.png, page-phone-en.png, page-desktop.png).
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { check, compare, doubleUpSeed, finish, launchBrowser, settle, startServer, status,
         watchErrors, webDir } from './harness.mjs';

const PHONE = { viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 };
const shotsTo = process.env.REVOVI_PAGE_SHOTS ? path.resolve(process.env.REVOVI_PAGE_SHOTS) : '';

// ---- a seed for the session: a winning hand, then a double-up won ----
// Keys: Enter (the title's tap), a (Pelaa), c (10 mk), p p (bet 3), j (deal),
// 1 3 5 (holds), j (draw).
const handKeys = '\\nacppj135j';
let { seed, call } = doubleUpSeed(handKeys);
check('a seed with a winning hand and a double-up won is found', seed > 0);
if (!seed) seed = 1;

const served = await startServer();
const browser = await launchBrowser();

// Taps, as a finger makes them: the middle of a button, or a point of the
// screen given in the picture's own 320x200 pixels.
async function tapButton(page, code) {
  const box = await page.locator(`#panel button[data-key="${code}"]`).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}
async function tapScreen(page, x, y) {
  const r = await page.locator('#screen').boundingBox();
  await page.touchscreen.tap(r.x + (x + 0.5) * r.width / 320, r.y + (y + 0.5) * r.height / 200);
}
// The middle of the region that sends `key` on `picture`, from the page's table.
const regionOf = (page, picture, key) => page.evaluate(([p, k]) => {
  const g = self.REVOVI_TAP_REGIONS[p].regions.find((r) => r.key === k);
  return { x: Math.floor(g.x + g.w / 2), y: Math.floor(g.y + g.h / 2) };
}, [picture, key]);
// Keys the page has handed to the game so far (counted as they are sent).
const keysSent = async (page) => (await status(page)).keys;
// Waits for the page's service worker to be active (its cache full).
const workerReady = (page) => page.evaluate(() => Promise.race([
  navigator.serviceWorker.ready.then(() => true),
  new Promise((resolve, reject) => setTimeout(() => reject(new Error('no active service worker in 60 s')), 60000)),
]));

// The buttons that stand out (not dimmed), by their key codes.
const lit = (page) => page.evaluate(() => [...document.querySelectorAll('#panel button:not(.idle)')]
  .map((b) => Number(b.dataset.key)).sort((a, b) => a - b).join(' '));
async function litIs(page, where, codes) {
  const want = [...codes].sort((a, b) => a - b).join(' ');
  await page.waitForFunction((w) => [...document.querySelectorAll('#panel button:not(.idle)')]
    .map((b) => Number(b.dataset.key)).sort((a, b) => a - b).join(' ') === w, want, { timeout: 30000 })
    .catch(() => {});
  const got = await lit(page);
  check(`touch: ${where}, the buttons that act stand out, the others dimmed`, got === want, `${got} against ${want}`);
}

// ---- a whole session by taps ----
async function tapSession() {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: 'block' });
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.addInitScript(() => {
    window.__buzz = 0;
    navigator.vibrate = () => { window.__buzz++; return true; };
  });
  await page.goto(`${served.base}/index.html?seed=${seed}`);
  await settle(page);
  await compare(page, 'touch: title', '', seed);

  let keys = '';
  // One step: the taps, the keys they stand for, the screen they lead to.
  const step = async (name, more, ...taps) => {
    for (const t of taps) await t();
    keys += more;
    await settle(page);
    await compare(page, `touch: ${name}`, keys, seed);
  };
  const button = (code) => () => tapButton(page, code);
  const at = (picture, key) => async () => {
    const c = await regionOf(page, picture, key);
    await tapScreen(page, c.x, c.y);
  };

  await step('a tap on the title shows the menu', '\\n', () => tapScreen(page, 160, 100));
  await litIs(page, 'the menu', [97, 98, 113]);
  await step('a tap on Pelaa shows the money screen', 'a', at('menu.dat', 'a'));
  // A tap between two amounts is no choice.
  {
    const before = await keysSent(page);
    await tapScreen(page, 110, 100);
    await tapScreen(page, 160, 123);
    await page.waitForTimeout(100);
    check('touch: a tap between the money screen\'s amounts sends nothing', (await keysSent(page)) === before);
  }
  await step('a tap on 10 mk shows the table', 'c', at('raha.dat', 'c'));
  await litIs(page, 'the table', [112, 106, 8, 45, 27]);
  await step('the Panos button steps the bet', 'p', button(112));
  await step('the Panos button steps it again', 'p', button(112));
  await step('the Jako button deals', 'j', button(106));
  await litIs(page, 'the hold phase', [49, 50, 51, 52, 53, 106, 27]);
  // Between cards 1 and 2 (x 54..58) lies the felt: no hold.
  {
    const before = await keysSent(page);
    await tapScreen(page, 56, 115);
    await page.waitForTimeout(100);
    check('touch: a tap between two cards holds nothing', (await keysSent(page)) === before);
  }
  await step('a tap on card 1 holds it', '1', at('revovi2.dat', '1'));
  await step('a tap on card 3 holds it', '3', at('revovi2.dat', '3'));
  await step('a tap on card 3 again releases it', '3', at('revovi2.dat', '3'));
  await step('the hold buttons 3 and 5 hold', '35', button(51), button(53));
  if (shotsTo) await page.screenshot({ path: path.join(shotsTo, 'page-phone.png') });
  await step('the Jako button draws', 'j', button(106));
  await litIs(page, 'the double-up offer', [116, 118]);
  await step('the Tuplaus button doubles', 't', button(116));
  await litIs(page, 'the double-up\'s call', [115, 112]);
  await step(`the ${call === 's' ? 'Suuri' : 'Pieni'} button calls and wins`, call,
             button(call.charCodeAt(0)));
  await step('the Voitonmaksu button collects', 'v', button(118));
  check('touch: each button press buzzes once', (await page.evaluate(() => window.__buzz)) === 9,
        String(await page.evaluate(() => window.__buzz)));

  // The boss screen: the panel goes out of sight, a tap on the prompt comes back.
  await tapButton(page, 45);
  keys += '-';
  await settle(page);
  await compare(page, 'touch: the Pomo button shows the boss screen', keys, seed, { x: 7 * 8, y: 13, w: 8, h: 2 });
  check('touch: the panel is hidden on the boss screen',
        (await page.evaluate(() => getComputedStyle(document.getElementById('panel')).visibility)) === 'hidden');
  await step('a tap on the boss screen goes back to the table', '-', () => tapScreen(page, 160, 100));
  check('touch: the panel is back at the table',
        (await page.evaluate(() => getComputedStyle(document.getElementById('panel')).visibility)) === 'visible');

  // With the sound off, no buzz.
  {
    await page.touchscreen.tap(...(await centre(page, '#mute')));
    const buzz = await page.evaluate(() => window.__buzz);
    await step('the Valikko button goes back to the menu', '\\b', button(8));
    check('touch: no buzz with the sound off', (await page.evaluate(() => window.__buzz)) === buzz);
  }
  await tapScreen(page, ...Object.values(await regionOf(page, 'menu.dat', 'q')));
  keys += 'q';
  await page.waitForFunction(() => Module.revoviStatus.exitCode !== null, null, { polling: 50, timeout: 30000 });
  check('touch: a tap on Lopeta ends the program with exit code 0', (await status(page)).exitCode === 0);
  await compare(page, 'touch: closing text', keys, seed);
  check('touch: no errors on the page', errors.length === 0, errors.join(' | '));
  await context.close();
}

const centre = async (page, selector) => {
  const b = await page.locator(selector).boundingBox();
  return [b.x + b.width / 2, b.y + b.height / 2];
};

// ---- the layout ----
// Name, size, touch, and the coach on (its verdict in a hand on the table).
const SIZES = [
  ['phone upright', 360, 740, true],
  ['phone sideways', 740, 360, true],
  ['small phone upright', 320, 568, true],
  ['tablet upright', 768, 1024, true],
  ['tablet sideways', 1024, 768, true],
  ['desktop window', 1280, 800, false],
  ['phone upright, coached', 360, 740, true, true],
  ['big phone upright, coached', 412, 915, true, true],
  ['phone sideways, coached', 740, 360, true, true],
  ['big phone sideways, coached', 915, 412, true, true],
  ['tablet upright, coached', 768, 1024, true, true],
];

// Where the page's controls and the screen are, in CSS pixels.
const measure = (page) => page.evaluate(() => {
  const box = (el) => { const r = el.getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; };
  const de = document.documentElement;
  const verdict = document.querySelector('#coach .verdict');
  return {
    screen: box(document.getElementById('screen')),
    buttons: [...document.querySelectorAll('button, a')].filter((b) => b.getClientRects().length)
      .map((b) => ({ key: b.dataset.key || b.id, ...box(b) })),
    scroll: [de.scrollWidth, de.scrollHeight, document.body.scrollWidth, document.body.scrollHeight],
    cards: self.REVOVI_TAP_REGIONS['revovi2.dat'].regions,
    bar: box(document.getElementById('bar')).h,
    coach: box(document.getElementById('coach')),
    verdict: verdict && { text: verdict.textContent, ...box(verdict) },
  };
});

async function layout([name, width, height, touch, coached]) {
  const context = await browser.newContext({ viewport: { width, height }, hasTouch: touch, isMobile: touch,
                                             serviceWorkers: 'block' });
  const page = await context.newPage();
  if (coached) await page.addInitScript(() => localStorage.setItem('revovi-coach', '1'));
  await page.goto(`${served.base}/index.html?seed=${seed}`);
  await settle(page);
  if (coached) {
    for (const k of ['Enter', 'a', 'c', 'p', 'p', 'j', '1', '3']) await page.keyboard.press(k);
    await settle(page);
    await page.waitForFunction(() => /\S/.test(document.querySelector('#coach .verdict')?.textContent || ''), null,
                               { timeout: 30000 }).catch(() => {});
  }
  const m = await measure(page);
  const s = m.screen;
  const inside = (b) => b.x >= -0.5 && b.y >= -0.5 && b.x + b.w <= width + 0.5 && b.y + b.h <= height + 0.5;
  const overlap = (a, b) => a.x < b.x + b.w - 0.5 && b.x < a.x + a.w - 0.5 && a.y < b.y + b.h - 0.5 && b.y < a.y + a.h - 0.5;
  check(`layout, ${name}: the screen is 4:3 and inside the window`,
        Math.abs(s.w * 3 - s.h * 4) < 4 && inside(s), JSON.stringify(s));
  // As large as fits: it takes the whole width or the whole height that the
  // panel leaves.
  const sideways = width > height;
  // The page's line wraps where the window is narrow; the coach's band is
  // 8 lines and its margins upright.
  const band = coached && !sideways ? 8 * 1.3 * 12 + 18 : 0;
  const room = sideways ? Math.min(width - 296, (height - m.bar) * 4 / 3)
    : Math.min(width, (height - 286 - m.bar - band) * 4 / 3);
  check(`layout, ${name}: the screen is as large as the panel leaves room for`, Math.abs(s.w - room) < 1.5,
        `${s.w.toFixed(1)} wide, room for ${room.toFixed(1)}`);
  const small = m.buttons.filter((b) => b.w < 43.5 || b.h < 43.5);
  check(`layout, ${name}: every button and link is at least 44 x 44`, small.length === 0, JSON.stringify(small));
  if (coached) {
    const v = m.verdict;
    const c = m.coach;
    check(`layout, ${name}: the coach's verdict is in sight, whole`,
          v && v.text.trim() !== '' && inside(v) && v.y >= c.y - 0.5 && v.y + v.h <= c.y + c.h + 0.5,
          JSON.stringify([v, c]));
  }
  const out = m.buttons.filter((b) => !inside(b) || overlap(b, s));
  check(`layout, ${name}: every button is in the window, off the screen`, out.length === 0, JSON.stringify(out));
  const crowded = m.buttons.filter((a, i) => m.buttons.some((b, j) => i !== j && overlap(a, b)));
  check(`layout, ${name}: no two buttons overlap`, crowded.length === 0, JSON.stringify(crowded));
  check(`layout, ${name}: nothing scrolls`, m.scroll.every((v, i) => v <= (i % 2 ? height : width)),
        JSON.stringify(m.scroll));
  if (!sideways) {
    const off = m.cards.filter((c, i) => {
      const b = m.buttons.find((x) => x.key === String(49 + i));
      const mid = s.x + (c.x + c.w / 2) * s.w / 320;
      return !b || Math.abs(b.x + b.w / 2 - mid) > 1;
    });
    check(`layout, ${name}: each hold button stands under its card`, off.length === 0, JSON.stringify(off));
  }
  if (shotsTo && !touch) {
    for (const k of ['Enter', 'a', 'c', 'p', 'p', 'j', '1', '3', '5']) await page.keyboard.press(k);
    await settle(page);
    await page.screenshot({ path: path.join(shotsTo, 'page-desktop.png') });
  }
  // After the end, the way to play again is in the window with every other
  // control of the page's line.
  if (!shotsTo && (!touch || coached)) {
    for (const k of coached ? ['Escape'] : ['Enter', 'q']) await page.keyboard.press(k);
    await page.waitForFunction(() => Module.revoviStatus.exitCode !== null, null, { polling: 50, timeout: 30000 });
    const e = await measure(page);
    const again = e.buttons.find((b) => b.key === 'again');
    const cut = e.buttons.filter((b) => !inside(b));
    check(`layout, ${name}: after the end, the play-again button and the page's line are in the window`,
          again && cut.length === 0, JSON.stringify(again ? cut : e.buttons));
  }
  await context.close();
}

// ---- Esc with money on the table asks first ----
async function escAsks() {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.goto(`${served.base}/index.html?seed=${seed}`);
  await settle(page);
  await tapScreen(page, 160, 100);
  await settle(page);
  for (const k of ['a', 'c']) {
    await tapButton(page, k.charCodeAt(0));
    await settle(page);
  }
  const before = await keysSent(page);
  await tapButton(page, 27);
  await page.waitForTimeout(200);
  const asked = await page.evaluate(() => document.querySelector('#panel button[data-key="27"]').textContent);
  check('touch: Esc with money on the table asks first and sends nothing',
        (await keysSent(page)) === before && (await status(page)).exitCode === null && asked.includes('Varmasti?'),
        asked);
  await tapButton(page, 27);
  await page.waitForFunction(() => Module.revoviStatus.exitCode !== null, null, { polling: 50, timeout: 30000 });
  check('touch: Esc tapped again quits', (await status(page)).exitCode === 0);
  await compare(page, 'touch: the closing text after Esc at the table', '\\nac\\e', seed);
  await context.close();
}

// ---- touch without zoom, scroll, selection or menus ----
async function gestures() {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.goto(`${served.base}/index.html?seed=${seed}`);
  await settle(page);
  const cdp = await context.newCDPSession(page);
  const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
  const [bx, by] = await centre(page, '#panel button[data-key="99"]');
  // A double tap on a button: two keys, no zoom.
  const before = await keysSent(page);
  for (let i = 0; i < 2; i++) {
    await touch('touchStart', bx, by);
    await touch('touchEnd', bx, by);
    await page.waitForTimeout(60);
  }
  // Both keys arrive however slowly the machine runs; a third would show by then.
  await page.waitForFunction((n) => Module.revoviStatus.keys >= n, before + 2, { polling: 50, timeout: 30000 })
    .catch(() => {});
  await page.waitForTimeout(500);
  const view = await page.evaluate(() => ({ scale: visualViewport.scale, x: scrollX, y: scrollY }));
  check('touch: a double tap on a button is two presses and no zoom',
        (await keysSent(page)) === before + 2 && view.scale === 1, `${JSON.stringify(view)}`);
  // A swipe up over the panel.
  await touch('touchStart', bx, by);
  for (let dy = 10; dy <= 300; dy += 10) await touch('touchMove', bx, by - dy);
  await touch('touchEnd', bx, by - 300);
  await page.waitForTimeout(200);
  const after = await page.evaluate(() => ({ scale: visualViewport.scale, x: scrollX, y: scrollY,
                                             vy: visualViewport.offsetTop }));
  check('touch: a swipe over the panel scrolls and zooms nothing',
        after.scale === 1 && after.x === 0 && after.y === 0 && after.vy === 0, JSON.stringify(after));
  // The menu a long press (or a right click) would open stays shut, on the
  // buttons and on the screen.
  await page.evaluate(() => {
    window.__menus = [];
    window.addEventListener('contextmenu', (e) => window.__menus.push(e.defaultPrevented));
  });
  await page.mouse.click(bx, by, { button: 'right' });
  const [sx, sy] = await centre(page, '#screen');
  await page.mouse.click(sx, sy, { button: 'right' });
  const menus = await page.evaluate(() => window.__menus);
  check('touch: no context menu on the buttons or the screen',
        menus.length === 2 && menus.every(Boolean), JSON.stringify(menus));
  await context.close();
}

// ---- the first load, and play without a network ----
async function offline() {
  const context = await browser.newContext({ ...PHONE });
  const page = await context.newPage();
  const errors = watchErrors(page);
  served.sent.length = 0;
  await page.goto(`${served.base}/index.html`);
  await settle(page);
  await workerReady(page);
  const build = { keys: await page.evaluate(() => caches.keys()) };
  // Everything the server sent for the page and its worker, gzipped.
  const sent = served.sent.slice();
  const sum = (k) => sent.reduce((n, r) => n + r[k], 0);
  console.log(`     first load: ${sent.length} requests (${sent.filter((r) => r.status === 304).length} answered`
              + ` 304), ${(sum('bytes') / 1024).toFixed(1)} KiB, ${(sum('gzipped') / 1024).toFixed(1)} KiB gzipped`);
  check('the first load, the worker\'s files with it, is at most 250 KB gzipped', sum('gzipped') <= 250 * 1000,
        `${sum('gzipped')} bytes: ${JSON.stringify(sent)}`);
  const twice = sent.filter((r, i) => r.status === 200 && sent.some((q, j) => j < i && q.path === r.path));
  check('the service worker takes the files the page fetched from the browser\'s cache, not the network',
        twice.length === 0, JSON.stringify(twice.map((r) => r.path)));
  // What the browser needs to offer to install it (a private window, as
  // this one is, never may).
  {
    const cdp = await context.newCDPSession(page);
    const manifest = await cdp.send('Page.getAppManifest');
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    const blocking = installabilityErrors.filter((e) => e.errorId !== 'in-incognito');
    check('the page can be installed: its manifest reads clean and nothing else stands in the way',
          manifest.errors.length === 0 && blocking.length === 0,
          JSON.stringify([manifest.errors, blocking]));
  }
  check('the service worker keeps one cache, named for its build',
        build.keys.length === 1 && /^revovi-[0-9a-f]{16}$/.test(build.keys[0]), JSON.stringify(build.keys));

  // Copies in the cache damaged on the disk (the program and its module cut
  // short, the page with its scripts overwritten, the pictures' bytes changed
  // in place): the worker checks each against its digest, takes this build's
  // file again and puts it back.
  {
    const damaged = ['index.html', 'revovi.js', 'revovi.wasm', 'revovi.data'];
    const damage = () => page.evaluate(async () => {
      const cache = await caches.open((await caches.keys())[0]);
      const bytes = async (name) => new Uint8Array(await (await cache.match(name)).arrayBuffer());
      const type = (t) => ({ headers: { 'Content-Type': t } });
      const js = await bytes('revovi.js');
      await cache.put('revovi.js', new Response(js.slice(0, 50000), type('text/javascript')));
      await cache.put('index.html', new Response('<!doctype html>damaged\n', type('text/html')));
      const wasm = await bytes('revovi.wasm');
      await cache.put('revovi.wasm', new Response(wasm.slice(0, wasm.length >> 1), type('application/wasm')));
      const data = await bytes('revovi.data');
      for (let i = 0; i < data.length; i += 4096) data[i] ^= 0xff;
      await cache.put('revovi.data', new Response(data, type('application/octet-stream')));
    });
    const kept = () => page.evaluate(async (names) => {
      const cache = await caches.open((await caches.keys())[0]);
      const digest = async (name) => Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256',
        await (await cache.match(name)).arrayBuffer())), (b) => b.toString(16).padStart(2, '0')).join('');
      return Promise.all(names.map(digest));
    }, damaged);
    const want = damaged.map((name) => crypto.createHash('sha256').update(fs.readFileSync(path.join(webDir, name)))
      .digest('hex'));
    await damage();
    await page.goto(`${served.base}/index.html?seed=${seed}`);
    await settle(page);
    await compare(page, 'a damaged cache: the page plays', '', seed);
    check('a damaged cache: the worker put this build\'s files back', JSON.stringify(await kept()) === JSON.stringify(want),
          JSON.stringify(await kept()));
  }

  // No network at all: the browser is offline and the server drops requests.
  served.down = true;
  await context.setOffline(true);
  const fromWorker = [];
  page.on('response', (r) => fromWorker.push([r.url().split('/').pop().split('?')[0], r.fromServiceWorker()]));
  await page.goto(`${served.base}/index.html?seed=${seed}`);
  await settle(page);
  const fetched = fromWorker.map(([name]) => name);
  check('offline: every file of the page came from the service worker',
        ['index.html', 'revovi.js', 'revovi.wasm', 'revovi.data'].every((f) => fetched.includes(f))
        && fromWorker.every(([, worker]) => worker), JSON.stringify(fromWorker));
  await compare(page, 'offline: the title, loaded again', '', seed);
  let keys = '';
  const step = async (name, more, tap) => {
    await tap();
    keys += more;
    await settle(page);
    await compare(page, `offline: ${name}`, keys, seed);
  };
  await step('menu', '\\n', () => tapScreen(page, 160, 100));
  await step('money', 'a', async () => tapScreen(page, ...Object.values(await regionOf(page, 'menu.dat', 'a'))));
  await step('table', 'c', async () => tapScreen(page, ...Object.values(await regionOf(page, 'raha.dat', 'c'))));
  await step('deal', 'j', () => tapButton(page, 106));
  await step('hold', '1', () => tapButton(page, 49));
  await step('draw', 'j', () => tapButton(page, 106));
  check('offline: no errors on the page', errors.length === 0, errors.join(' | '));
  await context.setOffline(false);
  served.down = false;
  await context.close();
}

// ---- a new build ----
// Build B: this build with its page (index.html, the page's scripts inside)
// changed and its worker's digest and id to match. Half of B: B's worker over
// this build's page, as a server whose files are being replaced might give.
function otherBuilds() {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'revovi-builds-'));
  const b = path.join(tmp, 'b');
  const half = path.join(tmp, 'half');
  fs.cpSync(webDir, b, { recursive: true });
  fs.appendFileSync(path.join(b, 'index.html'), "<script>self.revoviBuild = 'B';</script>\n");
  const digest = crypto.createHash('sha256').update(fs.readFileSync(path.join(b, 'index.html'))).digest('hex');
  const sw = fs.readFileSync(path.join(b, 'sw.js'), 'utf8')
    .replace(/const BUILD = '[0-9a-f]+'/, "const BUILD = '00000000000000bb'")
    .replace(/('index\.html': ')[0-9a-f]{64}/, `$1${digest}`);
  fs.writeFileSync(path.join(b, 'sw.js'), sw);
  fs.cpSync(b, half, { recursive: true });
  fs.copyFileSync(path.join(webDir, 'index.html'), path.join(half, 'index.html'));
  return { tmp, b, half };
}

async function update() {
  const builds = otherBuilds();
  const context = await browser.newContext({ ...PHONE });
  let page = await context.newPage();
  const errors = watchErrors(page);
  await page.goto(`${served.base}/index.html?seed=${seed}`);
  await workerReady(page);
  const caches = () => page.evaluate(async () => (await caches.keys()).sort());
  const first = await caches();
  // The worker looks for an update, finds it, and either keeps it waiting
  // (whole) or drops it (half).
  const lookForUpdate = () => page.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    await reg.update().catch(() => {});
    for (let i = 0; i < 2400 && reg.installing; i++) await new Promise((r) => setTimeout(r, 25));
    return reg.waiting ? 'waiting' : 'none';
  });

  served.dir = builds.half;
  const half = await lookForUpdate();
  check('update: a new worker whose files do not all match is dropped, its cache with it',
        half === 'none' && JSON.stringify(await caches()) === JSON.stringify(first),
        `${half} ${JSON.stringify(await caches())}`);

  // Two pages of the old build: reloading one of them, the other still
  // holds the old build, so the reload is the old build, whole.
  served.dir = builds.b;
  const other = await context.newPage();
  await other.goto(`${served.base}/index.html?seed=${seed}`);
  const whole = await lookForUpdate();
  await page.reload();
  await settle(page);
  const build = () => page.evaluate(() => self.revoviBuild || 'A');
  check('update: the new build waits while a page of the old one is open; a reload is the old build whole',
        whole === 'waiting' && (await build()) === 'A' && (await caches()).length === 2,
        `${whole} ${await build()} ${JSON.stringify(await caches())}`);

  await other.close();
  await page.close();
  page = await context.newPage();
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(`${served.base}/index.html?seed=${seed}`);
  await settle(page);
  check('update: once the old build\'s pages are closed the new one takes over whole, the old cache gone',
        (await build()) === 'B' && JSON.stringify(await caches()) === '["revovi-00000000000000bb"]',
        `${await build()} ${JSON.stringify(await caches())}`);
  await compare(page, 'update: the new build plays', '', seed);
  check('update: no errors on the page', errors.length === 0, errors.join(' | '));
  served.dir = webDir;
  await context.close();
  fs.rmSync(builds.tmp, { recursive: true, force: true });
}

// The README's picture of the page in English, at the moment of
// page-phone.png: the language remembered, so the machine starts in it.
async function englishShot() {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.addInitScript(() => localStorage.setItem('revovi-lang', 'en'));
  await page.goto(`${served.base}/index.html?seed=${seed}`);
  await page.waitForFunction(() => document.documentElement.lang === 'en', null, { timeout: 30000 });
  await settle(page);
  for (const k of ['Enter', 'a', 'c', 'p', 'p', 'j', '1', '3', '5']) await page.keyboard.press(k);
  await settle(page);
  await page.screenshot({ path: path.join(shotsTo, 'page-phone-en.png') });
  await context.close();
}

try {
  if (shotsTo) await englishShot();
  await tapSession();
  await escAsks();
  for (const size of SIZES) await layout(size);
  await gestures();
  await offline();
  await update();
} catch (e) {
  check('the touch run completes', false, String(e && e.stack || e));
}

await browser.close();
served.close();
if (shotsTo) console.log(`     pictures of the page in ${shotsTo}`);
finish();
