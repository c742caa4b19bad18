// Benchmarks of the web folder in headless Chromium (needs `npm ci` in
// tests/browser, for Lighthouse also in bench, and a built folder):
//
//   node bench/web_bench.mjs [SITE]        RUNS=5 IDLE_SECONDS=10 by default
//
// Prints one table: the size of the folder and of its zip, the live page
// around the program, navigation to the title shown with music on and off,
// the title on a slow line (1.6 Mbit/s, 150 ms, an uncompressed server) with
// the bytes it took and the line of progress at 0.5 s, the processor time of
// the page's renderer while a page waits (music off and on), a click on the
// next-page arrow and the previous-page key to the new page on the canvas,
// the size of an article's text on a phone, the picture on a 1920 x 1080
// screen as console lines arrive, in full screen and not, and Lighthouse's
// four scores on a phone for the live edition and an archive page.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

import { findChromium, launchChromium } from '../tests/browser/chromium.mjs';
import { startServer } from '../tests/browser/site_server.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const site = path.resolve(process.argv[2] ?? path.join(root, 'build-web/site'));
const runs = Number(process.env.RUNS ?? 5);
const idleSeconds = Number(process.env.IDLE_SECONDS ?? 10);
const clockTicks = 100;  // USER_HZ of /proc/PID/stat on Linux

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Records when a picture reaches the screen and when a button or key goes
// down. The picture is the canvas's own, or, between whole steps of scale,
// the smoothed copy that the page draws over it.
function watchCanvas() {
  window.rix4Bench = { pictures: [], presses: [] };
  const smoothing = () => document.body.classList.contains('smooth');
  let copyDue = false;  // a picture on the canvas that the copy has not taken yet
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    if (smoothing()) copyDue = true;
    else window.rix4Bench.pictures.push(performance.now());
  };
  const draw = CanvasRenderingContext2D.prototype.drawImage;
  CanvasRenderingContext2D.prototype.drawImage = function (...args) {
    draw.apply(this, args);
    if (this.canvas.id === 'smooth' && copyDue) {
      copyDue = false;
      window.rix4Bench.pictures.push(performance.now());
    }
  };
  for (const type of ['mousedown', 'keydown']) {
    window.addEventListener(type, () => window.rix4Bench.presses.push(performance.now()), true);
  }
}

// A renderer that has ended meanwhile (a closed tab's) counts as nothing.
function cpuSeconds(pid) {
  let stat;
  try {
    stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  } catch {
    return NaN;
  }
  const fields = stat.split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) / clockTicks;
}

function renderers(browserPid) {
  return fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p)).filter((pid) => {
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
      return cmd.includes('--type=renderer') && cmd.includes('rix4-chromium-') && !cmd.includes('--extension-process')
        && status.length > 0 && browserPid > 0;
    } catch {
      return false;
    }
  });
}

async function at(page, x, y) {
  const box = await (await page.$('#canvas')).boundingBox();
  return { x: box.x + (x + 0.5) * box.width / 640, y: box.y + (y + 0.5) * box.height / 480 };
}

// The time from each press to the next picture on the canvas, over `runs`.
async function pressToPicture(page, press) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const before = await page.evaluate(() => window.rix4Bench.pictures.length);
    await press();
    await page.waitForFunction((n) => window.rix4Bench.pictures.length > n, { polling: 5 }, before);
    times.push(await page.evaluate((n) => {
      const b = window.rix4Bench;
      return b.pictures.find((t, k) => k >= n && t >= b.presses.at(-1)) - b.presses.at(-1);
    }, before));
    await new Promise((r) => setTimeout(r, 100));
  }
  return median(times);
}

const screenShown = (page, name) =>
  page.waitForFunction((n) => document.getElementById('canvas').getAttribute('aria-label') === n, { polling: 20 }, name);

