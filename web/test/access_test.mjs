// The page for a player without a mouse or without sight, in Debian's
// chromium: axe-core's WCAG 2.2 AA rules on every screen of a whole session,
// in both languages, at a phone's and a desktop's size; a whole session by
// Tab, Enter and Space alone, every screen the native build's for the same
// keys; and a whole session heard only through the page's live region: the
// native trace's texts and every card dealt and drawn are in it, at most
// one announcement per key.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

import { check, compare, doubleUpSeed, finish, keyNames, launchBrowser, settle, startServer, status,
         watchErrors } from './harness.mjs';

const native = path.resolve(process.env.REVOVI_NATIVE || 'build/revovi');
const dataDir = path.resolve(process.env.REVOVI_DATA || 'build/data');
const axeSource = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'revovi-access-'));

// ---- a session: a winning hand, a double-up won, the boss key, the end ----
// Keys: Enter (the title), a (Pelaa), c (10 mk), p p (bet 3), j (deal),
// 1 3 5 (holds), j (draw), t and the winning call, v (collect), - - (the
// boss screen and back), Backspace (the menu), q (the end).
const handKeys = '\\nacppj135j';
let { seed, call } = doubleUpSeed(handKeys);
check('access: a seed with a winning hand and a double-up won is found', seed > 0);
if (!seed) seed = 1;
const sessionKeys = `${handKeys}t${call}v--\\bq`;

// The native run of the same keys: its text lines, and its hands' cards
// from a second run with the record (which adds the session to the text).
function nativeRun(keys) {
  const trace = path.join(work, 'trace');
  const record = path.join(work, 'record.jsonl');
  fs.rmSync(record, { force: true });
  const run = (more) => execFileSync(native, ['--headless', '--data', dataDir, '--seed', String(seed),
                                              '--keys', keys, ...more],
    { stdio: ['ignore', 'ignore', 'inherit'], env: { ...process.env, HOME: work, XDG_CONFIG_HOME: work,
                                                     XDG_DATA_HOME: work } });
  run(['--trace', trace]);
  run(['--record', record]);
  const texts = fs.readFileSync(trace, 'utf8').split('\n').filter((l) => / text "/.test(l))
    .flatMap((l) => JSON.parse(l.slice(l.indexOf('"'))).split('\n')).map((t) => t.trim()).filter(Boolean);
  const hands = fs.readFileSync(record, 'utf8').trim().split('\n').filter(Boolean).map((l) => JSON.parse(l));
  return { texts, hands };
}

const served = await startServer();
const browser = await launchBrowser();
const PHONE = { viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true };
const DESKTOP = { viewport: { width: 1280, height: 800 } };

async function open(size, lang, coach = false) {
  const context = await browser.newContext({ ...size, serviceWorkers: 'block' });
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.addInitScript(([l, c]) => {
    if (l !== 'fi') localStorage.setItem('revovi-lang', l);
    if (c) localStorage.setItem('revovi-coach', '1');
  }, [lang, coach]);
  await page.goto(`${served.base}/index.html?seed=${seed}`);
  await page.waitForFunction((l) => document.documentElement.lang === l, lang, { timeout: 30000 });
  await settle(page);
  return { context, page, errors };
}

// ---- axe on every screen ----
const AA = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];
async function axe(page) {
  if (!(await page.evaluate(() => !!window.axe))) await page.addScriptTag({ path: axeSource });
  return page.evaluate((tags) => axe.run(document, { runOnly: { type: 'tag', values: tags } }).then((r) =>
    r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)), AA);
}

