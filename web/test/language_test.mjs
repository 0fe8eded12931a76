// The page's list of languages (Suomi, Svenska, English) in a real browser:
// Finnish by default and nothing of another language fetched then; every
// text of the page in the catalogue; switched, the page's texts at once,
// and the machine's at once where nothing is at stake (the title, the menu,
// after the end) but in play at its next start, its screens the native
// program's --lang ones; the choice remembered over a reload (the machine's
// first start in English), kept for play offline, and a page without
// storage still playing.
import { check, compare as compareOn, finish, keyActs, keyNames, launchBrowser, settle, startServer,
         watchErrors } from './harness.mjs';

const served = await startServer();
const browser = await launchBrowser();
const EN = ['--lang', 'en'];
// Words of the page's Finnish that no English text of it has.
const FINNISH = /Ääni|Valmentaja|Pelikirjaus|Pelaa|Pidä|Panos|Jako|Suuri|Tuplaus|Voiton|Ohjeet|Kyllä|Lopet|Valikko|Pomo|Ladataan|Koneen/;

// A seed whose hand (bet 3, holding 1, 3 and 5) wins, so 'v' collects.
const handKeys = 'xacppj135j';
let seed = 0;
for (let s = 1; s <= 400 && !seed; s++) if (keyActs(handKeys, 'v', s)) seed = s;
if (!seed) seed = 1;

const language = (page) => page.evaluate(() => ({
  lang: document.documentElement.lang,
  stored: (() => { try { return localStorage.getItem('revovi-lang'); } catch (e) { return 'no storage'; } })(),
  switcher: document.getElementById('lang').value,
  names: [...document.querySelectorAll('#lang option')].map((o) => `${o.value}:${o.lang}:${o.textContent}`).join(),
  mute: document.getElementById('mute').textContent,
  coach: document.getElementById('coach-switch').textContent,
  again: document.getElementById('again').textContent,
  status: document.getElementById('status').textContent,
  buttons: [...document.querySelectorAll('#panel button .what')].map((el) => el.innerHTML),
  labels: ['coach', 'panel'].map((id) => document.getElementById(id).getAttribute('aria-label')),
  say: { ...Module.revoviSay },
}));
const fetchedOther = (from) => served.sent.slice(from).map((r) => r.path)
  .filter((p) => /language\.js|catalogues\.js|^\/[a-z]+\/[^/]+\.dat$/.test(p));
const play = async (page, keys) => {
  for (const k of keyNames(keys)) await page.keyboard.press(k);
  await settle(page);
};
// The list of languages: one chosen as a player does.
const choose = (page, code) => page.selectOption('#lang', code);
const ended = (page) => page.waitForFunction(() => Module.revoviStatus.exitCode !== null, null,
                                             { polling: 50, timeout: 30000 });