// The smallest font size of the text view's words on a 390 x 844 phone, on
// every page of two articles, one with a table.
async function phoneText(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await page.goto(url);
  await screenShown(page, 'RIX #4, címlap');
  await page.touchscreen.tap(195, 140);
  await screenShown(page, 'Tartalomjegyzék');
  let smallest = Infinity;
  for (const entry of [36, 25]) {
    await page.evaluate((n) => document.querySelector(`button[data-action="entry"][data-number="${n}"]`).click(), entry);
    await page.waitForFunction(() => /1\/\d+ oldal$/.test(document.getElementById('canvas').getAttribute('aria-label')));
    for (;;) {
      smallest = Math.min(smallest, await page.evaluate(() => Math.min(...[...document.querySelectorAll('#text *')]
        .filter((e) => [...e.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim()))
        .map((e) => parseFloat(getComputedStyle(e).fontSize)))));
      const next = await page.$('#actions button[data-action="next"]');
      if (!next) break;
      const name = await page.evaluate(() => document.getElementById('canvas').getAttribute('aria-label'));
      await next.click();
      await page.waitForFunction((n) => document.getElementById('canvas').getAttribute('aria-label') !== n, {}, name);
    }
    await page.keyboard.press('Escape');
    await screenShown(page, 'Tartalomjegyzék');
  }
  const width = await page.$eval('#canvas', (c) => c.getBoundingClientRect().width);
  await page.close();
  return { smallest, width };
}

// The picture's size on a 1920 x 1080 screen whenever a console line comes,
// as five changes of tune bring five, in the window and in full screen.
async function steadyPicture(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1920, height: 1080 });
  await page.goto(url);
  await screenShown(page, 'RIX #4, címlap');
  await page.keyboard.press('Enter');
  await screenShown(page, 'Tartalomjegyzék');
  await page.evaluate(() => {
    window.rix4Sizes = new Set();
    const canvas = document.getElementById('canvas');
    new MutationObserver(() => {
      const box = canvas.getBoundingClientRect();
      window.rix4Sizes.add(`${box.width} x ${box.height}`);
    }).observe(document.getElementById('console'), { childList: true });
  });
  const sizes = [];
  for (const full of [false, true]) {
    if (full) {
      await page.keyboard.press('F11');
      await page.waitForFunction(() => document.fullscreenElement?.id === 'stage');
      await new Promise((r) => setTimeout(r, 200));
    }
    await page.evaluate(() => window.rix4Sizes.clear());
    const lines = await page.$$eval('#console div', (d) => d.length);
    await page.keyboard.press('m');
    await screenShown(page, 'Zene beállítás');
    for (const choice of ['2', '1', '2', '1', '2']) await page.keyboard.press(choice);
    await page.waitForFunction((n) => document.querySelectorAll('#console div').length >= n + 5, {}, lines);
    await page.keyboard.press('Backspace');
    await screenShown(page, 'Tartalomjegyzék');
    const all = await page.evaluate(() => [...window.rix4Sizes]);
    const count = (await page.$$eval('#console div', (d) => d.length)) - lines;
    sizes.push(`${all.join(', ')}${full ? ' in full screen' : ''} (${count} lines)`);
  }
  await page.close();
  return sizes.join('; ');
}

// Lighthouse's four scores of each page on a phone (its default: a slow 4G
// line and a slowed processor, simulated), with the largest contentful
// paint and the blocking time; null when Lighthouse is not installed.
async function lighthouseScores(urls) {
  let lighthouse, launcher;
  try {
    lighthouse = (await import('lighthouse')).default;
    launcher = await import('chrome-launcher');
  } catch {
    return null;
  }
  process.env.CHROME_PATH ??= findChromium();
  const flags = ['--headless=new', '--disable-gpu', '--no-first-run'];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  const chrome = await launcher.launch({ chromeFlags: flags });
  try {
    const scores = [];
    for (const url of urls) {
      const { lhr } = await lighthouse(url, { port: chrome.port, logLevel: 'error' });
      const c = lhr.categories;
      const score = (name) => Math.round(c[name].score * 100);
      const audit = (name) => lhr.audits[name].displayValue.replace(/\s/g, ' ');
      scores.push(`${score('performance')}, ${score('accessibility')}, ${score('best-practices')}, ${score('seo')} ` +
                  `(LCP ${audit('largest-contentful-paint')}, TBT ${audit('total-blocking-time')})`);
    }
    return scores;
  } finally {
    await chrome.kill();
  }
}

