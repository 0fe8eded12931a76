// The page's weight and the time to its first picture, from a local server:
// N cold loads (a fresh browser profile each) at a phone's size. For people,
// not for pass or fail: `make web-bench` (REVOVI_LOADS=N, default 20).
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
await browser.close();
served.close();
times.sort((a, b) => a - b);
const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
console.log(`first load, the service worker's files with it: ${weight.requests} requests, `
            + `${weight.bytes} bytes, ${weight.gzipped} bytes gzipped`);
console.log(`first picture over ${loads} cold loads: median ${at(0.5).toFixed(0)} ms, `
            + `fastest ${times[0].toFixed(0)} ms, slowest ${times.at(-1).toFixed(0)} ms `
            + '(from the start of the page\'s load)');
