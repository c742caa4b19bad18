// The README's pictures of the web folder: the live edition on a phone, with
// its text view under the picture, and an archive page, as headless
// Chromium shows them, quantised to palette PNGs by pngquant; and beside
// them web-pictures.txt, what each is made from: the files of the page, a
// digest of the program's picture on the canvas and of the words beside it. The web tests compare
// that list with the folder, so a picture that no longer shows the folder
// fails there.
//
//   node readme_pictures.mjs SITE DIR    writes DIR/web-phone.png,
//                                        DIR/archive-page.png, DIR/web-pictures.txt
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from './chromium.mjs';
import { startServer } from './site_server.mjs';

export const kRewrite = 'write the README\'s pictures again with: cmake --build build --target readme-pictures';

const kPhone = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const kDesktop = { width: 760, height: 1000, deviceScaleFactor: 1 };

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const digestOf = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
const digest = (file) => digestOf(fs.readFileSync(file));

const screenShown = (page, name) =>
  page.waitForFunction((n) => document.getElementById('canvas')?.getAttribute('aria-label') === n,
                       { timeout: 20000, polling: 50 }, name);

// The program's picture on the canvas, 640 x 480, as a digest of its pixels.
const canvasDigest = (page) => page.evaluate(async () => {
  const c = document.createElement('canvas');
  c.width = 640;
  c.height = 480;
  const g = c.getContext('2d');
  g.drawImage(document.getElementById('canvas'), 0, 0);
  const bytes = await crypto.subtle.digest('SHA-256', g.getImageData(0, 0, 640, 480).data);
  return [...new Uint8Array(bytes)].map((b) => b.toString(16).padStart(2, '0')).join('');
});

// Opens each page as the pictures show it and gives what they are made of,
// as the lines of web-pictures.txt; with `shots`, also takes the
// screenshots into that folder (unquantised).
export async function describeWebPictures(browser, url, site, shots = null) {
  const lines = [];
  const phone = await browser.newPage();
  await phone.setViewport(kPhone);
  await phone.goto(`${url}/live/index.html#25-12`);
  await screenShown(phone, 'RIX #4, címlap');
  const box = await (await phone.$('#canvas')).boundingBox();
  await phone.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await screenShown(phone, 'SCEneST `96, 12/27 oldal');
  await phone.evaluate(() => document.fonts.ready);
  lines.push(`web-phone.png: live/index.html#25-12 tapped once, ${kPhone.width} x ${kPhone.height} CSS pixels, ` +
             `${kPhone.deviceScaleFactor} device pixels to one`);
  // The built index.html carries the program's size, which changes with
  // every build; the page is made from its source.
  for (const file of ['web/index.html', 'web/page.js']) lines.push(`  ${file} ${digest(path.join(root, file))}`);
  lines.push(`  the program's picture ${await canvasDigest(phone)}`);
  lines.push(`  the text view ${digestOf(await phone.$eval('#text', (t) => t.innerText))}`);
  if (shots) await phone.screenshot({ path: path.join(shots, 'web-phone.png') });
  await phone.close();

  const archive = await browser.newPage();
  await archive.setViewport(kDesktop);
  await archive.goto(`${url}/article-25-12.html`);
  await archive.evaluate(() => document.fonts.ready);
  lines.push(`archive-page.png: article-25-12.html, ${kDesktop.width} x ${kDesktop.height} CSS pixels`);
  for (const file of ['article-25-12.html', 'rix4.css', 'img/article-25-12.png'])
    lines.push(`  ${file} ${digest(path.join(site, file))}`);
  if (shots) await archive.screenshot({ path: path.join(shots, 'archive-page.png') });
  await archive.close();
  return `${lines.join('\n')}\n`;
}

async function main([site, dir]) {
  if (!site || !dir) throw new Error('usage: node readme_pictures.mjs SITE DIR');
  if (!fs.existsSync(path.join(site, 'live/rix4.wasm'))) throw new Error(`no web folder in ${site}; run ./web.sh build`);
  const shots = fs.mkdtempSync(path.join(os.tmpdir(), 'rix4-readme-'));
  const server = await startServer(site);
  const browser = await launchChromium(['--autoplay-policy=no-user-gesture-required']);
  try {
    const made = await describeWebPictures(browser, server.url, path.resolve(site), shots);
    for (const name of ['web-phone.png', 'archive-page.png']) {
      execFileSync('pngquant', ['--speed', '1', '--strip', '--force', '--output', path.join(dir, name), '64',
                                path.join(shots, name)]);
    }
    fs.writeFileSync(path.join(dir, 'web-pictures.txt'), made);
  } finally {
    await browser.close();
    await server.close();
    fs.rmSync(shots, { recursive: true, force: true });
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) await main(process.argv.slice(2));
