// The practice table in the page ("Harjoitus"), in Debian's chromium: its
// button with the coach, the view drawn by the coach's worker on the
// machine's own table picture, answered by keys and by its buttons while the
// game's machine takes none of them, its deals from the hands kept for the
// statistics (or a beginner's mistakes, said), its progress kept and shown
// in "Tilastot", its cards said for a screen reader, in Finnish and
// English, at a phone's and a desktop's size, axe-clean.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

import { check, finish, headlessShot, launchBrowser, settle, startServer, watchErrors } from './harness.mjs';

const native = path.resolve(process.env.REVOVI_NATIVE || 'build/revovi');
const dataDir = path.resolve(process.env.REVOVI_DATA || 'build/data');
const axeSource = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const seed = 25;
const served = await startServer();
const browser = await launchBrowser();
const PHONE = { viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true };
const DESKTOP = { viewport: { width: 1280, height: 800 } };
const AA = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];

// Twelve hands of the native build, each with the first card alone held:
// their record lines, and the rules the review finds dearest a deal.
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'revovi-drill-'));
const record = path.join(work, 'record.jsonl');
execFileSync(native, ['--headless', '--data', dataDir, '--seed', String(seed), '--keys', 'xaf' + 'j1jv'.repeat(12),
                      '--record', record],
             { stdio: ['ignore', 'ignore', 'inherit'],
               env: { ...process.env, HOME: work, XDG_CONFIG_HOME: work, XDG_DATA_HOME: work } });
const keptLines = fs.readFileSync(record, 'utf8').trim().split('\n');
const review = JSON.parse(execFileSync(path.join(path.dirname(native), 'revovi-analyze'), ['review', '--json', record],
                                       { encoding: 'utf8' }));
const dearest = review.by_rule.filter((r) => r.cost > 0)
  .sort((a, b) => b.cost / b.opportunities - a.cost / a.opportunities)[0];
fs.rmSync(work, { recursive: true, force: true });

async function open(size, { lang = 'fi', coach = true, history = false } = {}) {
  const context = await browser.newContext({ ...size, serviceWorkers: 'block', acceptDownloads: true });
  await context.addInitScript(([l, c, h]) => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    if (l !== 'fi') localStorage.setItem('revovi-lang', l);
    if (c) localStorage.setItem('revovi-coach', '1');
    if (h) localStorage.setItem('revovi-history', JSON.stringify({ sessions: [{ start: '2026-12-24T10:00:00Z', lines: h }] }));
  }, [lang, coach, history ? keptLines : null]);
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.goto(`${served.base}/index.html?seed=${seed}`);
  await page.waitForFunction((l) => document.documentElement.lang === l, lang, { timeout: 30000 });
  await settle(page);
  return { context, page, errors };
}
const panelText = (page) => page.evaluate(() => document.querySelector('#drill .lines').innerText);
// Opens the view and waits for the worker's first deal.
async function openDrill(page) {
  await page.click('#drill-button');
  await page.waitForFunction(() => (Module.revoviDrillFrames || 0) > 0 ||
                             /\d/.test(document.querySelector('#drill .lines')?.innerText || ''), null,
                             { timeout: 60000 });
  await page.waitForFunction(() => document.querySelector('#drill .lines .s1'), null, { timeout: 60000 });
}
// A key for the drill, and the worker's answer to it.
async function key(page, k) {
  const before = await page.evaluate(() => Module.revoviDrillFrames || 0);
  await page.keyboard.press(k);
  await page.waitForFunction((b) => (Module.revoviDrillFrames || 0) > b, before, { timeout: 30000 }).catch(() => {});
}
// The canvas rows y..y+h of the view and of the game's own screen.
const rows = (page, id, y, h) => page.evaluate(([id, y, h]) =>
  Array.from(document.getElementById(id).getContext('2d').getImageData(0, y, 320, h).data).join(','), [id, y, h]);

