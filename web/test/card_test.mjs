// The strategy card's printed sheet (revovi-analyze strategy --html) in
// Debian's chromium: every sheet, with the double-up or without it and in
// each language, prints on one A4 page, no line of it broken in two and
// nothing sticking out of its card.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { check, finish, launchBrowser, root, watchErrors } from './harness.mjs';

const native = path.resolve(process.env.REVOVI_NATIVE || path.join(root, 'build/revovi'));
const analyzer = path.join(path.dirname(native), 'revovi-analyze');
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'revovi-card-'));

// The fullest sheet (three cards side by side) in every language, and the
// one the guide prints.
const sheets = [['fi', 'best'], ['en', 'best'], ['sv', 'best'], ['fi', 'none']];
const browser = await launchBrowser();
for (const [lang, double] of sheets) {
  const name = `${lang}, double-up ${double}`;
  const file = path.join(dir, `card-${lang}-${double}.html`);
  execFileSync(analyzer, ['strategy', '--bet', 'all', '--double', double, '--lang', lang, '--threads', '2',
                          '--html', file], { stdio: ['ignore', 'ignore', 'inherit'] });
  const tab = await browser.newPage();
  const errors = watchErrors(tab);
  await tab.goto('file://' + file);
  await tab.emulateMedia({ media: 'print' });
  // A4 less the page's margins of 10 mm, at 96 pixels an inch.
  await tab.setViewportSize({ width: Math.floor(190 / 25.4 * 96), height: Math.floor(277 / 25.4 * 96) });
  const layout = await tab.evaluate(() => {
    const cells = [...document.querySelectorAll('td')];
    const tall = [...cells, ...document.querySelectorAll('h1, h2')].filter((e) =>
      e.getBoundingClientRect().height > parseFloat(getComputedStyle(e).fontSize) * 1.6).map((e) => e.textContent);
    const out = [...document.querySelectorAll('.card')].filter((card) => {
      const box = card.getBoundingClientRect();
      return [...card.querySelectorAll('table, h2')].some((e) => e.getBoundingClientRect().right > box.right + 0.5) ||
             box.right > document.documentElement.clientWidth + 0.5;
    }).map((card) => card.querySelector('h2').textContent);
    return { cards: document.querySelectorAll('.card').length, rows: cells.length / 3, tall, out,
             lang: document.documentElement.lang };
  });
  check(`card (${name}): its cards`, layout.cards === (double === 'best' ? 3 : 2), JSON.stringify(layout.cards));
  check(`card (${name}): in its language`, layout.lang === lang, layout.lang);
  check(`card (${name}): no line broken in two`, layout.tall.length === 0, layout.tall.join(' | '));
  check(`card (${name}): nothing sticks out of its card`, layout.out.length === 0, layout.out.join(' | '));
  const pdf = await tab.pdf({ preferCSSPageSize: true });
  const pages = (pdf.toString('latin1').match(/\/Type\s*\/Page(?!s)/g) || []).length;
  check(`card (${name}): one printed page`, pages === 1, `${pages} pages, ${layout.rows} lines`);
  check(`card (${name}): no error in the page`, errors.length === 0, errors.join('; '));
  await tab.close();
}
await browser.close();
fs.rmSync(dir, { recursive: true, force: true });
finish();