async function axeSession(name, size, lang, coach) {
  const { context, page, errors } = await open(size, lang, coach);
  const found = new Map();
  const look = async (where) => {
    for (const v of await axe(page)) if (!found.has(v)) found.set(v, where);
  };
  await look('title');
  // The help pages, from the menu and back.
  for (const [keys, where] of [['\n', 'menu'], ['b', 'help'], ['\n', 'help 2'], ['\n\n\n', 'after help']]) {
    for (const k of keyNames(keys.replace(/\n/g, '\\n'))) await page.keyboard.press(k);
    await settle(page);
    await look(where);
  }
  await page.keyboard.press('Backspace');
  for (const [keys, where] of [['a', 'money'], ['c', 'table'], ['ppj', 'deal'], ['135', 'holds'], ['j', 'draw'],
                               ['t', 'double-up'], [call, 'call'], ['v', 'collected'], ['-', 'boss screen'],
                               ['-', 'table again']]) {
    for (const k of keys) await page.keyboard.press(k);
    await settle(page);
    await page.waitForTimeout(coach ? 300 : 0);  // the coach's panel
    await look(where);
  }
  if (coach) {
    await page.click('#stats-button');
    await page.waitForSelector('#stats table', { timeout: 30000 }).catch(() => {});
    await look('statistics');
    // The review's charts within the window's width.
    await page.frameLocator('#stats iframe').locator('svg.chart').first().waitFor({ timeout: 30000 })
      .catch(() => {});
    const cut = await page.evaluate(() => {
      const frame = document.querySelector('#stats iframe');
      const charts = [...frame.contentDocument.querySelectorAll('svg.chart')];
      return { n: charts.length, cut: charts.filter((c) => c.getBoundingClientRect().right > frame.clientWidth + 0.5)
        .map((c) => c.id), page: document.getElementById('stats').scrollWidth, width: innerWidth };
    });
    check(`statistics, ${name}: the review's charts and the view within the window's width`,
          cut.n > 0 && cut.cut.length === 0 && cut.page <= cut.width, JSON.stringify(cut));
    await page.click('#stats .close');
  }
  await page.keyboard.press('Backspace');
  await page.keyboard.press('q');
  await page.waitForFunction(() => Module.revoviStatus.exitCode !== null, null, { polling: 50, timeout: 30000 });
  await look('the end');
  const list = [...found].map(([v, where]) => `${v} (${where})`);
  check(`axe, ${name}: no WCAG 2.2 AA violation on any screen`, list.length === 0, list.join(' | '));
  check(`axe, ${name}: no errors on the page`, errors.length === 0, errors.join(' | '));
  await context.close();
}

// ---- a whole session by Tab, Enter and Space ----
// The element that has the focus, as a name: a panel key's code, or an id.
const focused = (page) => page.evaluate(() => {
  const e = document.activeElement;
  return e ? e.dataset.key || e.id || e.tagName : '';
});
// Tabs on to the control named `to` (a key code or an id), then presses it.
async function tabTo(page, to, press = 'Enter') {
  for (let i = 0; i < 40 && (await focused(page)) !== to; i++) await page.keyboard.press('Tab');
  const at = await focused(page);
  const ring = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
  if (at !== to || ring === 'none') return `${to}: the focus is on ${at}, its outline ${ring}`;
  await page.keyboard.press(press);
  return '';
}

async function keyboardSession() {
  const { context, page, errors } = await open(DESKTOP, 'fi');
  // The order Tab goes in, from the start: the screen, the machine's keys as
  // the panel shows them, the page's line.
  const order = [];
  for (let i = 0; i < 25; i++) {
    await page.keyboard.press('Tab');
    order.push(await focused(page));
  }
  const want = ['screen', '49', '50', '51', '52', '53', '112', '106', '115', '116', '118', '97', '98', '99', '100',
                '101', '102', '107', '113', '27', '8', '45', 'mute', 'coach-switch', 'lang'];
  check('keyboard: Tab goes from the screen through the machine\'s keys to the page\'s line',
        JSON.stringify(order) === JSON.stringify(want), order.join(' '));

  const missed = [];
  let keys = '';
  const step = async (name, more, to, press) => {
    const why = await tabTo(page, to, press);
    if (why) missed.push(why);
    keys += more;
    await settle(page);
    await compare(page, `keyboard: ${name}`, keys, seed);
  };
  await step('Enter on the screen goes on from the title', '\\n', 'screen', 'Enter');
  await step('Enter on Pelaa', 'a', '97', 'Enter');
  await step('Space on 10 mk', 'c', '99', ' ');
  await step('Enter on Panos', 'p', '112', 'Enter');
  await step('Enter on Panos again', 'p', '112', 'Enter');
  await step('Space on Jako deals', 'j', '106', ' ');
  for (const c of '135') await step(`Space on hold ${c}`, c, String(48 + Number(c)), ' ');
  const pressed = await page.evaluate(() => [...document.querySelectorAll('#panel .holds button')]
    .map((b) => b.getAttribute('aria-pressed')).join(' '));
  check('keyboard: the hold buttons tell the held cards (aria-pressed)', pressed === 'true false true false true',
        pressed);
  await step('Enter on Jako draws', 'j', '106', 'Enter');
  await step('Enter on Tuplaus', 't', '116', 'Enter');
  await step('Enter on the winning call', call, String(call.charCodeAt(0)), 'Enter');
  await step('Space on Voitonmaksu', 'v', '118', ' ');
  const dimmed = await page.evaluate(() => [...document.querySelectorAll('#panel button')]
    .filter((b) => b.classList.contains('idle') !== (b.getAttribute('aria-disabled') === 'true')).length);
  check('keyboard: the dimmed buttons, and only they, are aria-disabled', dimmed === 0, String(dimmed));
  await step('Enter on Valikko', '\\b', '8', 'Enter');
  const why = await tabTo(page, '113', 'Enter');
  if (why) missed.push(why);
  await page.waitForFunction(() => Module.revoviStatus.exitCode !== null, null, { polling: 50, timeout: 30000 });
  await compare(page, 'keyboard: Enter on Lopeta ends', keys + 'q', seed);
  check('keyboard: after the end the focus is on the play-again button', (await focused(page)) === 'again');
  await page.keyboard.press('Enter');
  await settle(page);
  await compare(page, 'keyboard: Enter on the play-again button starts again at the title', '', seed);
  check('keyboard: every control was reached by Tab, with its focus in sight', missed.length === 0,
        missed.join(' | '));
  check('keyboard: no errors on the page', errors.length === 0, errors.join(' | '));
  await context.close();
}