// ---- Finnish by default; the switch; the machine's next start ----
{
  const context = await browser.newContext({ viewport: { width: 1024, height: 800 } });
  const page = await context.newPage();
  const errors = watchErrors(page);
  const compare = (name, keys, extra = []) => compareOn(page, name, keys, seed, null, extra);
  served.sent.length = 0;
  await page.goto(`${served.base}/index.html?seed=${seed}`);
  await settle(page);
  const fi = await language(page);
  check('Finnish by default: the page\'s texts, the list of languages each in its own words',
        fi.lang === 'fi' && fi.stored === null && fi.switcher === 'fi' &&
        fi.names === 'fi:fi:Suomi,sv:sv:Svenska,en:en:English' && fi.mute === 'Ääni: päällä' &&
        fi.coach === 'Valmentaja: pois' && fi.buttons[0] === 'Pidä', JSON.stringify(fi));
  check('Finnish by default: the machine is started with no arguments',
        await page.evaluate(() => Array.isArray(Module.arguments) && Module.arguments.length === 0));
  await compare('Finnish by default: the title', '');
  console.log(`     Finnish: the first picture ${(await page.evaluate(() =>
    Module.revoviStatus.firstPictureMs)).toFixed(0)} ms after the page began to load`);
  check('in Finnish nothing of another language is fetched', fetchedOther(0).length === 0,
        JSON.stringify(fetchedOther(0)));

  // Into a game in Finnish, then the switch: the page at once, the machine
  // plays on in Finnish untouched.
  let keys = 'xac';
  await play(page, keys);
  const from = served.sent.length;
  await choose(page, 'en');
  await page.waitForFunction(() => document.documentElement.lang === 'en', null, { timeout: 20000 });
  const en = await language(page);
  const places = await page.evaluate(() => ({ ...Module.revoviPlaces, cat: REVOVI_CATALOGUES.en }));
  const tr = (place) => places.cat[place[0] + '\u0004' + place[1]];

  // Every text of the page has its place in language.js and a translation
  // in the catalogue, and language.js names no text the page lacks.
  {
    const missing = [];
    for (const [k, v] of Object.entries(fi.say)) {
      const place = places.say[k];
      if (!place || place[1] !== v || !tr(place)) missing.push(`SAY.${k} "${v}"`);
    }
    for (const k of Object.keys(places.say)) if (!(k in fi.say)) missing.push(`language.js's ${k}: not in SAY`);
    const keysOnPanel = await page.evaluate(() => [...document.querySelectorAll('#panel button')]
      .map((el) => el.dataset.key));
    for (const place of Object.values(places.own)) if (!tr(place)) missing.push(`language.js's "${place[1]}"`);
    // The buttons' words as HTML, as the page reads them back (&shy;).
    const asRead = await page.evaluate((all) => all.map((html) => {
      const el = document.createElement('span');
      el.innerHTML = html;
      return el.innerHTML;
    }), keysOnPanel.map((key) => (places.buttons[key] || ['', ''])[1]));
    keysOnPanel.forEach((key, i) => {
      const place = places.buttons[key];
      if (!place || asRead[i] !== fi.buttons[i] || !tr(place)) missing.push(`button ${key} "${fi.buttons[i]}"`);
    });
    places.labels.forEach((l, i) => {
      if (l[2][1] !== fi.labels[i] || !tr(l[2])) missing.push(`label ${l[0]} "${fi.labels[i]}"`);
    });
    check('every text of the page is in the catalogue, in its place', missing.length === 0, missing.join('; '));
  }
  check('switched: the page\'s texts, buttons, labels and messages are English at once',
        en.lang === 'en' && en.stored === 'en' && en.switcher === 'en' && en.mute === 'Sound: on' &&
        en.coach === 'Coach: off' && en.again === 'Play again' && en.buttons[0] === 'Hold' &&
        en.labels.join() === 'Coach,The machine\'s buttons' &&
        en.status === 'The machine\'s texts change when it starts again.' &&
        Object.entries(en.say).every(([k, v]) => v === tr(places.say[k] || places.own[k])) &&
        !FINNISH.test([en.mute, en.coach, en.again, en.status, ...en.buttons, ...en.labels].join(' ')),
        JSON.stringify(en));
  check('switched: the language\'s files fetched then', fetchedOther(from).includes('/language.js') &&
        fetchedOther(from).includes('/catalogues.js'), JSON.stringify(fetchedOther(from)));
  // The Esc button's question with money on the table, in English.
  await page.click('#panel button[data-key="27"]');
  check('the Esc question in English', (await page.textContent('#panel button[data-key="27"]')) ===
        'EscSure?money is lost', await page.textContent('#panel button[data-key="27"]'));
  // Switched while Esc asks: the question in the new words at once, and the
  // button's own word given back after it in them too.
  {
    const esc = '#panel button[data-key="27"]';
    const asking = () => page.evaluate(() => !!document.querySelector('#panel button.ask'));
    await page.waitForFunction(() => !document.querySelector('#panel button.ask'), null, { timeout: 20000 });
    // The tap and the switch together, so the question is surely still open.
    await page.evaluate((sel) => {
      document.querySelector(sel).dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, button: 0 }));
      const list = document.getElementById('lang');
      list.value = 'fi';
      list.dispatchEvent(new Event('change'));
    }, esc);
    await page.waitForFunction(() => document.documentElement.lang === 'fi', null, { timeout: 20000 });
    const during = [await asking(), await page.textContent(esc)];
    await page.waitForFunction(() => !document.querySelector('#panel button.ask'), null, { timeout: 20000 });
    const after = await page.textContent(esc);
    check('switched while Esc asks: the question in the new words, then the button\'s own word in them',
          during[0] && during[1] === 'EscVarmasti?rahat menevät' && after === 'EscLopetus',
          JSON.stringify([during, after]));
    await choose(page, 'en');
    await page.waitForFunction(() => document.documentElement.lang === 'en', null, { timeout: 20000 });
  }
  await play(page, 'pp');
  keys += 'pp';
  await compare('switched mid-game: the machine plays on in Finnish', keys);

  // Its next start: the end, then "Play again", in English.
  await play(page, '\\b');
  await page.keyboard.press('q');
  await ended(page);
  check('the end in English: the status line and the button', (await language(page)).status ===
        'The game has ended.' && (await page.textContent('#again')) === 'Play again');
  await page.click('#again');
  await settle(page);
  await compare('play again in English: the title', '', EN);
  keys = '';
  for (const [name, more] of [['the menu', 'x'], ['the money screen', 'a'], ['the table', 'c']]) {
    await play(page, more);
    keys += more;
    await compare(`play again in English: ${name}`, keys, EN);
  }
  await play(page, 'ppj135j');
  keys += 'ppj135j';
  await compare('play again in English: a winning hand drawn', keys, EN);
  await play(page, 'v');
  keys += 'v';
  await compare('play again in English: collected', keys, EN);
  await play(page, '\\b');
  keys += '\\b';
  await page.keyboard.press('q');
  keys += 'q';
  await ended(page);
  await compare('play again in English: the closing text', keys, EN);

  // After the end nothing is at stake: Svenska starts the machine again at
  // once, from the title; on the title, English does the same.
  await choose(page, 'sv');
  await page.waitForFunction(() => document.documentElement.lang === 'sv', null, { timeout: 20000 });
  await settle(page);
  check('after the end, another language: the machine started again at once',
        await page.evaluate(() => Module.revoviStatus.exitCode === null && document.getElementById('again').hidden));
  await compare('after the end, Svenska at once: the title', '', ['--lang', 'sv']);
  await play(page, 'x');
  await compare('after the end, Svenska at once: the menu', 'x', ['--lang', 'sv']);
  await choose(page, 'en');
  await page.waitForFunction(() => document.documentElement.lang === 'en', null, { timeout: 20000 });
  await settle(page);
  await compare('on the menu, English at once: the title again', '', EN);

  // The coach in English: its panel's headings and sections.
  await page.click('#coach-switch');
  await play(page, 'xacj');
  await page.waitForFunction(() => /Best hold/.test(document.getElementById('coach').textContent), null,
                             { timeout: 60000 });
  const coach = await page.evaluate(() => ({
    text: document.getElementById('coach').innerText,
    sections: [...document.querySelectorAll('#coach .section')].map((s) => [s.dataset.section, s.hidden]),
    button: document.getElementById('coach-switch').textContent,
  }));
  check('the coach in English: its panel, the hold phase\'s section shown', coach.button === 'Coach: on' &&
        /Best hold/.test(coach.text) && !/VALMENTAJA|Paras pito|ISTUNTO/.test(coach.text) &&
        coach.sections.some(([name, hidden]) => name === 'VALMENTAJA' && !hidden), JSON.stringify(coach));
  // Back to Finnish: the coach too, at once.
  await choose(page, 'fi');
  await page.waitForFunction(() => /VALMENTAJA/.test(document.getElementById('coach').textContent), null,
                             { timeout: 20000 });
  check('back to Finnish: the page and the coach at once', (await language(page)).mute === 'Ääni: päällä' &&
        (await language(page)).stored === 'fi' && (await language(page)).switcher === 'fi');
  check('no errors on the page', errors.length === 0, errors.join('; '));
  await context.close();
}

