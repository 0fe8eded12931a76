// The web build in a real browser (Debian's chromium through playwright-core):
// plays title, menu, money, a hand with holds typed during the deal, a win,
// the boss screen and the end, and compares the page's canvas after every
// step with the native headless build's screenshot of the same keys and seed.
// Also checks that a key wait in graphics mode leaves the page idle.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { check, compare as compareOn, finish, keyActs, keyNames, launchBrowser,
         region as regionOn, settle as settleOn, startServer, status as statusOn,
         watchErrors, webDir } from './harness.mjs';

const served = await startServer();
const base = served.base;
const browser = await launchBrowser();
const page = await browser.newPage({ viewport: { width: 1024, height: 800 } });
const pageErrors = watchErrors(page);

// Counts every timer, interval and animation frame callback the page runs,
// and whether our keys had their browser default taken away.
await page.addInitScript(() => {
  const work = { timeouts: 0, intervals: 0, frames: 0 };
  window.__work = work;
  const st = window.setTimeout;
  const si = window.setInterval;
  const raf = window.requestAnimationFrame;
  window.setTimeout = (f, ms, ...a) => st(() => { work.timeouts++; f(...a); }, ms);
  window.setInterval = (f, ms, ...a) => si(() => { work.intervals++; f(...a); }, ms);
  window.requestAnimationFrame = (f) => raf((t) => { work.frames++; f(t); });
  // Every text the page's own status line and sound switch show.
  window.__texts = new Set();
  document.addEventListener('DOMContentLoaded', () => {
    for (const id of ['status', 'mute']) {
      const el = document.getElementById(id);
      window.__texts.add(el.textContent);
      new MutationObserver(() => window.__texts.add(el.textContent))
        .observe(el, { childList: true, characterData: true, subtree: true });
    }
  });
  window.__prevented = [];
  window.addEventListener('keydown', (e) => { window.__prevented.push([e.key, e.defaultPrevented]); });
});

const cdp = await page.context().newCDPSession(page);
await cdp.send('Performance.enable');

const status = () => statusOn(page);
const settle = () => settleOn(page);

async function typeKeys(keys) {
  for (const k of keyNames(keys)) await page.keyboard.press(k);
}

const compare = (name, keys, seed, skip = null) => compareOn(page, name, keys, seed, skip);
const region = (x, y, w, h) => regionOn(page, x, y, w, h);

// Milliseconds of CPU used by the browser's processes (everything this test
// started, less the test itself).
function browserCpuMs() {
  const stats = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const s = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const f = s.slice(s.lastIndexOf(')') + 2).split(' ');
      stats.set(Number(d), { ppid: Number(f[1]), ticks: Number(f[11]) + Number(f[12]) });
    } catch { /* gone */ }
  }
  const mine = new Set([process.pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, s] of stats) if (!mine.has(pid) && mine.has(s.ppid)) { mine.add(pid); grew = true; }
  }
  mine.delete(process.pid);
  let ticks = 0;
  for (const pid of mine) ticks += stats.get(pid)?.ticks || 0;
  return ticks * 1000 / 100;  // USER_HZ
}