// ---- the button, the table, an answer, the game untouched, the progress ----
{
  const { context, page, errors } = await open(DESKTOP, { coach: false });
  check('drill: no button without the coach', await page.evaluate(() => document.getElementById('drill-button').hidden));
  await page.click('#coach-switch');
  check('drill: the button shows with the coach', await page.evaluate(() =>
    !document.getElementById('drill-button').hidden));
  // The game at its table after a deal: its screen and keys, to see them untouched.
  for (const k of 'xafj') await page.keyboard.press(k);
  await settle(page);
  const game = async () => ({ status: await page.evaluate(() => ({ keys: Module.revoviStatus.keys,
                                                                  events: Module.revoviStatus.events })),
                              screen: await rows(page, 'screen', 0, 200) });
  const before = await game();
  await openDrill(page);
  const focused = await page.evaluate(() => !!document.activeElement.closest('#drill'));
  check('drill: the view opens with the focus in it', focused);
  let text = await panelText(page);
  check('drill: without kept hands it says it starts from a beginner\'s mistakes', text.includes('Ei historiaa'), text);
  // The machine's table picture: the logo rows are those of the game's
  // table in the native build.
  await page.evaluate(() => {
    const s = document.createElement('canvas');
    s.id = 'shot';
    s.width = 320;
    s.height = 200;
    document.body.appendChild(s);
  });
  const png = fs.readFileSync(headlessShot('xafj', seed)).toString('base64');
  await page.evaluate(async (png) => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const bmp = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                        { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    document.getElementById('shot').getContext('2d').drawImage(bmp, 0, 0);
  }, png);
  check('drill: drawn on the machine\'s table picture', await rows(page, 'drill-screen', 161, 39) ===
        await rows(page, 'shot', 161, 39));
  const cards = await rows(page, 'drill-screen', 80, 70);
  // The cards said, as the machine's are, and the hold.
  const said = () => page.evaluate(() => [document.querySelector('#drill .said').textContent,
                                          document.getElementById('drill-screen').getAttribute('aria-label')]);
  let heard = await said();
  check('drill: its five cards said, none held', /^(kortti [1-5]: [^,]+, ){4}kortti 5: [^,.]+\. Ei pidossa yhtään\.$/
    .test(heard[0]) && heard[1] === `Harjoituspöytä: ${heard[0]}`, JSON.stringify(heard));
  // Answered by keys: a hold, then j; the grade on the table and in the panel.
  await key(page, '1');
  heard = await said();
  check('drill: the hold said', /\. Pidossa: kortti 1: [^,]+\.$/.test(heard[0]), heard[0]);
  await key(page, 'j');
  text = await panelText(page);
  check('drill: answered by keys, graded with its reason', /^HARJOITUS\s+(Paras pito!|Lähes paras|Kallis pito)/.test(text) &&
        text.includes('Miksi:'), text);
  const kept = await page.evaluate(() => JSON.parse(localStorage.getItem('revovi-drill') || 'null'));
  check('drill: the answer kept in the browser', kept && kept.rules.reduce((n, r) => n + r.answers, 0) === 1,
        JSON.stringify(kept));
  // The next deal by the view's button.
  await page.click('#drill .answer');
  await page.waitForFunction((c) => {
    const d = document.querySelector('#drill canvas').getContext('2d').getImageData(0, 80, 320, 70).data;
    return Array.from(d).join(',') !== c;
  }, cards, { timeout: 30000 }).catch(() => {});
  check('drill: j by the button deals the next', await rows(page, 'drill-screen', 80, 70) !== cards);
  const found = await axeRun(page);
  check('drill: no WCAG 2.2 AA violation in the view', found.length === 0, found.join(' | '));
  await page.keyboard.press('Escape');
  check('drill: Esc closes it, the focus back on its button', await page.evaluate(() =>
    document.getElementById('drill').hidden && document.activeElement.id === 'drill-button'));
  const after = await game();
  check('drill: the game\'s machine took none of the keys nor the clicks, its screen as it was',
        JSON.stringify(after.status) === JSON.stringify(before.status) && after.screen === before.screen,
        `${JSON.stringify(before.status)} ${JSON.stringify(after.status)}`);
  await page.click('#stats-button');
  await page.waitForFunction(() => document.querySelector('#stats table.drill'), null, { timeout: 30000 })
    .catch(() => {});
  const progress = await page.evaluate(() => [...document.querySelectorAll('#stats table.drill tr')].map((tr) =>
    [...tr.children].map((c) => c.textContent)));
  check('drill: its progress in Tilastot, the rule answered once', progress.length === 2 && progress[1][1] === '1' &&
        progress[1][4] === 'Harjoitellaan', JSON.stringify(progress));
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#stats .download')]);
  const saved = JSON.parse(fs.readFileSync(await download.path(), 'utf8'));
  check('drill: the statistics\' download carries its progress', Array.isArray(saved.drill) &&
        saved.drill.length === 1 && saved.drill[0].answers === 1, JSON.stringify(saved.drill));
  page.once('dialog', (d) => d.accept());
  await page.click('#stats .clear');
  check('drill: clearing the statistics clears its progress too', await page.evaluate(() =>
    localStorage.getItem('revovi-drill') === null && !document.querySelector('#stats table.drill')));
  check('drill: no errors on the page', errors.length === 0, errors.join(' | '));
  await context.close();
}

async function axeRun(page) {
  if (!(await page.evaluate(() => !!window.axe))) await page.addScriptTag({ path: axeSource });
  return page.evaluate((tags) => axe.run(document, { runOnly: { type: 'tag', values: tags } }).then((r) =>
    r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)), AA);
}

