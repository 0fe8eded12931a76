// What the browser tests share: the builds under test, the results, the
// native headless reference, the page's server and the canvas comparison.
//
// Environment: REVOVI_WEB_DIR (default build-web/web), REVOVI_NATIVE (the
// native revovi, default build/revovi), REVOVI_DATA (its picture folder,
// default build/data: the one the web build packed).
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const webDir = path.resolve(process.env.REVOVI_WEB_DIR || path.join(root, 'build-web/web'));
const native = path.resolve(process.env.REVOVI_NATIVE || path.join(root, 'build/revovi'));
const dataDir = path.resolve(process.env.REVOVI_DATA || path.join(root, 'build/data'));
const shotDir = fs.mkdtempSync(path.join(os.tmpdir(), 'revovi-web-'));

for (const [what, p] of [['web build', path.join(webDir, 'revovi.js')], ['native build', native],
                         ['picture folder', dataDir]]) {
  if (!fs.existsSync(p)) {
    console.error(`browser test: no ${what} at ${p} (make web builds both)`);
    process.exit(1);
  }
}

// ---- results ----
let passed = 0;
let failed = 0;
export function check(name, ok, detail = '') {
  if (ok) {
    passed++;
    console.log(`ok   ${name}`);
  } else {
    failed++;
    console.log(`FAIL ${name}${detail ? ': ' + detail : ''}`);
  }
}

// ---- the native reference ----
// Keys in the --keys notation: \e Esc, \b Backspace, \n Enter, \\ backslash;
// `extra`: more options of revovi (--coach).
export function headlessShot(keys, seed, extra = []) {
  const name = `shot-${seed}-${Buffer.from(keys).toString('hex') || 'none'}${extra.join('')}.png`;
  const file = path.join(shotDir, name);
  if (!fs.existsSync(file)) {
    execFileSync(native, ['--headless', '--data', dataDir, '--seed', String(seed), '--keys', keys,
                          '--screenshot', file, ...extra], { stdio: ['ignore', 'ignore', 'inherit'] });
  }
  return file;
}

// Whether one more key after `keys` changes the native screen.
export const keyActs = (keys, more, seed) =>
  !fs.readFileSync(headlessShot(keys, seed)).equals(fs.readFileSync(headlessShot(keys + more, seed)));

// A seed whose hand, after `handKeys` (ending in the draw), wins and whose
// double-up is won: the seed and the winning call ('s' or 'p'); 0 when
// none is found.
export function doubleUpSeed(handKeys) {
  for (let s = 1; s <= 600; s++) {
    if (!keyActs(handKeys, 'v', s)) continue;
    const call = ['s', 'p'].find((c) => keyActs(handKeys + 't' + c, 'v', s));
    if (call) return { seed: s, call };
  }
  return { seed: 0, call: '' };
}

export function keyNames(keys) {
  const names = [];
  for (let i = 0; i < keys.length; i++) {
    if (keys[i] !== '\\') {
      names.push(keys[i]);
      continue;
    }
    const c = keys[++i];
    names.push({ e: 'Escape', b: 'Backspace', n: 'Enter', '\\': '\\' }[c]);
  }
  return names;
}

// ---- the page's server ----
// Serves the web build as a web server would, with validators, so the
// browser's HTTP cache revalidates (304) rather than downloads a file again.
// `dir` is the folder served (another build, for a test of updates); `down`
// makes it drop every request, as a network that is gone; `sent` lists what
// it sent: path, status, bytes, and bytes gzipped.
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json' };
export async function startServer() {
  const served = { down: false, sent: [], dir: webDir };
  const server = http.createServer((req, res) => {
    if (served.down) {
      req.socket.destroy();
      return;
    }
    const url = new URL(req.url, 'http://127.0.0.1');
    const dir = served.dir;
    let file = path.join(dir, path.normalize(url.pathname === '/' ? '/index.html' : url.pathname));
    if (!file.startsWith(dir + path.sep)) file = '';
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404);
        res.end();
        return;
      }
      const tag = `"${crypto.createHash('sha256').update(body).digest('hex').slice(0, 16)}"`;
      const fresh = req.headers['if-none-match'] === tag;
      // Gzipped when asked, not while the page waits for the file.
      let gzipped = fresh ? 0 : null;
      served.sent.push({ path: url.pathname, status: fresh ? 304 : 200, bytes: fresh ? 0 : body.length,
                         get gzipped() { return gzipped ??= zlib.gzipSync(body, { level: 9 }).length; } });
      res.writeHead(fresh ? 304 : 200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                                         'Cache-Control': 'no-cache', ETag: tag });
      res.end(fresh ? undefined : body);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  served.base = `http://127.0.0.1:${server.address().port}`;
  served.close = () => {
    server.closeAllConnections?.();
    server.close();
  };
  return served;
}

// ---- the browser ----
export const launchBrowser = () => chromium.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
         '--disable-sync', '--no-first-run',
         // REVOVI_JS_FLAGS: the script engine's own flags for a measurement (e.g. --liftoff-only)
         ...(process.env.REVOVI_JS_FLAGS ? [`--js-flags=${process.env.REVOVI_JS_FLAGS}`] : [])],
});

// Collects the page's uncaught errors and console errors.
export function watchErrors(page) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  return errors;
}

export const status = (page) => page.evaluate(() => ({ ...Module.revoviStatus }));
// The game is blocked at a key wait with every typed key consumed.
export const settle = (page) => page.waitForFunction(() => Module.revoviStatus && Module.revoviStatus.waiting,
                                                     null, { polling: 20, timeout: 60000 });

// Compares the canvas with the native screenshot of the same keys and seed;
// `skip` is a rectangle left out, `extra` more options of the native run.
export async function compare(page, name, keys, seed, skip = null, extra = []) {
  const shot = headlessShot(keys, seed, extra);
  const r = await page.evaluate(async ([png, skip]) => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const bmp = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                        { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const oc = new OffscreenCanvas(bmp.width, bmp.height);
    const octx = oc.getContext('2d');
    octx.drawImage(bmp, 0, 0);
    const want = octx.getImageData(0, 0, bmp.width, bmp.height).data;
    const cv = document.getElementById('screen');
    if (cv.width !== bmp.width || cv.height !== bmp.height)
      return { diff: -1, size: `${cv.width}x${cv.height} against ${bmp.width}x${bmp.height}` };
    const got = cv.getContext('2d').getImageData(0, 0, cv.width, cv.height).data;
    let diff = 0;
    let first = '';
    for (let i = 0; i < got.length; i += 4) {
      const x = (i / 4) % cv.width;
      const y = Math.floor(i / 4 / cv.width);
      if (skip && x >= skip.x && x < skip.x + skip.w && y >= skip.y && y < skip.y + skip.h) continue;
      if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) {
        if (!diff) first = `(${x},${y}) ${got.slice(i, i + 3)} against ${want.slice(i, i + 3)}`;
        diff++;
      }
    }
    return { diff, first };
  }, [fs.readFileSync(shot).toString('base64'), skip]);
  check(`${name}: the canvas is the native screen`, r.diff === 0,
        r.diff < 0 ? r.size : `${r.diff} pixels differ, first at ${r.first}`);
}

// The canvas pixels of a rectangle, as one string, to see a field change.
export const region = (page, x, y, w, h) => page.evaluate(([x, y, w, h]) =>
  Array.from(document.getElementById('screen').getContext('2d').getImageData(x, y, w, h).data).join(','),
  [x, y, w, h]);

// Ends the run: the exit code tells make whether every check passed.
export function finish() {
  fs.rmSync(shotDir, { recursive: true, force: true });
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}
