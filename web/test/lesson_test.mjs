// The lesson in the page, in Debian's chromium: the "Opetus" switch (shown
// with the coach, off at a first visit, remembered), a 'j' on a costly
// selection held back twice outside the machine while the panel names the
// card's rule and then the best hold, the third drawing as chosen, a changed
// selection starting again, a best selection drawn at once, keys typed
// ahead of a held 'j' read in their order; and the machine's trace (?trace)
// that of a plain native run fed the keys let through.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { check, compare, finish, keyNames, launchBrowser, settle, startServer, watchErrors } from './harness.mjs';

const native = path.resolve(process.env.REVOVI_NATIVE || 'build/revovi');
const dataDir = path.resolve(process.env.REVOVI_DATA || 'build/data');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'revovi-lesson-'));

// Seed 294 deals a hand at bet 1 whose best hold is 1 and 4; holding 2
// alone, 1 and 2, or 1 alone costs more than 1 % of it.
const seed = 294;
const deal = 'xaaj';

// A trace's lines as both builds write them: without the times, which are
// the page's clock, and a tone's length measured by it.
const machineLines = (text) => text.split('\n').filter(Boolean).map((l) => l.replace(/^\d+ /, ''))
  .map((l) => l.replace(/^(tone \d+) \d+$/, '$1'));
function nativeTrace(keys) {
  const trace = path.join(work, 'trace');
  execFileSync(native, ['--headless', '--data', dataDir, '--seed', String(seed), '--keys', keys, '--trace', trace],
               { stdio: ['ignore', 'ignore', 'inherit'] });
  return machineLines(fs.readFileSync(trace, 'utf8'));
}
// The --keys form of the key codes the machine read.
const keysOf = (lines) => lines.filter((l) => l.startsWith('key ')).map((l) => Number(l.slice(4)))
  .map((k) => ({ 27: '\\e', 8: '\\b', 13: '\\n', 92: '\\\\' }[k] || String.fromCharCode(k))).join('');

const served = await startServer();
const browser = await launchBrowser();
const coachText = (page) => page.evaluate(() => document.getElementById('coach').innerText);
async function press(page, keys) {
  for (const k of keyNames(keys)) await page.keyboard.press(k);
  await settle(page);
}
const DESKTOP = { viewport: { width: 1280, height: 800 } };
const PHONE = { viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true };
async function open(remembered, coach = true, size = DESKTOP) {
  const context = await browser.newContext({ ...size, serviceWorkers: 'block' });
  const page = await context.newPage();
  const errors = watchErrors(page);
  if (remembered) {
    await page.addInitScript((c) => {
      localStorage.setItem('revovi-coach', c ? '1' : '0');
      localStorage.setItem('revovi-lesson', '1');
    }, coach);
  }
  await page.goto(`${served.base}/index.html?seed=${seed}&trace`);
  await settle(page);
  return { context, page, errors };
}
// Ends the run by the keys `end` and compares its trace with the plain run
// of the keys the machine read: `heldBack` of all it was `typed` never
// reached it.
async function endAndCompare(name, page, typed, heldBack, end) {
  for (const k of keyNames(end)) await page.keyboard.press(k);
  await page.waitForFunction(() => Module.revoviStatus.exitCode !== null, null, { timeout: 30000 });
  const ours = machineLines(await page.evaluate(() => Module.revoviTrace));
  const through = keysOf(ours);
  check(`${name}: ${heldBack} of the keys held back, the others read in their order`,
        keyNames(typed).length - keyNames(through).length === heldBack && through.replace(/j/g, '') ===
        typed.replace(/j/g, ''), `typed ${typed}, read ${through}`);
  const plain = nativeTrace(through);
  const first = ours.findIndex((l, i) => l !== plain[i]);
  check(`${name}: the machine's trace is a plain run's fed the keys let through`,
        ours.length > 10 && first < 0 && ours.length === plain.length,
        `line ${first}: ${ours[first]} against ${plain[first]}`);
}

