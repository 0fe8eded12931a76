// The statistics in the page, in Debian's chromium: hands played with the
// coach kept in the browser's storage, found again after a reload in the
// "Tilastot" view (the figures and the review's charts), the panel's all
// sessions, the download (JSON) and the clearing, which asks first; a full
// storage that keeps the visit's hands without breaking the page; English.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { check, finish, launchBrowser, settle, startServer, watchErrors } from './harness.mjs';

const native = path.resolve(process.env.REVOVI_NATIVE || 'build/revovi');
const dataDir = path.resolve(process.env.REVOVI_DATA || 'build/data');

const seed = 25;
const served = await startServer();
const browser = await launchBrowser();

async function press(page, keys) {
  for (const k of keys) await page.keyboard.press(k);
  await settle(page);
}
const stored = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('revovi-history') || 'null'));
const records = (page, n) => page.waitForFunction((n) =>
  document.getElementById('record-link').textContent.includes(`(${n})`), n, { timeout: 30000 });
// Two hands with the coach: dealt, the second card held, drawn, collected.
async function twoHands(page) {
  await press(page, 'xafj');
  await page.click('#coach-switch');
  await page.waitForFunction(() => document.getElementById('coach').innerText.includes('Paras pito'), null,
                             { timeout: 30000 });
  await press(page, '2jv');
  await records(page, 1);
  await press(page, 'j2jv');
  await records(page, 2);
}
async function openStats(page) {
  await page.click('#stats-button');
  await page.waitForFunction(() => document.querySelector('#stats table, #stats .note:not(:empty)') &&
                             !document.getElementById('stats').innerText.includes('Lasketaan'), null,
                             { timeout: 60000 });
}
let keptLine = null;  // a hand's line as the page keeps it
const figures = (page) => page.evaluate(() => [...document.querySelectorAll('#stats table.figures tr')].map((tr) =>
  [...tr.children].map((c) => c.textContent)));

{
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, serviceWorkers: 'block',
                                             acceptDownloads: true });
  const page = await context.newPage();
  const errors = watchErrors(page);
  served.sent.length = 0;
  await page.goto(`${served.base}/index.html?seed=${seed}`);
  await settle(page);
  check('stats: no button and nothing loaded at a first visit',
        await page.evaluate(() => document.getElementById('stats-button').hidden) &&
        !served.sent.some((r) => r.path === '/stats.js'));
  await twoHands(page);
  const kept = await stored(page);
  keptLine = kept && kept.sessions[0].lines[0];
  check('stats: the two hands played with the coach are kept in the browser',
        kept && kept.sessions.length === 1 && kept.sessions[0].lines.length === 2, JSON.stringify(kept));
  const record = await page.evaluate(async () =>
    (await (await fetch(document.getElementById('record-link').href)).text()).trim().split('\n'));
  check('stats: as the record has them', kept && JSON.stringify(kept.sessions[0].lines) === JSON.stringify(record));

  // A new visit: the session is there, beside this visit's none.
  await page.reload();
  await settle(page);
  check('stats: after a reload the button shows', await page.evaluate(() =>
    !document.getElementById('stats-button').hidden));
  await openStats(page);
  let rows = await figures(page);
  check('stats: the view shows all sessions: one, two hands, the return and the best holds',
        rows.length === 2 && rows[1][0] === 'Kaikki istunnot (1)' && rows[1][1] === '2' &&
        / %$/.test(rows[1][2]) && / %$/.test(rows[1][3]), JSON.stringify(rows));
  const frame = page.frameLocator('#stats iframe');
  const charts = await frame.locator('svg.chart').count();
  check('stats: with the review\'s four charts', charts === 4, String(charts));
  check('stats: the review is of the kept hands', (await frame.locator('body').innerText())
    .includes('2 hands'), '');

  // The panel's all sessions: the coach (remembered on) after a hand of
  // this visit.
  await page.click('#stats .close');
  await press(page, 'xafj');
  await page.waitForFunction(() => document.getElementById('coach').innerText.includes('Paras pito'), null,
                             { timeout: 30000 });
  await press(page, '2jv');
  await records(page, 1);
  await page.waitForFunction(() => document.getElementById('coach').innerText.includes('Kaikki istunnot'), null,
                             { timeout: 30000 }).catch(() => {});
  const panel = await page.evaluate(() => document.getElementById('coach').innerText);
  check('stats: the panel shows all sessions, this one with them', panel.includes('Kaikki istunnot (2): 3 kättä'),
        panel);
  await openStats(page);
  rows = await figures(page);
  check('stats: this visit beside all', rows.length === 3 && rows[1][0] === 'Tämä istunto' && rows[1][1] === '1' &&
        rows[2][0] === 'Kaikki istunnot (2)' && rows[2][1] === '3', JSON.stringify(rows));

  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#stats .download')]);
  const saved = JSON.parse(fs.readFileSync(await download.path(), 'utf8'));
  check('stats: the download is the kept sessions as JSON, with the figures of all',
        download.suggestedFilename().endsWith('.json') && saved.sessions.length === 2 &&
        saved.sessions[0].hands.length === 2 && saved.sessions[0].hands[0].dealt.length === 5 &&
        saved.all.hands === 3, JSON.stringify(saved).slice(0, 300));

  const asked = [];
  page.once('dialog', (d) => { asked.push(d.message()); d.dismiss(); });
  await page.click('#stats .clear');
  check('stats: clearing asks first, and no is no', asked.length === 1 && (await stored(page)).sessions.length === 2,
        asked.join());
  page.once('dialog', (d) => d.accept());
  await page.click('#stats .clear');
  await page.waitForFunction(() => document.getElementById('stats').innerText.includes('Ei vielä tilastoa'));
  check('stats: cleared, nothing is kept', (await stored(page)) === null);
  check('stats: no errors on the page', errors.length === 0, errors.join(' | '));
  await context.close();
}