// ---- a whole session by ear ----
const SUITS = { h: 'hertta', d: 'ruutu', s: 'pata', c: 'risti' };
const RANKS = { A: 'ässä', J: 'jätkä', Q: 'akka', K: 'kunkku' };
const cardSaid = (n, card) => (card === '*' ? `kortti ${n}: jokeri`
  : `kortti ${n}: ${SUITS[card.slice(-1)]} ${RANKS[card.slice(0, -1)] || card.slice(0, -1)}`);

async function earSession() {
  const { context, page, errors } = await open(PHONE, 'fi', true);
  await page.evaluate(() => {
    window.__said = [];
    const region = document.getElementById('say');
    new MutationObserver(() => window.__said.push(region.textContent))
      .observe(region, { childList: true, characterData: true, subtree: true });
  });
  const names = keyNames(sessionKeys);
  for (const k of names) {
    await page.keyboard.press(k);
    await settle(page).catch(() => {});
    await page.waitForTimeout(150);  // the coach's verdict
  }
  await page.waitForFunction(() => Module.revoviStatus.exitCode !== null, null, { polling: 50, timeout: 30000 });
  const said = await page.evaluate(() => window.__said.filter(Boolean));
  const heard = said.join('\n');
  console.log(`     heard:\n${said.map((s) => `       ${s}`).join('\n')}`);
  const run = nativeRun(sessionKeys);
  const missing = run.texts.filter((t) => !heard.includes(t));
  check('ear: the live region says every text line of the native trace', run.texts.length > 0 && missing.length === 0,
        JSON.stringify(missing));
  const cards = [];
  for (const h of run.hands) {
    h.dealt.forEach((c, i) => cards.push(cardSaid(i + 1, c)));
    h.final.forEach((c, i) => { if (!h.held.includes(i + 1)) cards.push(cardSaid(i + 1, c)); });
  }
  const unheard = cards.filter((c) => !heard.includes(c));
  check('ear: the live region says every card dealt and drawn', cards.length > 0 && unheard.length === 0,
        JSON.stringify(unheard));
  const hand = run.hands[0];
  check('ear: the holds, the win and the money are said',
        heard.includes(`Pidossa: ${hand.held.join(', ')}.`) && heard.includes(`Voitto ${hand.pay}`) &&
        heard.includes(`Raha ${hand.credits} mk`), JSON.stringify(hand));
  // One live region, said at most once for each key (and once for the
  // coach's verdict when it changes).
  const verdicts = await page.evaluate(() => document.querySelectorAll('[aria-live]').length);
  check('ear: one live region on the page, and at most one announcement a key and a verdict',
        verdicts === 1 && said.length <= names.length + 1 + (hand ? 3 : 0), `${verdicts} regions, ${said.length} ` +
        `announcements for ${names.length} keys`);
  const label = await page.getAttribute('#screen', 'aria-label');
  check('ear: the screen is named for what it shows', /Loppu/.test(label), label);
  check('ear: no errors on the page', errors.length === 0, errors.join(' | '));
  await context.close();

  // In English, the same cards in English words.
  const en = await open(DESKTOP, 'en');
  for (const k of keyNames(handKeys.slice(0, -4))) await en.page.keyboard.press(k);
  await settle(en.page);
  const deal = await en.page.textContent('#say');
  const first = hand.dealt[0];
  const english = { h: 'hearts', d: 'diamonds', s: 'spades', c: 'clubs' }[first.slice(-1)];
  check('ear: in English the deal is said in English', deal.includes('Deal, bet 3 mk:') && deal.includes(english) &&
        !deal.includes('kortti'), deal);
  await en.context.close();
}

try {
  await keyboardSession();
  await earSession();
  await axeSession('phone, Finnish, the coach on', PHONE, 'fi', true);
  await axeSession('desktop, English', DESKTOP, 'en', false);
  await axeSession('phone, English', PHONE, 'en', false);
  await axeSession('desktop, Finnish, the coach on', DESKTOP, 'fi', true);
} catch (e) {
  check('the access run completes', false, String(e && e.stack || e));
}
await browser.close();
served.close();
fs.rmSync(work, { recursive: true, force: true });
finish();
