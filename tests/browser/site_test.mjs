// The archive site in Debian's Chromium, headless, opened from the file
// system and from a web server:
//   node site_test.mjs SITE
// The contents page and an article page must load without a console error,
// with every picture and both tunes, and link every article in both
// languages; a screenshot of the article page must show its picture pixel
// for pixel, its English text must stand under it, and its next-page link
// must lead on. Then, from the server: axe finds nothing on the contents
// and three article pages; on a 390-pixel phone nothing is wider than the
// screen but tables and pictures, and the bar's links are 44 pixels high; on
// paper the text is dark on white, without the bar, and an article page
// takes a sheet for each language.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { readPng } from '../site/png.mjs';
import { launchChromium } from './chromium.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const axeSource = fs.readFileSync(path.join(here, 'node_modules/axe-core/axe.min.js'), 'utf8');

const site = path.resolve(process.argv[2] ?? '');
if (!process.argv[2] || !fs.existsSync(path.join(site, 'index.html'))) {
  console.error('usage: node site_test.mjs SITE');
  process.exit(2);
}

const faults = [];
const fault = (message) => faults.push(message);

// A plain static server over the site, as any web host would serve it.
const kTypes = { '.html': 'text/html; charset=utf-8', '.css': 'text/css', '.png': 'image/png',
  '.opus': 'audio/ogg', '.txt': 'text/plain; charset=utf-8', '.md': 'text/markdown; charset=utf-8',
  '.json': 'application/json', '.s3m': 'application/octet-stream', '.js': 'text/javascript',
  '.ico': 'image/x-icon', '.webmanifest': 'application/manifest+json' };
const server = http.createServer((request, response) => {
  const file = path.join(site, decodeURIComponent(new URL(request.url, 'http://x').pathname));
  if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404).end();
    return;
  }
  const type = kTypes[path.extname(file)] ?? 'application/octet-stream';
  const size = fs.statSync(file).size;
  // Byte ranges, which a browser needs to find the length of a tune.
  const range = request.headers.range?.match(/^bytes=(\d*)-(\d*)$/);
  if (range) {
    const start = range[1] ? Number(range[1]) : Math.max(0, size - Number(range[2]));
    const end = range[1] && range[2] ? Math.min(Number(range[2]), size - 1) : size - 1;
    response.writeHead(206, { 'content-type': type, 'accept-ranges': 'bytes', 'content-length': end - start + 1,
      'content-range': `bytes ${start}-${end}/${size}` });
    fs.createReadStream(file, { start, end }).pipe(response);
    return;
  }
  response.writeHead(200, { 'content-type': type, 'accept-ranges': 'bytes', 'content-length': size });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const served = `http://127.0.0.1:${server.address().port}/`;

const catalogue = JSON.parse(fs.readFileSync(path.join(site, 'catalogue.json'), 'utf8'));
const longest = catalogue.reduce((a, b) => (b.pages > a.pages ? b : a));
const page = Math.ceil(longest.pages / 2);
const two = (n) => String(n).padStart(2, '0');
const articlePage = (p) => `article-${two(longest.number)}-${two(p)}.html`;

// Pages that try the narrow layout: the contents, a table of prices, a list
// of cheats in columns, a page of prose.
const samples = ['index.html', 'article-16-02.html', 'article-40-03.html', articlePage(page)];