// ---- a kept history nested thousands deep: a bad line said, a store of no
// lines said broken; the view and the download still work ----
{
  const deep = (n) => '['.repeat(n) + ']'.repeat(n);
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, serviceWorkers: 'block',
                                             acceptDownloads: true });
  await context.addInitScript((history) => {
    if (!sessionStorage.getItem('seeded')) localStorage.setItem('revovi-history', history);
    sessionStorage.setItem('seeded', '1');
  }, JSON.stringify({ sessions: [{ start: '2026-12-24T10:00:00Z', lines: [keptLine,
    String(keptLine).replace(/"dealt":\["[^"]*"/, '"dealt":[' + deep(30000))] }] }));
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.goto(`${served.base}/index.html?seed=${seed}`);
  await settle(page);
  await openStats(page);
  const rows = await figures(page);
  check('stats: a kept line nested deep is passed over, the other hand reviewed',
        rows.length === 2 && rows[1][0] === 'Kaikki istunnot (1)' && rows[1][1] === '1', JSON.stringify(rows));
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 30000 }).catch(() => null),
                                        page.click('#stats .download')]);
  const saved = download ? JSON.parse(fs.readFileSync(await download.path(), 'utf8')) : { sessions: [{ hands: [] }] };
  check('stats: the download keeps the deep line as its text', saved.sessions[0].hands.length === 2 &&
        saved.sessions[0].hands[0].dealt.length === 5 && typeof saved.sessions[0].hands[1] === 'string');
  await page.click('#stats .close');
  await page.evaluate((lines) => localStorage.setItem('revovi-history',
    '{"sessions":[{"start":"2026-12-24T10:00:00Z","lines":' + lines + '}]}'), deep(100000));
  await page.click('#stats-button');
  await page.waitForFunction(() => document.querySelector('#stats .note').textContent !== '', null,
                             { timeout: 30000 }).catch(() => {});
  const note = await page.evaluate(() => document.querySelector('#stats .note').textContent);
  check('stats: a store whose lines are lists nested deep is said broken', note.includes('rikki'), note);
  check('stats: no errors on the page with a deep history', errors.length === 0, errors.join(' | ').slice(0, 300));
  await context.close();
}

// ---- the rules that cost the most a deal: three, the dearest first, as the
// native review counts them ----
{
  // Twelve hands of the native build, each with the first card alone held.
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'revovi-stats-'));
  const record = path.join(work, 'record.jsonl');
  execFileSync(native, ['--headless', '--data', dataDir, '--seed', String(seed), '--keys',
                        'xaf' + 'j1jv'.repeat(12), '--record', record],
               { stdio: ['ignore', 'ignore', 'inherit'],
                 env: { ...process.env, HOME: work, XDG_CONFIG_HOME: work, XDG_DATA_HOME: work } });
  const lines = fs.readFileSync(record, 'utf8').trim().split('\n');
  const review = JSON.parse(execFileSync(path.join(path.dirname(native), 'revovi-analyze'),
                                         ['review', '--json', record], { encoding: 'utf8' }));
  fs.rmSync(work, { recursive: true, force: true });
  // The rules by the strategy card's names: the history keeps the pair
  // rule's short one.
  const cardName = (fi) => (fi === 'pari' ? 'pari (ei ässiä)' : fi);
  const want = review.by_rule.filter((r) => r.cost > 0).sort((a, b) => b.cost / b.opportunities -
                                                                 a.cost / a.opportunities).slice(0, 3)
    .map((r) => `${cardName(r.fi)} (${(r.cost / r.opportunities).toFixed(3).replace('.', ',')} mk/jako)`);
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, serviceWorkers: 'block' });
  await context.addInitScript((history) => localStorage.setItem('revovi-history', history),
                              JSON.stringify({ sessions: [{ start: '2026-12-24T10:00:00Z', lines }] }));
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.goto(`${served.base}/index.html?seed=${seed}`);
  await settle(page);
  await openStats(page);
  const shown = await page.evaluate(() => [document.querySelector('#stats table.figures tr').lastChild.textContent,
    ...[...document.querySelectorAll('#stats table.figures tr:last-child ol li')].map((li) => li.textContent)]);
  check('stats: the three rules that cost the most a deal, the dearest first',
        review.by_rule.filter((r) => r.cost > 0).length > 3 &&
        JSON.stringify(shown) === JSON.stringify(['Kalleimmat säännöt', ...want]) &&
        shown.some((name) => name.startsWith('pari (ei ässiä) (')),
        `${JSON.stringify(shown)} against ${JSON.stringify(want)}`);
  check('stats: no errors on the page with the dearest rules', errors.length === 0, errors.join(' | '));
  await context.close();
}

