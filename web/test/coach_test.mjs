// The coach in the page, in Debian's chromium: the "Valmentaja" switch and
// its memory (the page runs the coach's program while it is on, the machine
// alone while it is off), the coach's text under the screen at a phone's
// size and beside it at a desktop's, its best hold the native build's for
// the same deal, the machine's screen unchanged with it, the record's
// download link.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { check, compare, finish, launchBrowser, settle, startServer, watchErrors } from './harness.mjs';

const native = path.resolve(process.env.REVOVI_NATIVE || 'build/revovi');
const dataDir = path.resolve(process.env.REVOVI_DATA || 'build/data');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'revovi-coach-'));

// The native coach's trace and record of the same keys and seed.
function nativeCoach(keys, seed) {
  const trace = path.join(work, 'trace');
  const record = path.join(work, 'record.jsonl');
  fs.rmSync(record, { force: true });
  execFileSync(native, ['--headless', '--coach', '--data', dataDir, '--seed', String(seed), '--keys', keys,
                        '--trace', trace, '--record', record], { stdio: ['ignore', 'ignore', 'inherit'] });
  const bests = fs.readFileSync(trace, 'utf8').split('\n').filter((l) => l.includes(' coach best '))
    .map((l) => l.split(' ').slice(3));
  const hands = fs.existsSync(record) ? fs.readFileSync(record, 'utf8').trim().split('\n').filter(Boolean) : [];
  return { bests, hands: hands.map((l) => JSON.parse(l)) };
}

// "1,4,5" as the panel writes it: "1 . . 4 5".
const pattern = (positions) => [1, 2, 3, 4, 5].map((p) => (positions.split(',').includes(String(p)) ? p : '.'))
  .join(' ');
const finnish = (value, decimals) => Number(value).toFixed(decimals).replace('.', ',');

const seed = 25;
const served = await startServer();
const browser = await launchBrowser();

const coachText = (page) => page.evaluate(() => document.getElementById('coach').innerText);
async function press(page, keys) {
  for (const k of keys) await page.keyboard.press(k);
  await settle(page);
}

// ---- at a desktop's size: the panel beside the screen ----
{
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, serviceWorkers: 'block' });
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.goto(`${served.base}/index.html?seed=${seed}`);
  await settle(page);
  const program = () => page.evaluate(() => [...document.scripts].map((s) => s.src.split('/').pop())
    .filter((n) => n.startsWith('revovi')).join(' '));
  check('coach: off at the first visit, the machine alone runs',
        await page.evaluate(() => document.getElementById('coach').hidden) && await program() === 'revovi.js',
        await program());
  await Promise.all([page.waitForNavigation(), page.click('#coach-switch')]);
  await settle(page);
  check('coach: the switch turns it on, says so, and runs the coach\'s program',
        await page.evaluate(() => !document.getElementById('coach').hidden &&
                                  document.getElementById('coach-switch').getAttribute('aria-pressed') === 'true') &&
        await program() === 'revovi-coach.js', await program());

  let keys = 'xafj';
  await press(page, keys);
  const want = nativeCoach(keys, seed);
  const [positions, value] = want.bests[0];
  let text = await coachText(page);
  check('coach: the best hold is the native coach\'s',
        text.includes(`Paras pito    ${pattern(positions)}`) && text.includes(`${finnish(value, 3)} mk`), text);
  check('coach: nothing held yet', text.includes('Valintasi     ei yhtään'), text);
  await compare(page, 'coach: the hold phase', keys, seed);
  // How long the ranking took is the machine's business: make web-bench prints it.

  await press(page, '2');
  keys += '2';
  text = await coachText(page);
  check('coach: the selection\'s value follows the holds', text.includes('Valintasi     . 2 . . .'), text);
  await press(page, 'j');
  keys += 'j';
  text = await coachText(page);
  check('coach: after the draw, what the hold cost', /Pitosi maksoi \d+,\d{3} mk\.|Pidit parhaan\./.test(text), text);
  await compare(page, 'coach: after the draw', keys, seed);

  // Through the end of the hand: the record's line is the native one.
  await press(page, 'v');
  keys += 'v';
  await page.waitForFunction(() => Module.revoviStatus.records > 0, null, { timeout: 30000 });
  const line = await page.evaluate(async () => {
    const a = document.getElementById('record-link');
    return a.hidden ? '' : (await (await fetch(a.href)).text());
  });
  const native1 = nativeCoach(keys, seed).hands[0];
  let ours = null;
  try { ours = JSON.parse(line.trim()); } catch (e) { /* checked below */ }
  check('coach: the record link holds the hand as the native record has it',
        ours && native1 && JSON.stringify({ ...ours, time: 0 }) === JSON.stringify({ ...native1, time: 0 }),
        `${line.trim()} against ${JSON.stringify(native1)}`);
  check('coach: the session so far', (await coachText(page)).includes('ISTUNTO'), await coachText(page));

  // The closing text gains the session while the coach is on.
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => Module.revoviStatus.exitCode !== null, null, { timeout: 30000 });
  const closing = await page.evaluate(() => Module.revoviStatus.exitCode);
  check('coach: the program ends normally', closing === 0, String(closing));
  await compare(page, 'coach: the closing text with the session', keys + '\\e', seed, null, ['--coach']);
  check('coach: no errors on the page', errors.length === 0, errors.join(' | '));
  await context.close();
}

// ---- on a phone, upright: under the screen, readable, remembered ----
{
  const context = await browser.newContext({ viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true,
                                             serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.addInitScript(() => { if (!sessionStorage.getItem('seen')) localStorage.setItem('revovi-coach', '1'); });
  await page.addInitScript(() => sessionStorage.setItem('seen', '1'));
  await page.goto(`${served.base}/index.html?seed=${seed}`);
  await settle(page);
  await press(page, 'xafj');
  const m = await page.evaluate(() => {
    const box = (el) => { const r = el.getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; };
    const c = document.getElementById('coach');
    return { coach: box(c), screen: box(document.getElementById('screen')), font: parseFloat(getComputedStyle(c).fontSize),
             wide: c.scrollWidth - c.clientWidth, bar: box(document.getElementById('bar')),
             buttons: [...document.querySelectorAll('#panel button')].map(box) };
  });
  check('coach, phone: the text is under the screen', m.coach.y >= m.screen.y + m.screen.h - 0.5, JSON.stringify(m));
  check('coach, phone: its lines fit the width, in 12 px or more', m.wide <= 0 && m.font >= 12, JSON.stringify(m));
  check('coach, phone: the buttons and the bar stay in the window',
        m.buttons.every((b) => b.y + b.h <= 740.5 && b.h >= 44) && m.bar.y + m.bar.h <= 740.5, JSON.stringify(m));
  check('coach, phone: the screen keeps its 4:3', Math.abs(m.screen.w * 3 - m.screen.h * 4) < 4, JSON.stringify(m));

  // Off, and still off after a reload.
  await Promise.all([page.waitForNavigation(), page.locator('#coach-switch').tap()]);
  await settle(page);
  await page.reload();
  await settle(page);
  check('coach, phone: switched off, it stays off after a reload',
        await page.evaluate(() => document.getElementById('coach').hidden &&
                                  localStorage.getItem('revovi-coach') === '0'));
  await context.close();
}

await browser.close();
served.close();
fs.rmSync(work, { recursive: true, force: true });
finish();