// ---- remembered: the first start in English; kept for play offline ----
{
  const context = await browser.newContext({ viewport: { width: 1024, height: 800 } });
  const page = await context.newPage();
  const errors = watchErrors(page);
  const compare = (name, keys, extra = []) => compareOn(page, name, keys, seed, null, extra);
  await page.goto(`${served.base}/index.html?seed=${seed}`);
  await settle(page);
  await choose(page, 'en');
  await page.waitForFunction(() => document.documentElement.lang === 'en');
  await settle(page);
  await compare('switched on the title: the machine at once in English', '', EN);
  await page.evaluate(() => Promise.race([navigator.serviceWorker.ready, new Promise((r) => setTimeout(r, 20000))]));
  served.sent.length = 0;
  await page.reload();
  await settle(page);
  const en = await language(page);
  check('remembered: the page is English on the next visit', en.lang === 'en' && en.mute === 'Sound: on' &&
        en.buttons[0] === 'Hold' && en.status === '', JSON.stringify(en));
  await compare('remembered: the machine\'s first start in English', '', EN);
  console.log(`     remembered English: the first picture ${(await page.evaluate(() =>
    Module.revoviStatus.firstPictureMs)).toFixed(0)} ms after the page began to load`);
  // The boss screen at the table: its tab title in English too.
  await play(page, 'xacpp-');
  check('remembered: the boss screen\'s tab title in English', (await page.title()) === 'Command Prompt',
        await page.title());
  await play(page, '-j');
  await compare('remembered: a hand dealt in English', 'xacpp--j', EN);

  // Offline, the service worker has what English needs.
  await page.waitForFunction(async () => {
    const cache = await caches.open((await caches.keys())[0]);
    return (await cache.keys()).some((r) => /\/en\/|catalogues\.js/.test(r.url)) ||
      !(window.REVOVI_PICTURES.en || []).length && !!(await cache.match('catalogues.js'));
  }, null, { timeout: 20000 });
  served.down = true;
  await context.setOffline(true);
  await page.reload();
  await settle(page);
  await compare('offline: the machine starts in English', '', EN);
  check('offline: the page is English', (await language(page)).mute === 'Sound: on');
  // The help pages, the pictures not seen above, from the English set.
  {
    let keys = '';
    const pictures = [];
    for (const more of ['x', 'b', 'x', 'x']) {
      await play(page, more);
      keys += more;
      pictures.push(await page.evaluate(() => Module.revoviStatus.picture));
      await compare(`offline, in English: after ${keys}`, keys, EN);
    }
    check('offline, in English: the help pages shown', pictures.includes('ohje.dat') &&
          pictures.includes('ohje2.dat'), JSON.stringify(pictures));
  }
  served.down = false;
  await context.setOffline(false);
  check('no errors on the page', errors.length === 0, errors.join('; '));
  await context.close();
}