// ---- a full storage: the visit's hands kept on the page, said ----
{
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, serviceWorkers: 'block' });
  await context.addInitScript(() => {
    const set = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      if (key === 'revovi-history') throw new DOMException('full', 'QuotaExceededError');
      return set.call(this, key, value);
    };
  });
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.goto(`${served.base}/index.html?seed=${seed}`);
  await settle(page);
  await twoHands(page);
  await openStats(page);
  const note = await page.evaluate(() => document.querySelector('#stats .note').textContent);
  const rows = await figures(page);
  check('stats: a full storage is said, the visit\'s hands still shown', note.includes('täynnä') &&
        rows.length === 3 && rows[1][1] === '2', `${note} ${JSON.stringify(rows)}`);
  check('stats: the machine plays on', await page.evaluate(() => Module.revoviStatus.exitCode === null));
  check('stats: no errors on the page with a full storage', errors.length === 0, errors.join(' | '));
  await context.close();
}

// ---- in English: the view and its button through the catalogues ----
{
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, serviceWorkers: 'block' });
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.goto(`${served.base}/index.html?seed=${seed}`);
  await settle(page);
  await twoHands(page);
  await page.selectOption('#lang', 'en');
  await page.waitForFunction(() => document.documentElement.lang === 'en', null, { timeout: 30000 });
  await openStats(page);
  const rows = await figures(page);
  const title = await page.evaluate(() => [document.getElementById('stats-button').textContent,
    document.querySelector('#stats h2').textContent, document.querySelector('#stats .clear').textContent]);
  check('stats: in English, the button, the view and its figures', JSON.stringify(title) ===
        JSON.stringify(['Statistics', 'Statistics', 'Clear']) && rows[0][1] === 'Hands' &&
        rows[1][0] === 'This session' && rows[2][0] === 'All sessions (1)' && rows[2][1] === '2' &&
        /^\d+\.\d%$/.test(rows[1][2]) && !/\d,\d|ässä|kolmoset|väri|suora|pari\b/.test(rows.flat().join(' ')),
        `${JSON.stringify(title)} ${JSON.stringify(rows)}`);
  check('stats: no errors on the page in English', errors.length === 0, errors.join(' | '));
  await context.close();
}

await browser.close();
finish();