// ---- the switch, and a costly selection step by step ----
{
  const { context, page, errors } = await open(false);
  const switches = () => page.evaluate(() => {
    const el = document.getElementById('lesson-switch');
    return [el.hidden, el.getAttribute('aria-pressed'), localStorage.getItem('revovi-lesson')];
  });
  check('lesson: off at a first visit, its switch hidden with the coach',
        JSON.stringify(await switches()) === '[true,"false",null]', JSON.stringify(await switches()));
  await page.click('#coach-switch');
  check('lesson: shown with the coach, still off', JSON.stringify(await switches()) === '[false,"false",null]',
        JSON.stringify(await switches()));
  await page.click('#lesson-switch');
  check('lesson: on, remembered', JSON.stringify(await switches()) === '[false,"true","1"]',
        JSON.stringify(await switches()));
  await press(page, deal);
  await page.waitForFunction(() => document.getElementById('coach').innerText.includes('OPETUS'), null,
                             { timeout: 30000 });
  let text = await coachText(page);
  check('lesson: the deal\'s best is kept back', !text.includes('Paras pito'), text);
  await press(page, '2');
  const steps = [
    ['the first j on a costly selection is held back, the rule named', 'Kallis valinta! Katso sääntö.', false],
    ['the second is held back too, the best shown', 'Paras näkyy; j vetää valintasi.', true],
  ];
  for (const [what, says, best] of steps) {
    await press(page, 'j');
    await page.waitForFunction((w) => document.getElementById('coach').innerText.includes(w), says,
                               { timeout: 30000 }).catch(() => {});
    text = await coachText(page);
    const rule = await page.evaluate(() => [...document.querySelectorAll('#coach .s2')].map((e) => e.textContent));
    check(`lesson: ${what}`, text.includes(says) && rule.some((l) => !l.startsWith('Paras pito')) &&
          text.includes('Paras pito    1 . . 4 .') === best, text);
    await compare(page, `lesson: ${what}: the machine has not drawn`, deal + '2', seed);
  }
  await press(page, 'j');
  await compare(page, 'lesson: the third j draws as chosen', deal + '2j', seed);
  text = await coachText(page);
  check('lesson: after the draw, the cost of the selection', /Pitosi maksoi \d+,\d{3} mk\./.test(text), text);
  // No win, no money: the machine asks to play again, and 'e' ends it.
  await endAndCompare('lesson, a costly selection', page, deal + '2jjje', 2, 'e');
  check('lesson: no errors on the page', errors.length === 0, errors.join(' | '));
  await context.close();
}

// ---- on a phone: the lesson's word in sight under the verdict, at each step ----
{
  const { context, page, errors } = await open(true, true, PHONE);
  await press(page, deal + '2');
  for (const says of ['Kallis valinta! Katso sääntö.', 'Paras näkyy; j vetää valintasi.']) {
    await press(page, 'j');
    await page.waitForFunction((w) => document.getElementById('coach').textContent.includes(w), says,
                               { timeout: 30000 }).catch(() => {});
    const seen = await page.evaluate((w) => {
      const c = document.getElementById('coach').getBoundingClientRect();
      const line = [...document.querySelectorAll('#coach div')].find((el) => el.textContent === w);
      const r = line && line.getClientRects()[0];
      return !!r && r.top >= c.top - 0.5 && r.bottom <= c.bottom + 0.5;
    }, says);
    check(`lesson, on a phone: "${says}" in sight`, seen);
  }
  check('lesson, on a phone: no errors on the page', errors.length === 0, errors.join(' | '));
  await context.close();
}

// ---- remembered on: keys typed ahead of the held j's, in one go ----
const CASES = [
  { name: 'a changed selection starts again', keys: '2j1j2jjj', heldBack: 4, end: 'e' },
  { name: 'the best is drawn at once', keys: '14jv', heldBack: 0, end: '\\e' },
  { name: 'with the coach off nothing is held back', keys: '2j', heldBack: 0, end: 'e', coach: false },
];
for (const c of CASES) {
  const { context, page, errors } = await open(true, c.coach !== false);
  await press(page, deal);
  if (c.coach !== false) {
    await page.waitForFunction(() => document.getElementById('coach').innerText.includes('OPETUS'), null,
                               { timeout: 30000 });
  }
  await page.keyboard.type(c.keys);
  await settle(page);
  await endAndCompare(`lesson, ${c.name}`, page, deal + c.keys + c.end, c.heldBack, c.end);
  check(`lesson, ${c.name}: no errors on the page`, errors.length === 0, errors.join(' | '));
  await context.close();
}

await browser.close();
served.close();
fs.rmSync(work, { recursive: true, force: true });
finish();
