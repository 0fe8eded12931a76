// The coach in the page, in Debian's chromium: the "Valmentaja" switch and
// its memory, turned on and off in the middle of a hand while the machine
// plays on (the same canvas, money and hand; the coach's worker loaded only
// when first asked for), its best hold the native build's for the same
// deal, the record's download link, and its text readable at five phone
// sizes, the section of the moment in view.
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

// ---- at a desktop's size: switched on and off mid-hand ----
{
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, serviceWorkers: 'block' });
  const page = await context.newPage();
  const errors = watchErrors(page);
  served.sent.length = 0;
  await page.goto(`${served.base}/index.html?seed=${seed}`);
  await settle(page);
  const asked = () => served.sent.map((r) => r.path).filter((p) => p.startsWith('/revovi'));
  check('coach: off at the first visit, the machine alone loaded',
        await page.evaluate(() => document.getElementById('coach').hidden) &&
        !asked().includes('/revovi-coach.js'), asked().join(' '));

  let keys = 'xafj';
  await press(page, keys);
  // The same canvas and the same run throughout: a mark on the element and
  // the count of key waits only grow.
  await page.evaluate(() => { document.getElementById('screen').__mark = 1; });
  const same = () => page.evaluate(() => document.getElementById('screen').__mark === 1 &&
                                        Module.revoviStatus.exitCode === null);
  const want = nativeCoach(keys, seed);
  await page.click('#coach-switch');
  await page.waitForFunction(() => document.getElementById('coach').innerText.includes('Paras pito'), null,
                             { timeout: 30000 });
  const timing = await page.evaluate(() => Module.revoviCoachTiming);
  console.log(`coach: its first ranking showed ${(timing.firstPanelAt - timing.switchedAt).toFixed(0)} ms after `
              + 'the switch (the worker loaded then)');
  let text = await coachText(page);
  check('coach: turned on in the hold phase, it ranks this deal at once: the native coach\'s best',
        text.includes(`Paras pito    ${pattern(want.bests[0][0])}`) && text.includes(`${finnish(want.bests[0][1], 3)} mk`),
        text);
  check('coach: the switch says so, remembered', await page.evaluate(() =>
    document.getElementById('coach-switch').getAttribute('aria-pressed') === 'true' &&
    localStorage.getItem('revovi-coach') === '1'));
  check('coach: the machine ran on, on the same canvas', await same());
  await compare(page, 'coach: switched on in the hold phase, the money and the hand', keys, seed);
  check('coach: nothing held yet', text.includes('Valintasi     ei yhtään'), text);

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
  await page.waitForFunction(() => Module.revoviStatus.records > 0 ||
                             !document.getElementById('record-link').hidden, null, { timeout: 30000 });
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

  // The next deal: off in its hold phase, the machine untouched; on again,
  // this deal's best at once.
  await press(page, 'j');
  keys += 'j';
  await page.click('#coach-switch');
  await settle(page);
  check('coach: turned off mid-hand, it hides and the machine plays on, on the same canvas',
        await page.evaluate(() => document.getElementById('coach').hidden &&
                                  localStorage.getItem('revovi-coach') === '0') && await same());
  await compare(page, 'coach: switched off in the hold phase, the money and the hand', keys, seed);
  await press(page, '1');
  keys += '1';
  await page.click('#coach-switch');
  await page.waitForFunction(() => document.getElementById('coach').innerText.includes('Paras pito'), null,
                             { timeout: 30000 });
  const again = nativeCoach(keys, seed);
  text = await coachText(page);
  check('coach: on again, this deal\'s best and the hold chosen while it was off',
        text.includes(`Paras pito    ${pattern(again.bests[1][0])}`) && text.includes('Valintasi     1 . . . .'), text);
  check('coach: one worker for the visit', served.sent.filter((r) => r.path === '/revovi-coach.js').length === 1,
        asked().join(' '));
  await compare(page, 'coach: switched on again, the money and the hand', keys, seed);

  await page.keyboard.press('Escape');
  await page.waitForFunction(() => Module.revoviStatus.exitCode !== null, null, { timeout: 30000 });
  const closing = await page.evaluate(() => Module.revoviStatus.exitCode);
  check('coach: the program ends normally', closing === 0, String(closing));
  await compare(page, 'coach: the closing text is the machine\'s', keys + '\\e', seed);
  check('coach: no errors on the page', errors.length === 0, errors.join(' | '));
  await context.close();
}