const browser = await launchChromium();
try {
  for (const base of [pathToFileURL(site + path.sep).href, served]) {
    const tab = await browser.newPage();
    await tab.setViewport({ width: 1024, height: 1000, deviceScaleFactor: 1 });
    const problems = [];
    // A browser asks a server for /favicon.ico on its own; the site has none.
    const ownAsk = (url) => url.endsWith('/favicon.ico');
    tab.on('console', (m) => {
      if (m.type() === 'error' && !ownAsk(m.location()?.url ?? '')) problems.push(`console: ${m.text()}`);
    });
    tab.on('pageerror', (e) => problems.push(`script error: ${e.message}`));
    tab.on('requestfailed', (r) => {
      // A player that has read what it needs of a tune drops the rest of it.
      if (r.resourceType() === 'media' && r.failure()?.errorText === 'net::ERR_ABORTED') return;
      problems.push(`${r.url()}: ${r.failure()?.errorText}`);
    });
    tab.on('response', (r) => { if (r.status() >= 400 && !ownAsk(r.url())) problems.push(`${r.url()}: ${r.status()}`); });
    const where = base.startsWith('file:') ? 'from the file system' : 'from a server';

    await tab.goto(new URL('index.html', base).href, { waitUntil: 'load' });
    const index = await tab.evaluate(async () => {
      const tunes = await Promise.all([...document.querySelectorAll('audio')].map((audio) => new Promise((resolve) => {
        audio.addEventListener('loadedmetadata', () => resolve(audio.duration), { once: true });
        audio.addEventListener('error', () => resolve(NaN), { once: true });
        audio.preload = 'metadata';
        audio.load();
      })));
      return {
        brokenImages: [...document.images].filter((i) => !i.complete || i.naturalWidth !== 640).map((i) => i.src),
        articles: new Set([...document.querySelectorAll('.contents a')].map((a) => a.getAttribute('href'))
          .filter((href) => !href.includes('#'))).size,
        english: new Set([...document.querySelectorAll('section[lang="en"] .contents a')]
          .map((a) => a.getAttribute('href')).filter((href) => href.endsWith('#en'))).size,
        tunes,
        captions: [...document.querySelectorAll('figcaption')].map((f) => f.textContent),
      };
    });
    if (index.brokenImages.length) fault(`index ${where}: pictures not shown: ${index.brokenImages.join(', ')}`);
    if (index.articles !== 41) fault(`index ${where}: ${index.articles} articles linked`);
    if (index.english !== 41) fault(`index ${where}: ${index.english} English texts linked`);
    index.tunes.forEach((seconds, i) => {
      const m = index.captions[i]?.match(/(\d+):(\d\d)$/);
      if (!m || !(Math.abs(Number(m[1]) * 60 + Number(m[2]) - seconds) <= 1))
        fault(`index ${where}: tune ${i + 1} plays ${seconds} s, captioned "${index.captions[i]}"`);
    });

    await tab.goto(new URL(articlePage(page), base).href, { waitUntil: 'load' });
    const title = await tab.title();
    if (!title.endsWith(`– ${page}/${longest.pages}`)) fault(`${articlePage(page)} ${where}: title "${title}"`);
    const picture = await tab.$('img.screen');
    const box = picture && (await picture.boundingBox());
    if (!box || box.width !== 640 || box.height !== 480) {
      fault(`${articlePage(page)} ${where}: the picture is not shown at 640 x 480`);
    } else {
      const shot = path.join(os.tmpdir(), `rix4-site-shot-${process.pid}.png`);
      await picture.screenshot({ path: shot });
      const shown = readPng(shot);
      fs.rmSync(shot, { force: true });
      const stored = readPng(path.join(site, 'img', articlePage(page).replace('.html', '.png')));
      if (!shown.rgb.equals(stored.rgb)) fault(`${articlePage(page)} ${where}: the screenshot does not show its picture`);
    }
    // The English text under the picture, which the contents' English links reach.
    const english = await tab.evaluate(() => {
      const section = document.getElementById('en');
      return { lang: section?.lang, words: section?.querySelector('pre')?.textContent.trim().length ?? 0 };
    });
    if (english.lang !== 'en' || english.words < 100) fault(`${articlePage(page)} ${where}: no English text under the picture`);
    await Promise.all([tab.waitForNavigation({ waitUntil: 'load' }), tab.click('a[rel="next"]')]);
    if (!(await tab.title()).endsWith(`– ${page + 1}/${longest.pages}`)) fault(`the next-page link ${where} leads to "${await tab.title()}"`);

    for (const p of problems) fault(`${where}: ${p}`);
    await tab.close();
  }

  const tab = await browser.newPage();
  for (const name of samples) {
    for (const width of [1024, 390]) {
      await tab.setViewport({ width, height: 844, deviceScaleFactor: 1 });
      await tab.goto(new URL(name, served).href, { waitUntil: 'load' });
      if (!(await tab.evaluate(() => 'axe' in window))) await tab.addScriptTag({ content: axeSource });
      const { violations } = await tab.evaluate(() => axe.run(document, { resultTypes: ['violations'] }));
      for (const v of violations) fault(`${name} at ${width} px: axe: ${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
      const layout = await tab.evaluate(() => {
        const inside = (e) => e.closest('.laid, img, table');
        const wide = [...document.body.querySelectorAll('*')].filter((e) => !inside(e))
          .filter((e) => e.getBoundingClientRect().right > innerWidth + 0.5)
          .map((e) => `${e.tagName.toLowerCase()}.${e.className} (${Math.round(e.getBoundingClientRect().width)} px)`);
        const low = [...document.querySelectorAll('.bar a')].map((a) => a.getBoundingClientRect().height)
          .filter((h) => h < 44);
        const pre = document.querySelector('pre.page');
        return { wide, low, wraps: pre ? getComputedStyle(pre).whiteSpace : null, scroll: document.documentElement.scrollWidth };
      });
      if (layout.wide.length) fault(`${name} at ${width} px: wider than the screen: ${layout.wide.join(', ')}`);
      if (layout.scroll > width) fault(`${name} at ${width} px: the page scrolls sideways (${layout.scroll} px)`);
      if (layout.low.length) fault(`${name} at ${width} px: bar links ${layout.low.join(', ')} px high`);
      if (width === 390 && layout.wraps && layout.wraps !== 'normal') fault(`${name} at 390 px: the words do not wrap`);
    }
  }

  // On paper: every word dark on white (at least 7:1), no bar, and an
  // article page on one sheet of A4 and of Letter, the fullest one too.
  const luminance = (rgb) => {
    const [r, g, b] = rgb.map((c) => (c / 255 <= 0.03928 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4));
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  await tab.setViewport({ width: 1024, height: 844, deviceScaleFactor: 1 });
  await tab.emulateMediaType('print');
  for (const name of ['article-16-02.html', articlePage(page), 'index.html']) {
    await tab.goto(new URL(name, served).href, { waitUntil: 'load' });
    const seen = await tab.evaluate(() => {
      const rgb = (c) => c.match(/[\d.]+/g).slice(0, 3).map(Number);
      const words = [...document.body.querySelectorAll('*')].filter((e) => e.offsetParent !== null || e === document.body)
        .filter((e) => [...e.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim()));
      return {
        colours: [...new Set(words.map((e) => JSON.stringify(rgb(getComputedStyle(e).color))))].map((c) => JSON.parse(c)),
        background: rgb(getComputedStyle(document.body).backgroundColor),
        bar: [...document.querySelectorAll('.bar')].some((b) => b.offsetParent !== null),
      };
    });
    if (luminance(seen.background) < 0.99) fault(`${name} on paper: background ${seen.background}`);
    for (const colour of seen.colours) {
      const contrast = 1.05 / (luminance(colour) + 0.05);
      if (contrast < 7) fault(`${name} on paper: text in ${colour}, contrast ${contrast.toFixed(1)}:1`);
    }
    if (seen.bar) fault(`${name} on paper: the bar is printed`);
    if (name === 'index.html') continue;
    // The Hungarian page with its picture, then its English text.
    for (const format of ['A4', 'Letter']) {
      const pdf = Buffer.from(await tab.pdf({ format, printBackground: true })).toString('latin1');
      const sheets = (pdf.match(/\/Type\s*\/Page(?!s)/g) ?? []).length;
      if (sheets !== 2) fault(`${name} on ${format}: ${sheets} sheets, not one for each language`);
    }
  }
  await tab.close();
} finally {
  await browser.close();
  server.close();
}

if (faults.length) {
  for (const f of faults) console.error(`FAIL ${f}`);
  process.exit(1);
}
console.log(`site ok in Chromium: contents and ${articlePage(page)}, from the file system and from a server; ` +
            `axe, a 390-pixel phone and paper on ${samples.length} pages`);