// The title on a slow line, in a fresh profile with no cache: the time to
// it, the bytes that came before it and what they were, and the line of
// progress at 0.5 s.
async function slowLine(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1100, height: 900 });
  await page.evaluateOnNewDocument(watchCanvas);
  await page.evaluateOnNewDocument(() => {
    setTimeout(() => { window.rix4At500 = document.getElementById('progress')?.textContent ?? null; },
               Math.max(0, 500 - performance.now()));
  });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8,
  });
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => window.rix4Bench.pictures.length > 0, { polling: 20, timeout: 60000 });
  const seen = await page.evaluate(() => {
    const title = window.rix4Bench.pictures[0];
    const navigation = performance.getEntriesByType('navigation')[0];
    const before = [navigation, ...performance.getEntriesByType('resource')].filter((r) => r.responseEnd <= title);
    return {
      title, progress: window.rix4At500,
      bytes: before.reduce((n, r) => n + r.encodedBodySize, 0),
      files: before.map((r) => new URL(r.name).pathname.split('/').pop() || 'index.html'),
    };
  });
  await context.close();
  return seen;
}

async function main() {
  // Files of the folder, as served and gzipped.
  const sizes = (names) => {
    const files = names.map((f) => fs.readFileSync(path.join(site, f)));
    return [files.reduce((n, f) => n + f.length, 0), files.reduce((n, f) => n + zlib.gzipSync(f, { level: 9 }).length, 0)];
  };
  const everything = fs.readdirSync(site, { recursive: true }).filter((f) => fs.statSync(path.join(site, f)).isFile());
  const [folderRaw] = sizes(everything.filter((f) => f !== 'rix4.zip'));
  const zipRaw = fs.statSync(path.join(site, 'rix4.zip')).size;
  const [programRaw, programGzipped] = sizes(['live/rix4.wasm', 'live/rix4.js']);
  const [pageRaw, pageGzipped] = sizes(['live/index.html', 'live/page.js', 'img/title.png']);

  const server = await startServer(site);
  const browser = await launchChromium(['--autoplay-policy=no-user-gesture-required']);
  const live = `${server.url}/live/index.html`;
  const open = async (query) => {
    const page = await browser.newPage();
    await page.setBypassServiceWorker(true);  // every run from the server, as a first visit
    await page.setViewport({ width: 1100, height: 900 });
    await page.evaluateOnNewDocument(watchCanvas);
    await page.goto(`${live}${query}`);
    await page.waitForFunction(() => window.rix4Bench.pictures.length > 0, { polling: 5 });
    return page;
  };

  // Music on and off by turns, so that both meet the machine alike.
  const titleMs = { on: [], off: [] };
  for (let i = 0; i < runs; i++) {
    for (const [music, query] of [['on', ''], ['off', '?args=x+-s5']]) {
      const page = await open(query);
      titleMs[music].push(await page.evaluate(() => window.rix4Bench.pictures[0]));
      await page.close();
    }
  }
  const slow = [];
  for (let i = 0; i < Math.min(runs, 3); i++) slow.push(await slowLine(browser, live));
  const slowest = slow.sort((a, b) => a.title - b.title)[Math.floor(slow.length / 2)];

  const idle = {};
  for (const [label, query] of [['off', '?args=x+-s5'], ['on', '']]) {
    const page = await open(query);
    await page.keyboard.press('Space');
    await new Promise((r) => setTimeout(r, 1500));  // the contents screen, music started
    const pids = renderers(browser.process().pid);
    const before = pids.map(cpuSeconds);
    await new Promise((r) => setTimeout(r, idleSeconds * 1000));
    const used = pids.map(cpuSeconds).reduce((n, t, i) => n + (Number.isNaN(t - before[i]) ? 0 : t - before[i]), 0);
    idle[label] = (100 * used) / idleSeconds;
    await page.close();
  }

  // Next-page clicks and keys on a long article: press to the picture on the canvas.
  const page = await open('?args=x+-s5');
  await page.keyboard.press('Space');
  await new Promise((r) => setTimeout(r, 500));
  const entry = await at(page, 400, 131);  // "SCEneST `96", 27 pages
  await page.mouse.click(entry.x, entry.y);
  await new Promise((r) => setTimeout(r, 300));
  const next = await at(page, 120, 440);
  const turnMs = await pressToPicture(page, async () => {
    await page.mouse.move(next.x, next.y);
    await page.mouse.down();
    await page.mouse.up();
  });
  // Back again with the key, so that the pages last for both (27 pages).
  const keyMs = await pressToPicture(page, () => page.keyboard.press('ArrowLeft'));
  await page.close();

  const phone = await phoneText(browser, `${live}?args=x+-s5`);
  const steady = await steadyPicture(browser, live);
  await browser.close();
  const lighthouse = await lighthouseScores([live, `${server.url}/article-25-12.html`]);
  await server.close();

  const kB = (n) => `${(n / 1000).toFixed(0)} kB`;
  console.log(execFileSync('bash', [path.join(root, 'bench/measured_on.sh')], { encoding: 'utf8' }));
  console.log('| Measure (median) | Value | Goal |');
  console.log('|---|---|---|');
  const MB = (n) => `${(n / 1e6).toFixed(2)} MB`;
  const on = median(titleMs.on);
  const off = median(titleMs.off);
  console.log(`| the joined folder (both editions), without its zip; the zip | ${MB(folderRaw)}; ${MB(zipRaw)} | ≤ 8 MB |`);
  console.log(`| the program (rix4.wasm, rix4.js) | ${kB(programRaw)}, ${kB(programGzipped)} gzipped | |`);
  console.log(`| the live page around it (index.html, page.js, the title's picture) | ${kB(pageRaw)}, ${kB(pageGzipped)} gzipped | ≤ 40 kB, ≤ 12 kB gzipped |`);
  console.log(`| navigation to title shown, music on; off | ${on.toFixed(0)} ms; ${off.toFixed(0)} ms (${(on - off).toFixed(0)} ms apart) | ≤ 200 ms; within 20 ms of each other |`);
  console.log(`| title on a slow line (1.6 Mbit/s, 150 ms, uncompressed server, median of ${slow.length}) | ${(slowest.title / 1000).toFixed(2)} s | ≤ 4.5 s |`);
  console.log(`| bytes before the title | ${kB(slowest.bytes)} (${slowest.files.join(', ')}) | the program only, ≤ 750 kB |`);
  console.log(`| the line of progress at 0.5 s | "${slowest.progress}" | there |`);
  console.log(`| renderer processor, page waiting ${idleSeconds} s, music off | ${idle.off.toFixed(2)} % | ≤ 1 % of a core |`);
  console.log(`| renderer processor, page waiting ${idleSeconds} s, music on | ${idle.on.toFixed(2)} % | ≤ 3 % of a core |`);
  console.log(`| next-page click to the new page on the canvas | ${turnMs.toFixed(1)} ms | the next animation frame (16.7 ms) |`);
  console.log(`| previous-page key (←) to the new page on the canvas | ${keyMs.toFixed(1)} ms | the next animation frame (16.7 ms) |`);
  console.log(`| text of an article page on a 390 x 844 phone (picture ${phone.width} px wide) | ${phone.smallest} CSS px at the smallest | at least 16 CSS px |`);
  console.log(`| picture on a 1920 x 1080 screen as console lines arrive | ${steady} | 1280 x 960 whatever the console holds |`);
  const lh = (i) => (lighthouse ? lighthouse[i] : 'not measured: npm ci in bench');
  console.log(`| Lighthouse on a phone: performance, accessibility, best practices, SEO; live edition | ${lh(0)} | ≥ 95, 100, 100, 100 |`);
  console.log(`| the same, an archive page (article-25-12.html) | ${lh(1)} | ≥ 95, 100, 100, 100 |`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