async function taskSeconds() {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

const audioStopped = () => page.waitForFunction(
  () => ['none', 'suspended'].includes(Module.revoviStatus.audioState), null, { polling: 50, timeout: 30000 })
  .catch(() => {});

// The page does no work while the game waits for a key in graphics mode.
async function idleCheck(where) {
  await audioStopped();  // the last tone plays out, the audio clock stops
  const w0 = await page.evaluate(() => ({ ...window.__work }));
  const task0 = await taskSeconds();
  const cpu0 = browserCpuMs();
  const wall0 = Date.now();
  await page.waitForTimeout(2000);
  const cpu1 = browserCpuMs();
  const wall1 = Date.now();
  const task1 = await taskSeconds();
  const w1 = await page.evaluate(() => ({ ...window.__work }));
  const audio = (await status()).audioState;
  check(`no timer, interval or animation frame runs at a key wait (${where})`,
        w1.timeouts === w0.timeouts && w1.intervals === w0.intervals && w1.frames === w0.frames,
        `${JSON.stringify(w0)} -> ${JSON.stringify(w1)}`);
  check(`the audio clock is stopped at a key wait (${where})`, audio === 'none' || audio === 'suspended', audio);
  console.log(`     idle at a key wait (${where}): page tasks ${((task1 - task0) * 1000).toFixed(1)} ms in `
              + `${wall1 - wall0} ms; browser processes ${(cpu1 - cpu0).toFixed(0)} ms CPU `
              + `(${((cpu1 - cpu0) / (wall1 - wall0) * 100).toFixed(1)} % of a core)`);
}

// A key that the US layout lacks, sent as the browser's own key event.
async function pressCharacter(ch, code) {
  const ev = { key: ch, code, text: ch, unmodifiedText: ch };
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', ...ev });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: ch, code });
}

// ---- the run ----
// A seed whose hand (bet 3, holding 1, 3 and 5) wins, so 'v' collects.
const handKeys = 'xacppj135j';
let seed = 0;
for (let s = 1; s <= 400 && !seed; s++) if (keyActs(handKeys, 'v', s)) seed = s;
check('a seed with a winning hand is found', seed > 0);
if (!seed) seed = 1;

try {
  const t0 = Date.now();
  await page.goto(`${base}/index.html?seed=${seed}`);
  await settle();
  const st0 = await status();
  console.log(`     first picture ${st0.firstPictureMs.toFixed(0)} ms after the page began to load`
              + ` (${Date.now() - t0} ms to the title's key wait)`);
  await compare('title', '', seed);

  await idleCheck('the title');

  let keys = '';
  const step = async (name, more) => {
    await typeKeys(more);
    keys += more;
    await settle();
    await compare(name, keys, seed);
  };

  await step('menu', 'x');
  await step('money insertion', 'a');
  const barBefore = await region(0, 0, 320, 11);
  await step('table after 10 markka', 'c');
  check('the table is shown after the money', barBefore !== (await region(0, 0, 320, 11)));

  let bet = await region(43, 1, 20, 10);
  await step('bet 2', 'p');
  check('the bet field changes with p', bet !== (bet = await region(43, 1, 20, 10)));
  await step('bet 3', 'p');
  check('the bet field changes again', bet !== (await region(43, 1, 20, 10)));

  // Holds typed while the cards are still being dealt are all acted on. The
  // page types them once the game has taken the 'j' and sleeps in the deal,
  // however slowly the machine runs.
  const tonesBefore = (await status()).tones;
  {
    const credits = await region(150, 1, 31, 10);
    const typedInDeal = await page.evaluate(async () => {
      const press = (key) => window.dispatchEvent(new KeyboardEvent('keydown', { key }));
      press('j');
      while (Module.revoviStatus.waiting) await new Promise((r) => setTimeout(r, 0));
      for (const k of ['1', '3', '5']) press(k);
      return !Module.revoviStatus.waiting;
    });
    check('the holds were typed during the deal', typedInDeal);
    keys += 'j135';
    await settle();
    await compare('hold phase with 1, 3 and 5 held (typed during the deal)', keys, seed);
    check('the credits field shows the charged bet', credits !== (await region(150, 1, 31, 10)));
  }

  // The deal's clicks keep the length the game gave them on the audio clock:
  // 5 ms on the game's timeline (longer only if the page fell behind it by
  // more than it makes up), and never shorter on the audio clock.
  {
    const st = await status();
    const n = Math.min(st.tones - tonesBefore, st.toneMs.length);
    const scheduled = st.toneMs.slice(-n);
    const asked = st.toneAskedMs.slice(-n);
    const shown = JSON.stringify(scheduled.map((ms, i) => `${ms.toFixed(2)}/${asked[i].toFixed(2)}`));
    check('the audio context runs after the first key', st.audioState !== 'none');
    check('the deal clicks are asked for 5 ms', n >= 4 && asked.every((ms) => ms > 5 - 0.01), shown);
    check('the deal clicks are scheduled as long as asked, or longer when the audio clock was behind',
          scheduled.every((ms, i) => ms > asked[i] - 0.01), shown);
  }

  await step('draw and the win question', 'j');
  const winnings = await region(262, 1, 37, 10);
  await step('collected win', 'v');
  check('the winnings field shows the collected win', winnings !== (await region(262, 1, 37, 10)));
  await idleCheck('the table, after a hand');

  // A key that changes nothing on screen sends no new frame to the canvas.
  {
    const frames = (await status()).frames;
    await step('an ignored key at the table', 'x');
    check('an unchanged screen is not presented again', (await status()).frames === frames);
    // The key restarted the audio clock; with nothing to play it stops again.
    await audioStopped();
    check('the audio clock stops again after a key that plays nothing', (await status()).audioState === 'suspended',
          (await status()).audioState);
  }

  // The mute switch: sound off, kept for the next visit; keys still go to the game.
  {
    await page.click('#mute');
    await page.keyboard.press('Enter');  // would toggle the switch again if it kept the focus
    keys += '\\n';
    await settle();
    const st = await status();
    const kept = await page.evaluate(() => localStorage.getItem('revovi-muted'));
    check('the mute switch mutes and keeps the keys for the game',
          st.muted === true && kept === '1' && st.bytes.at(-1) === 13, `${st.muted} ${kept} ${st.bytes.at(-1)}`);
    await page.click('#mute');
    check('the mute switch turns the sound back on', (await status()).muted === false);
    await page.keyboard.press('F10');
    const label = await page.textContent('#mute');
    check('F10 is the sound switch too, and no key for the game',
          (await status()).muted === true && label === 'Ääni: pois' && (await status()).bytes.at(-1) === 13,
          label);
    await page.keyboard.press('F10');
  }

  // The boss screen: text mode, "C:\DOS>" and a blinking cursor.
  await typeKeys('-');
  keys += '-';
  await settle();
  const cursor = { x: 7 * 8, y: 13, w: 8, h: 2 };
  await compare('boss screen', keys, seed, cursor);
  {
    const look = () => page.evaluate(() => ({
      title: document.title,
      bar: getComputedStyle(document.getElementById('bar')).visibility,
      panel: getComputedStyle(document.getElementById('panel')).visibility,
    }));
    const boss = await look();
    check('the boss screen hides the game: a neutral tab title, the page\'s controls out of sight',
          boss.title === 'Komentokehote' && boss.bar === 'hidden' && boss.panel === 'hidden', JSON.stringify(boss));
    await typeKeys('-');
    await settle();
    const table = await look();
    check('back at the table the tab title and the controls return',
          table.title === 'REVOVI' && table.bar === 'visible' && table.panel === 'visible', JSON.stringify(table));
    await typeKeys('-');
    await settle();
    keys += '--';
  }
  {
    const seen = new Set();
    for (let i = 0; i < 200 && seen.size < 2; i++) {
      seen.add(await region(cursor.x, cursor.y, cursor.w, cursor.h));
      await page.waitForTimeout(50);
    }
    check('the cursor blinks on the boss screen', seen.size === 2);
  }
  await step('back at the table', '-');

  // Keys as typed reach the game's queue as code page 437 bytes; keys the
  // table does not know are ignored, as on the machine.
  {
    await page.keyboard.press('Shift');
    await page.keyboard.press('Alt+x');
    await page.keyboard.press('Control+j');
    await pressCharacter('ä', 'Quote');
    await pressCharacter('Ö', 'Semicolon');
    await page.keyboard.press('ArrowUp');
    await settle();
    const st = await status();
    check('ä, Ö and an arrow reach the game as 132, 153 and 0 72; Shift, Alt+x and Ctrl+j as nothing',
          JSON.stringify(st.bytes.slice(-5)) === '[45,132,153,0,72]', JSON.stringify(st.bytes.slice(-8)));
  }
  await step('menu after Backspace', '\\b');
  {
    const prevented = await page.evaluate(() => window.__prevented.slice(-10));
    const took = (key) => prevented.find(([k]) => k === key)?.[1];
    check('Backspace and the arrow lose their browser default; Shift, Alt+x and Ctrl+j keep it',
          took('Backspace') === true && took('ArrowUp') === true && took('Shift') === false
          && took('x') === false && took('j') === false,
          JSON.stringify(prevented));
  }

  // 'q' in the menu ends the program: the closing text stays, the page stops.
  await page.keyboard.press('q');
  keys += 'q';
  await page.waitForFunction(() => Module.revoviStatus.exitCode !== null, null, { polling: 50, timeout: 30000 });
  check('the program ends with exit code 0', (await status()).exitCode === 0);
  await compare('closing text', keys, seed);
  {
    // The page's own texts are Finnish, as the game's are: the loader's
    // progress, the sound switch both ways and the end.
    const texts = await page.evaluate(() => [...window.__texts]);
    const finnish = /^(|Ladataan…( \d+ %)?|Ääni: päällä|Ääni: pois|Peli on päättynyt\.)$/;
    check('the page speaks Finnish', texts.every((t) => finnish.test(t)) && texts.includes('Ääni: pois')
          && texts.includes('Peli on päättynyt.'), JSON.stringify(texts));
    check('after the end the tab title and the sound switch are the page\'s again',
          await page.evaluate(() => document.title === 'REVOVI' && !document.body.classList.contains('boss')));
  }
  {
    const w0 = await page.evaluate(() => ({ ...window.__work }));
    await page.waitForTimeout(1000);
    const w1 = await page.evaluate(() => ({ ...window.__work }));
    check('nothing runs after the end', JSON.stringify(w0) === JSON.stringify(w1),
          `${JSON.stringify(w0)} -> ${JSON.stringify(w1)}`);
  }
  {
    // "Pelaa uudelleen" starts the machine again from the title, in the same
    // page, and it plays as a fresh start does.
    const again = page.locator('#again');
    check('after the end the page offers to play again', await again.isVisible() &&
          (await again.textContent()) === 'Pelaa uudelleen');
    await again.click();
    await settle(page);
    check('play again: the machine runs, the button is gone',
          (await status()).exitCode === null && !(await again.isVisible()));
    await compare('play again: the title', '', seed);
    keys = 'xae pp j';
    for (const k of keyNames(keys)) await page.keyboard.press(k);
    await settle(page);
    await compare('play again: a hand dealt as in a fresh run', keys, seed);
  }
} catch (e) {
  check('the run completes', false, String(e && e.stack || e));
}

// Keys bashed while the game is busy: the keyboard buffer holds 15 and the
// rest are lost, as on a PC, so they cannot play on for a minute.
try {
  await page.goto(`${base}/index.html?seed=${seed}`);
  await settle();
  for (const k of ['a', 'c']) {
    await page.keyboard.press(k);
    await settle();
  }
  const before = (await status()).queued;
  // In one go: 'j' deals, and the 30 digits come while the cards are dealt.
  await page.evaluate(() => {
    for (const key of ['j', ...'9'.repeat(30)]) window.dispatchEvent(new KeyboardEvent('keydown', { key }));
  });
  await settle();
  const added = (await status()).queued - before;
  check('of 31 keys typed at once at most 15 wait for the game, the rest are lost', added >= 15 && added <= 16,
        `${added} went into the game's queue`);
} catch (e) {
  check('the type-ahead run completes', false, String(e && e.stack || e));
}

check('no errors on the page', pageErrors.length === 0, pageErrors.join(' | '));

// A page with a file cut short, empty, damaged or missing, or opened as a
// file: a short Finnish message naming what failed, and it stays (the
// runtime's own status once wiped it, or never came).
{
  const broken = fs.mkdtempSync(path.join(os.tmpdir(), 'revovi-broken-'));
  const data = path.join(broken, 'revovi.data');
  const cases = [
    ['the data file cut short', () => fs.truncateSync(data, 1000), /^Kuvatiedosto \S+\.dat on rikki \(virhe 100\)/],
    ['the data file empty', () => fs.truncateSync(data, 0), /^Kuvatiedosto \S+\.dat on rikki \(virhe 100\)/],
    ['the data file damaged', () => fs.writeFileSync(data, Buffer.alloc(fs.statSync(data).size, 0xff)),
     /^Kuvatiedosto \S+\.dat on rikki \(virhe 100\)/],
    ['the data file missing', () => fs.rmSync(data), /^Tiedostoa revovi\.data ei saatu ladattua/],
    ['the program file missing', () => fs.rmSync(path.join(broken, 'revovi.js')), /^Tiedostoa revovi\.js ei saatu ladattua/],
    ['the program file cut short', () => fs.truncateSync(path.join(broken, 'revovi.js'), 50000),
     /^Tiedosto revovi\.js on rikki tai vajaa/],
    ['the program\'s wasm missing', () => fs.rmSync(path.join(broken, 'revovi.wasm')),
     /^Tiedostoa revovi\.wasm ei saatu ladattua/],
    ['the program\'s wasm cut short', () => fs.truncateSync(path.join(broken, 'revovi.wasm'), 1000),
     /^Tiedosto revovi\.wasm on rikki tai eri versiota/],
    // A server caught between two builds: this build's script, another's
    // program (one that links and runs, and would show a black page).
    ['a half-deployed update', () => fs.copyFileSync(path.join(broken, 'revovi-coach.wasm'), path.join(broken, 'revovi.wasm')),
     /^Tiedosto revovi\.wasm on rikki tai eri versiota/],
    ['a file:// address', () => {}, /avattu tiedostona.*palvelimelta/, `file://${broken}/index.html`],
  ];
  served.dir = broken;
  for (const [what, spoil, says, address] of cases) {
    fs.rmSync(broken, { recursive: true, force: true });
    fs.cpSync(webDir, broken, { recursive: true });
    spoil();
    const context = await browser.newContext();
    const p = await context.newPage();
    const shown = () => p.evaluate(() => document.getElementById('status').textContent);
    try {
      await p.goto(address || `${base}/?broken=${encodeURIComponent(what)}`);
      await p.waitForFunction((re) => new RegExp(re).test(document.getElementById('status').textContent),
                              says.source, { polling: 50, timeout: 30000 });
      await p.waitForTimeout(500);
      const text = await shown();
      check(`${what}: the page says so`, says.test(text), text);
    } catch (e) {
      check(`${what}: the page says so`, false, `the status line shows "${await shown()}"`);
    }
    await context.close();
  }
  served.dir = webDir;
  fs.rmSync(broken, { recursive: true, force: true });
}

// The coach's switch without the browser's storage (off, or full) and
// without the coach's program (no network): it never reloads the page; it
// shows the coach for the visit, or goes back off saying why, in Finnish.
{
  const cases = [
    ['no storage', async (context) => context.addInitScript(() => {
      Storage.prototype.getItem = Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
    }), 'Valmentaja: päällä', (text) => /^VALMENTAJA\n/.test(text)],
    ['no coach program', async (context) => context.route('**/revovi-coach.*', (r) => r.abort()),
     'Valmentaja: pois', (text) => /^Valmentajan ohjelmaa ei saatu ladattua\. Kokeile uudelleen, kun verkko toimii\.$/.test(text)],
  ];
  for (const [what, prepare, button, shows] of cases) {
    const context = await browser.newContext({ serviceWorkers: 'block' });
    await prepare(context);
    const p = await context.newPage();
    await p.goto(`${base}/index.html`);
    await settle(p);
    await p.evaluate(() => { window.__same = 1; });
    await p.click('#coach-switch');
    await p.waitForTimeout(3000);
    const got = await p.evaluate(() => ({
      same: window.__same === 1,
      button: document.getElementById('coach-switch').textContent,
      box: document.getElementById('coach').hidden ? null : document.getElementById('coach').innerText.trim(),
    }));
    check(`coach switch, ${what}: no reload, the switch says "${button}" and the coach box what it can`,
          got.same && got.button === button && got.box !== null && shows(got.box), JSON.stringify(got));
    await context.close();
  }
}

await browser.close();
served.close();
finish();
