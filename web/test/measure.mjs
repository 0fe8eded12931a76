// The page's weight, the time to its first picture and the coach's ranking
// time, from a local server: N cold loads (a fresh browser profile each) at a
// phone's size, then N hold phases ranked by the coach at a desktop's. For
// people, not for pass or fail: `make web-bench` (REVOVI_LOADS=N, default 20).
import { launchBrowser, settle, startServer, status } from './harness.mjs';

const loads = Number(process.env.REVOVI_LOADS || 20);
const served = await startServer();
const browser = await launchBrowser();
const times = [];
let weight = null;
for (let i = 0; i < loads; i++) {
  const context = await browser.newContext({ viewport: { width: 360, height: 740 }, hasTouch: true,
                                             isMobile: true, deviceScaleFactor: 2 });
  const page = await context.newPage();
  served.sent.length = 0;
  await page.goto(`${served.base}/index.html`);
  await settle(page);
  times.push((await status(page)).firstPictureMs);
  if (!weight) {
    await page.evaluate(() => navigator.serviceWorker.ready);
    weight = served.sent.reduce((w, r) => ({ bytes: w.bytes + r.bytes, gzipped: w.gzipped + r.gzipped,
                                             requests: w.requests + 1 }), { bytes: 0, gzipped: 0, requests: 0 });
  }
  await context.close();
}

// The coach ranks the 32 holds of each deal when its hold phase starts.
const rankings = [];
{
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, serviceWorkers: 'block' });
  await context.addInitScript(() => localStorage.setItem('revovi-coach', '1'));
  const page = await context.newPage();
  for (let seed = 1; seed <= loads; seed++) {
    await page.goto(`${served.base}/index.html?seed=${seed}`);
    await settle(page);
    for (const k of 'xafj') await page.keyboard.press(k);
    await settle(page);
    const ms = (await status(page)).rankingMs;
    if (typeof ms === 'number') rankings.push(ms);
  }
  await context.close();
}
await browser.close();
served.close();

const quantiles = (list) => {
  const sorted = [...list].sort((a, b) => a - b);
  return { median: sorted[Math.floor(sorted.length / 2)], fastest: sorted[0], slowest: sorted.at(-1) };
};
const first = quantiles(times);
console.log(`first load, the service worker's files with it: ${weight.requests} requests, `
            + `${weight.bytes} bytes, ${weight.gzipped} bytes gzipped`);
console.log(`first picture over ${loads} cold loads: median ${first.median.toFixed(0)} ms, `
            + `fastest ${first.fastest.toFixed(0)} ms, slowest ${first.slowest.toFixed(0)} ms `
            + '(from the start of the page\'s load)');
if (rankings.length) {
  const r = quantiles(rankings);
  console.log(`the coach's ranking at the reveal over ${rankings.length} deals: median ${r.median.toFixed(2)} ms, `
              + `fastest ${r.fastest.toFixed(2)} ms, slowest ${r.slowest.toFixed(2)} ms (a frame is 16.7 ms)`);
} else {
  console.log('the coach\'s ranking: no figure (the coach\'s program did not report one)');
}