// ---- storage that fails, or holds what is no language ----
for (const [name, init] of [
  ['storage that throws', () => {
    Object.defineProperty(window, 'localStorage', { get() { throw new Error('no storage'); } });
  }],
  ['a stored language that is none', () => { localStorage.setItem('revovi-lang', 'xx'); }],
]) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 800 } });
  await context.addInitScript(init);
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.goto(`${served.base}/index.html?seed=${seed}`);
  await settle(page);
  await compareOn(page, `${name}: the machine starts in Finnish`, '', seed);
  check(`${name}: the page is Finnish`, (await language(page)).mute === 'Ääni: päällä');
  await choose(page, 'en');
  await page.waitForFunction(() => document.documentElement.lang === 'en', null, { timeout: 20000 });
  check(`${name}: the switch still works`, (await language(page)).mute === 'Sound: on');
  check(`${name}: no errors on the page`, errors.length === 0, errors.join('; '));
  await context.close();
}

// ---- a catalogue file empty or cut short: said, Finnish kept, the next
// click loads it again ----
{
  const whole = await (await fetch(`${served.base}/catalogues.js`)).text();
  for (const [name, body] of [['empty', ''], ['cut short', whole.slice(0, whole.indexOf('var REVOVI_SCREEN_TEXTS'))],
                              ['cut mid-line', whole.slice(0, 400)]]) {
    const context = await browser.newContext({ viewport: { width: 1024, height: 800 }, serviceWorkers: 'block' });
    let asked = 0;
    await context.route('**/catalogues.js', (route) => (asked++ === 0
      ? route.fulfill({ status: 200, contentType: 'text/javascript', body }) : route.continue()));
    const page = await context.newPage();
    await page.goto(`${served.base}/index.html?seed=${seed}`);
    await settle(page);
    await choose(page, 'en');
    await page.waitForFunction(() => /Kielen tiedostoja/.test(document.getElementById('status').textContent), null,
                               { timeout: 20000 }).catch(() => {});
    const bad = await language(page);
    check(`catalogues ${name}: said, and the page stays Finnish`, bad.lang === 'fi' &&
          bad.status.startsWith('Kielen tiedostoja ei saatu ladattua') && bad.mute === 'Ääni: päällä',
          JSON.stringify(bad).slice(0, 300));
    await choose(page, 'en');
    await page.waitForFunction(() => document.documentElement.lang === 'en', null, { timeout: 20000 })
      .catch(() => {});
    const good = await language(page);
    check(`catalogues ${name}: the next click loads them again`, asked === 2 && good.lang === 'en' &&
          good.mute === 'Sound: on', `${asked} ${JSON.stringify(good).slice(0, 300)}`);
    await context.close();
  }
}

await browser.close();
served.close();
finish();