// ---- on a phone: every line in its box, the section of the moment in view ----
// Seed 8 deals a win: held whole, it is offered for the double-up.
const PHONES = [[360, 740], [740, 360], [844, 390], [915, 412], [390, 844]];
for (const [width, height] of PHONES) {
  const name = `coach, ${width}x${height}`;
  const context = await browser.newContext({ viewport: { width, height }, hasTouch: true, isMobile: true,
                                             serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.addInitScript(() => { if (!sessionStorage.getItem('seen')) localStorage.setItem('revovi-coach', '1'); });
  await page.addInitScript(() => sessionStorage.setItem('seen', '1'));
  await page.goto(`${served.base}/index.html?seed=8`);
  await settle(page);
  const measure = () => page.evaluate(() => {
    const box = (el) => { const r = el.getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; };
    const c = document.getElementById('coach');
    const lines = [...c.querySelectorAll('.section > div')].filter((el) => el.getClientRects().length > 0)
      .map((el) => ({ text: el.textContent, ...box(el), wide: el.scrollWidth > el.clientWidth + 0.5 }));
    const shown = [...c.querySelectorAll('.section')].filter((el) => !el.hidden).map((el) => el.dataset.section);
    return { coach: box(c), screen: box(document.getElementById('screen')), lines, shown,
             font: parseFloat(getComputedStyle(c).fontSize), bar: box(document.getElementById('bar')),
             buttons: [...document.querySelectorAll('#panel button')].map(box) };
  });
  const within = (m) => m.lines.filter((l) => l.wide || l.x < m.coach.x - 0.5 || l.y < m.coach.y - 0.5 ||
                                                l.x + l.w > m.coach.x + m.coach.w + 0.5 ||
                                                l.y + l.h > m.coach.y + m.coach.h + 0.5);
  const at = async (what, section, words) => {
    await page.waitForFunction((w) => document.getElementById('coach').textContent.includes(w), words,
                               { timeout: 30000 });
    const m = await measure();
    const out = within(m);
    check(`${name}, ${what}: the ${section} section in view and every line of it in the box, in 12 px or more`,
          m.shown.includes(section) && out.length === 0 && m.lines.length > 3 && m.font >= 12,
          JSON.stringify({ shown: m.shown, out, coach: m.coach }));
    return m;
  };
  await press(page, 'xafj');
  const m = await at('the hold phase', 'VALMENTAJA', 'Paras pito');
  const sideways = width > height;
  check(`${name}: the coach ${sideways ? 'beside' : 'under'} the screen`,
        sideways ? m.coach.x >= m.screen.x + m.screen.w - 0.5 : m.coach.y >= m.screen.y + m.screen.h - 0.5,
        JSON.stringify([m.coach, m.screen]));
  check(`${name}: the buttons and the bar in the window, the screen 4:3`,
        m.buttons.every((b) => b.y + b.h <= height + 0.5 && b.x + b.w <= width + 0.5 && b.h >= 40) &&
        m.bar.y + m.bar.h <= height + 0.5 && Math.abs(m.screen.w * 3 - m.screen.h * 4) < 4, JSON.stringify(m));
  await press(page, '12345j');
  await at('the double-up offer', 'TUPLAUS', 'Suuri voittaa');
  await press(page, 'v');
  await at('between hands', 'ISTUNTO', 'Suurin voitto');
  await context.close();
}

await browser.close();
served.close();
fs.rmSync(work, { recursive: true, force: true });
finish();
