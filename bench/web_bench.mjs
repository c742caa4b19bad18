// Benchmarks of the web edition in headless Chromium (needs `npm ci` in
// tests/browser and a built site):
//
//   node bench/web_bench.mjs [SITE]        RUNS=5 IDLE_SECONDS=10 by default
//
// Prints one table: the size of the folder, navigation to the title shown,
// the processor time of the page's renderer while a page waits (music off
// and on), and a click on the next-page arrow to the new page on the canvas.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

import { launchChromium } from '../tests/browser/chromium.mjs';
import { startServer } from '../tests/browser/site_server.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const site = path.resolve(process.argv[2] ?? path.join(root, 'build-web/site'));
const runs = Number(process.env.RUNS ?? 5);
const idleSeconds = Number(process.env.IDLE_SECONDS ?? 10);
const clockTicks = 100;  // USER_HZ of /proc/PID/stat on Linux

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Records when the canvas receives a picture and when a button goes down.
function watchCanvas() {
  window.rix4Bench = { pictures: [], presses: [] };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    window.rix4Bench.pictures.push(performance.now());
  };
  window.addEventListener('mousedown', () => window.rix4Bench.presses.push(performance.now()), true);
}

function cpuSeconds(pid) {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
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

async function main() {
  const files = ['rix4.wasm', 'rix4.js', 'rix4_1.s3m', 'rix4_2.s3m'].map((f) => fs.readFileSync(path.join(site, f)));
  const raw = files.reduce((n, f) => n + f.length, 0);
  const gzipped = files.reduce((n, f) => n + zlib.gzipSync(f, { level: 9 }).length, 0);

  const server = await startServer(site);
  const browser = await launchChromium(['--autoplay-policy=no-user-gesture-required']);
  const open = async (query) => {
    const page = await browser.newPage();
    await page.setViewport({ width: 1100, height: 900 });
    await page.evaluateOnNewDocument(watchCanvas);
    await page.goto(`${server.url}/index.html${query}`);
    await page.waitForFunction(() => window.rix4Bench.pictures.length > 0, { polling: 5 });
    return page;
  };

  const titleMs = [];
  for (let i = 0; i < runs; i++) {
    const page = await open('');
    titleMs.push(await page.evaluate(() => window.rix4Bench.pictures[0]));
    await page.close();
  }

  const idle = {};
  for (const [label, query] of [['off', '?args=x+-s5'], ['on', '']]) {
    const page = await open(query);
    await page.keyboard.press('Space');
    await new Promise((r) => setTimeout(r, 1500));  // the contents screen, music started
    const pids = renderers(browser.process().pid);
    const before = pids.map(cpuSeconds);
    await new Promise((r) => setTimeout(r, idleSeconds * 1000));
    const used = pids.map(cpuSeconds).reduce((n, t, i) => n + t - before[i], 0);
    idle[label] = (100 * used) / idleSeconds;
    await page.close();
  }

  // Next-page clicks on a long article: press to the picture on the canvas.
  const page = await open('?args=x+-s5');
  await page.keyboard.press('Space');
  await new Promise((r) => setTimeout(r, 500));
  const entry = await at(page, 400, 131);  // "SCEneST `96", 27 pages
  await page.mouse.click(entry.x, entry.y);
  await new Promise((r) => setTimeout(r, 300));
  const next = await at(page, 120, 440);
  const turnMs = [];
  for (let i = 0; i < runs; i++) {
    const before = await page.evaluate(() => window.rix4Bench.pictures.length);
    await page.mouse.move(next.x, next.y);
    await page.mouse.down();
    await page.mouse.up();
    await page.waitForFunction((n) => window.rix4Bench.pictures.length > n, { polling: 5 }, before);
    turnMs.push(await page.evaluate((n) => {
      const b = window.rix4Bench;
      return b.pictures.find((t, k) => k >= n && t >= b.presses.at(-1)) - b.presses.at(-1);
    }, before));
    await new Promise((r) => setTimeout(r, 100));
  }
  await browser.close();
  await server.close();

  const kB = (n) => `${(n / 1000).toFixed(0)} kB`;
  console.log(execFileSync('bash', [path.join(root, 'bench/measured_on.sh')], { encoding: 'utf8' }));
  console.log('| Measure (median) | Value | Goal |');
  console.log('|---|---|---|');
  console.log(`| size of the folder (wasm + js + tunes) | ${kB(raw)}, ${kB(gzipped)} gzipped | ≤ 1500 kB, ≤ 700 kB gzipped |`);
  console.log(`| navigation to title shown | ${median(titleMs).toFixed(0)} ms | ≤ 200 ms |`);
  console.log(`| renderer processor, page waiting ${idleSeconds} s, music off | ${idle.off.toFixed(2)} % | ≤ 1 % of a core |`);
  console.log(`| renderer processor, page waiting ${idleSeconds} s, music on | ${idle.on.toFixed(2)} % | ≤ 3 % of a core |`);
  console.log(`| next-page click to the new page on the canvas | ${median(turnMs).toFixed(1)} ms | the next animation frame (16.7 ms) |`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