// ---- the coach's worker failing while the view waits for its first deal ----
// Its script or its program held back until the view is open, then a 404:
// the wait ends with the view's message and its button to try again, which
// (the network back) deals.
for (const [name, file, lang, said] of [
  ['its script', 'revovi-coach.js', 'fi', 'Harjoituksen ohjelmaa ei saatu ladattua'],
  ['its program', 'revovi-coach.wasm', 'en', 'The drill\'s program could not be loaded']]) {
  const { context, page } = await open(DESKTOP, { lang, coach: false });
  let release;
  const opened = new Promise((ok) => { release = ok; });
  let failing = true;
  await page.route(`**/${file}`, async (route) => {
    if (!failing) return route.continue();
    await opened;
    return route.fulfill({ status: 404, body: 'gone' });
  });
  await page.click('#coach-switch');
  await page.click('#drill-button');
  await page.waitForFunction(() => document.getElementById('drill') && !document.getElementById('drill').hidden,
                             null, { timeout: 30000 });
  release();
  const ended = await page.waitForFunction(() => !!document.querySelector('#drill .retry:not([hidden])'), null,
                                           { timeout: 30000 }).then(() => true, () => false);
  const text = await panelText(page);
  check(`drill, the worker failing (${name}): the wait ends with the view's message, said`, ended &&
        text.includes(said) && await page.evaluate(() =>
          document.querySelector('#drill .lines').getAttribute('aria-live') === 'polite' &&
          document.activeElement === document.querySelector('#drill .retry')), text);
  const found = await axeRun(page);
  check(`drill, the worker failing (${name}): no WCAG 2.2 AA violation`, found.length === 0, found.join(' | '));
  failing = false;
  if (ended) await page.click('#drill .retry');
  const dealt = ended && await page.waitForFunction(() => document.querySelector('#drill .lines .s1'), null,
                                           { timeout: 60000 }).then(() => true, () => false);
  check(`drill, the worker failing (${name}): trying again deals`, dealt && await page.evaluate(() =>
    document.querySelector('#drill .retry').hidden && !document.querySelector('#drill .answer').hidden),
        await panelText(page));
  await context.close();
}

// ---- from the kept hands, on a phone; and in English ----
for (const [name, size, lang] of [['phone, Finnish', PHONE, 'fi'], ['desktop, English', DESKTOP, 'en']]) {
  const { context, page, errors } = await open(size, { lang, history: true });
  await openDrill(page);
  const text = await panelText(page);
  const said = lang === 'fi' ? `Säännöt historiastasi, kalleimmat\njakoa kohden ensin:\n  ${dearest.fi}\n`
    : 'The rules of your history, the dearest';
  check(`drill, ${name}: its deals from the kept hands, the dearest rule a deal first`, text.includes(said),
        `${said}: ${text}`);
  check(`drill, ${name}: the view's words`, await page.evaluate((en) => {
    const close = document.querySelector('#drill .close').textContent;
    return en ? close === 'Close' && document.querySelector('#drill h2').textContent === 'Drill'
      : close === 'Sulje';
  }, lang === 'en'));
  await page.locator('#drill .hold').first().click();
  await page.click('#drill .answer');
  await page.waitForFunction(() => /\d %\)|\d%\)|!/.test(document.querySelector('#drill .lines').innerText), null,
                             { timeout: 30000 }).catch(() => {});
  const m = await page.evaluate(() => {
    const box = (el) => { const r = el.getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; };
    return { buttons: [...document.querySelectorAll('#drill button:not([hidden])')].map(box), width: innerWidth,
             scroll: document.getElementById('drill').scrollWidth, canvas: box(document.querySelector('#drill canvas')),
             answered: document.querySelector('#drill .lines').innerText };
  });
  check(`drill, ${name}: answered by its buttons`, /DRILL|HARJOITUS/.test(m.answered) && m.answered.includes(
    lang === 'fi' ? 'Miksi:' : 'Why:'), m.answered);
  check(`drill, ${name}: every button 44 px or more, nothing wider than the window, the table 4:3`,
        m.buttons.every((b) => b.w >= 43.5 && b.h >= 43.5 && b.x + b.w <= m.width + 0.5) && m.scroll <= m.width &&
        Math.abs(m.canvas.w * 3 - m.canvas.h * 4) < 4, JSON.stringify(m));
  const found = await axeRun(page);
  check(`drill, ${name}: no WCAG 2.2 AA violation in the view`, found.length === 0, found.join(' | '));
  if (process.env.REVOVI_DRILL_SHOTS) {
    await page.screenshot({ path: path.join(process.env.REVOVI_DRILL_SHOTS, `page-drill-${size === PHONE ? 'phone' : 'desktop'}.png`) });
  }
  check(`drill, ${name}: no errors on the page`, errors.length === 0, errors.join(' | '));
  await context.close();
}

await browser.close();
served.close();
finish();
