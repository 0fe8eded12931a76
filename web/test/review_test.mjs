// The review's page (revovi-analyze review --html) in Debian's chromium: a
// session played headless and recorded, its review written as a page of its
// own, and in it the four charts, each with its lines or bars, and no error.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { check, finish, launchBrowser, root, watchErrors } from './harness.mjs';

const native = path.resolve(process.env.REVOVI_NATIVE || path.join(root, 'build/revovi'));
const analyzer = path.join(path.dirname(native), 'revovi-analyze');
const dataDir = path.resolve(process.env.REVOVI_DATA || path.join(root, 'build/data'));
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'revovi-review-'));
const record = path.join(dir, 'session.jsonl');
const page = path.join(dir, 'review.html');

// Hands at bet 1 with many holds, a win taken on to the double-up.
let keys = 'xaf';
for (const hold of ['1', '24', '135', '5', '1234', '23', '345', '12', '4', '2', '13', '45']) keys += `j${hold}jtpvv`;
execFileSync(native, ['--headless', '--data', dataDir, '--seed', '25', '--keys', keys, '--record', record],
             { stdio: ['ignore', 'ignore', 'inherit'] });
const json = JSON.parse(execFileSync(analyzer, ['review', record, '--json', '--html', page]).toString());
check('review: the record has its hands', json.hands >= 10, String(json.hands));
check('review: the page is written', fs.existsSync(page) && fs.statSync(page).size > 1000);
check('review: the page needs nothing from outside', !/(src|href)=/.test(fs.readFileSync(page, 'utf8')));

const browser = await launchBrowser();
const tab = await browser.newPage();
const errors = watchErrors(tab);
await tab.goto('file://' + page);
const charts = await tab.evaluate(() => [...document.querySelectorAll('svg.chart')].map((svg) => ({
  id: svg.id,
  lines: svg.querySelectorAll('polyline').length,
  bands: svg.querySelectorAll('polygon.band').length,
  bars: svg.querySelectorAll('rect.bar').length,
  width: svg.getBoundingClientRect().width,
})));
const byId = Object.fromEntries(charts.map((c) => [c.id, c]));
check('review: four charts', charts.length === 4, JSON.stringify(charts));
for (const id of ['money', 'return']) {
  const c = byId[id] || {};
  check(`review: the ${id} chart has the session, the expectation and the band`,
        c.lines === 2 && c.bands === 1 && c.width > 100, JSON.stringify(c));
}
check('review: the cost by rule has a bar for each rule that cost',
      (byId.rules || {}).bars === json.by_rule.length + (json.double_up.cost > 0 ? 1 : 0), JSON.stringify(byId.rules));
check('review: the final hands stand beside their exact shares',
      (byId.classes || {}).bars >= 4 && byId.classes.bars % 2 === 0, JSON.stringify(byId.classes));
check('review: no error in the page', errors.length === 0, errors.join('; '));
await browser.close();
fs.rmSync(dir, { recursive: true, force: true });
finish();
