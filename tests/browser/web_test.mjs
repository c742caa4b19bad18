// The web folder in headless Chromium: the live edition's pictures, clicks,
// sound, options from the address, and what a damaged folder does; the links
// between the live edition and the archive, a page's own address, a slow
// line, the folder offline and opened from the disk. Then the readers
// without a mouse, in Chromium and in Firefox ESR.
//
//   node --test web_test.mjs
//
// RIX4_SITE names the built folder (build-web/site by default), and
// RIX4_NATIVE_BUILD a native build of the same tree with rix4-pages and rix4
// (build-web/host by default; .ci/web names the suite's build when there is
// one): the pictures to match come from rix4-pages, the console of ?PULVO=-s9
// from rix4.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { readPng } from '../site/png.mjs';
import { launchChromium } from './chromium.mjs';
import { launchFirefox } from './firefox.mjs';
import { describeWebPictures, kRewrite } from './readme_pictures.mjs';
import { startServer } from './site_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const site = path.resolve(process.env.RIX4_SITE ?? path.join(root, 'build-web/site'));
const nativeBuild = path.resolve(process.env.RIX4_NATIVE_BUILD ?? path.join(root, 'build-web/host'));

// Every screen as the native program draws it, from rix4-pages, in the
// program's palette, which the pictures carry.
function referencePictures(language = 'hu') {
  const pages = path.join(nativeBuild, 'rix4-pages');
  assert.ok(fs.existsSync(pages), `no ${pages}: build rix4-pages in ${nativeBuild}`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rix4-pages-'));
  execFileSync(pages, ['--lang', language, dir], { stdio: 'ignore' });
  return dir;
}

// Runs in the page: the canvas and a PNG as palette indices, compared.
// Returns the number of pixels that differ and the first of them.
async function compareInPage(page, pngBase64, palette, rows) {
  return page.evaluate(async (png, palette, [top, bottom]) => {
    const indices = async (src) => {
      const img = new Image();
      img.src = src;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      const out = new Int8Array(c.width * c.height);
      for (let i = 0; i < out.length; i++) {
        const rgb = (d[4 * i] << 16) | (d[4 * i + 1] << 8) | d[4 * i + 2];
        out[i] = palette.indexOf(rgb);
      }
      return { w: c.width, h: c.height, out };
    };
    const canvas = document.getElementById('canvas');
    const a = await indices(canvas.toDataURL());
    const b = await indices('data:image/png;base64,' + png);
    if (a.w !== b.w || a.h !== b.h) return { size: `${a.w}x${a.h} against ${b.w}x${b.h}` };
    let differing = 0;
    let first = null;
    const box = [a.w, a.h, -1, -1];
    for (let i = top * a.w; i < Math.min(bottom + 1, a.h) * a.w; i++) {
      if (a.out[i] !== b.out[i] || a.out[i] < 0) {
        const x = i % a.w, y = Math.floor(i / a.w);
        if (!first) first = { x, y, canvas: a.out[i], expected: b.out[i] };
        box[0] = Math.min(box[0], x); box[1] = Math.min(box[1], y);
        box[2] = Math.max(box[2], x); box[3] = Math.max(box[3], y);
        differing++;
      }
    }
    return { differing, first, box };
  }, pngBase64, palette, rows);
}

// Sound: whatever feeds the speakers goes through one bus per audio
// context, with an analyser on it, so what the analyser hears is what
// really reaches the output. rix4Listen(ms) listens to the buses for a
// while and gives the loudest sample heard and the average spectrum, which
// tells the two tunes apart however the browser schedules its audio.
function tapAudioOutput() {
  const analysers = [];
  const buses = new Map();
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (!(target instanceof AudioDestinationNode)) return connect.call(this, target, ...rest);
    let bus = buses.get(target);
    if (!bus) {
      bus = target.context.createGain();
      connect.call(bus, target);
      const analyser = target.context.createAnalyser();
      analyser.fftSize = 2048;
      connect.call(bus, analyser);
      analysers.push(analyser);
      buses.set(target, bus);
    }
    connect.call(this, bus);
    return target;
  };
  window.rix4Outputs = () => analysers.length;
  // Whether nothing reaches the speakers at this moment.
  window.rix4Quiet = () => analysers.every((analyser) => {
    if (analyser.context.state !== 'running') return true;
    const wave = new Float32Array(2048);
    analyser.getFloatTimeDomainData(wave);
    return wave.every((v) => v === 0);
  });
  window.rix4Listen = (ms, from = 0) => new Promise((resolve) => {
    const wave = new Float32Array(2048);
    const bins = new Float32Array(1024);
    const spectrum = new Array(1024).fill(0);
    let loudest = 0;
    const timer = setInterval(() => {
      for (const analyser of analysers.slice(from)) {
        // A closed context keeps its last samples in the analyser.
        if (analyser.context.state !== 'running') continue;
        analyser.getFloatTimeDomainData(wave);
        let peak = 0;
        for (const v of wave) peak = Math.max(peak, Math.abs(v));
        if (peak === 0) continue;
        loudest = Math.max(loudest, peak);
        analyser.getFloatFrequencyData(bins);
        bins.forEach((db, i) => { spectrum[i] += Number.isFinite(db) ? 10 ** (db / 20) : 0; });
      }
    }, 25);
    setTimeout(() => {
      clearInterval(timer);
      const norm = Math.hypot(...spectrum) || 1;
      resolve({ loudest, spectrum: spectrum.map((v) => v / norm) });
    }, ms);
  });
}

// How alike two average spectra are: 1 for the same sound.
const likeness = (a, b) => a.reduce((n, v, i) => n + v * b[i], 0);

async function waitFor(page, fn, what, timeout = 15000, ...args) {
  try {
    await page.waitForFunction(fn, { timeout, polling: 50 }, ...args);
  } catch (error) {
    const text = await page.evaluate(() => document.getElementById('console').textContent).catch(() => '');
    throw new Error(`${what} did not happen; console: ${JSON.stringify(text)}`, { cause: error });
  }
}

// Pixel position of a frame coordinate on the page.
async function at(page, x, y) {
  const box = await (await page.$('#canvas')).boundingBox();
  return { x: box.x + (x + 0.5) * box.width / 640, y: box.y + (y + 0.5) * box.height / 480 };
}

// A place on the page below the picture, where the pointer draws no arrow.
async function offPicture(page) {
  const box = await (await page.$('#canvas')).boundingBox();
  return box ? { x: 1, y: box.y + box.height + 4 } : { x: 1, y: 1 };
}

async function click(page, x, y, button = 'left') {
  const p = await at(page, x, y);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down({ button });
  await page.mouse.up({ button });
  // Off the picture again, so that the arrow leaves the canvas for comparing.
  const off = await offPicture(page);
  await page.mouse.move(off.x, off.y);
}

const consoleLines = (page) =>
  page.$$eval('#console div', (divs) => divs.map((d) => d.textContent));

let server;
let pictures;
let englishPictures;
before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'live/rix4.wasm')), `no web edition in ${site}; run ./web.sh build`);
  pictures = referencePictures();
  englishPictures = referencePictures('en');
  server = await startServer(site);
});
after(async () => {
  await server?.close();
  for (const dir of [pictures, englishPictures]) if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

// init: a function to run in the page before its own scripts, as tapAudioOutput.
async function open(browser, query = '', { variant = '', viewport = { width: 1100, height: 900 }, mouse = true,
                                           init = null } = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(tapAudioOutput);
  if (init) await page.evaluateOnNewDocument(init);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  // The pointer starts below the picture: over it, the arrow would be drawn.
  if (mouse) await page.mouse.move(1, viewport.height - 1);
  await page.goto(`${server.url}${variant}/live/index.html${query}`);
  page.errors = errors;
  return page;
}

// rows: the part of the picture to compare, first and last row; dir: the
// pictures of the edition to compare with.
async function expectPicture(page, name, rows = [0, 479], dir = pictures) {
  const file = path.join(dir, `${name}.png`);
  const png = fs.readFileSync(file).toString('base64');
  const { palette } = readPng(file);
  // The picture settles within a frame or two of the click.
  let result;
  for (let tries = 0; tries < 40; tries++) {
    result = await compareInPage(page, png, palette, rows);
    if (result.differing === 0) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  const seen = path.join(os.tmpdir(), `rix4-web-${name}.png`);
  const url = await page.evaluate(() => document.getElementById('canvas').toDataURL());
  fs.writeFileSync(seen, Buffer.from(url.split(',')[1], 'base64'));
  assert.fail(`${name}: ${JSON.stringify(result)}; the canvas is in ${seen}`);
}

const canvasShown = (page) =>
  waitFor(page, () => {
    const c = document.getElementById('canvas');
    return c.width === 640 && !document.body.classList.contains('ended') && window.Module?.calledRun;
  }, 'the picture');

describe('web edition', () => {
  let browser;

  before(async () => {
    browser = await launchChromium(['--autoplay-policy=no-user-gesture-required']);
  });
  after(async () => {
    await browser?.close();
  });

  it('shows the screens as the native program draws them, and the mouse drives them', async () => {
    const page = await open(browser);
    await canvasShown(page);
    await expectPicture(page, 'title');
    assert.deepEqual((await consoleLines(page)).slice(0, 2), ['■ Egérvezérlô detektálva', '■ VGA detektálva']);

    await page.keyboard.press('Space');
    // No arrow before the pointer has been over the picture.
    await expectPicture(page, 'contents');
    // Over it, the arrow is laid over the frame where the pointer is: its
    // white fill starts one pixel right of and two below the tip.
    const tip = await at(page, 450, 240);
    await page.mouse.move(tip.x, tip.y);
    await waitFor(page, () => {
      const g = document.createElement('canvas').getContext('2d');
      g.canvas.width = 640;
      g.canvas.height = 480;
      g.drawImage(document.getElementById('canvas'), 0, 0);
      const [r, gr, b] = g.getImageData(451, 242, 1, 1).data;
      return r === 255 && gr === 255 && b === 255;
    }, 'the arrow under the pointer');
    const off = await offPicture(page);
    await page.mouse.move(off.x, off.y);
    await expectPicture(page, 'contents');

    // "Hogyan írj cikket", four pages: one page per click, either way.
    await click(page, 60, 157);
    await expectPicture(page, 'article-05-01');
    await click(page, 120, 440);  // next page
    await expectPicture(page, 'article-05-02');
    await click(page, 120, 440);
    await expectPicture(page, 'article-05-03');
    await click(page, 50, 440);  // previous page
    await expectPicture(page, 'article-05-02');

    // Back to the contents. The drawing state carries over between screens
    // (as it did on DOS): the article's thin lines now draw the grid, so
    // only the part above the grid is the first picture's.
    await click(page, 300, 300, 'right');
    await expectPicture(page, 'contents', [0, 79]);

    await click(page, 327, 440);  // music
    await expectPicture(page, 'music');
    await click(page, 190, 440);  // home
    await expectPicture(page, 'contents', [0, 79]);

    await click(page, 390, 440);  // DOS
    await waitFor(page, () => document.body.classList.contains('ended'), 'the end');
    assert.equal(await page.$eval('body', (b) => b.dataset.exitCode), '0');
    assert.ok(await page.$eval('#restart', (b) => b.offsetWidth > 0), 'restart button shown');
    assert.ok(await page.$eval('#canvas', (c) => c.offsetWidth === 0), 'picture gone');
    assert.deepEqual((await consoleLines(page)).slice(0, 2), ['■ Egérvezérlô detektálva', '■ VGA detektálva']);

    await Promise.all([page.waitForNavigation(), page.click('#restart')]);
    await canvasShown(page);
    await expectPicture(page, 'title');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it('is the folder that the README\'s pictures of the web edition show', async () => {
    const list = path.join(root, 'docs/img/web-pictures.txt');
    assert.equal(await describeWebPictures(browser, server.url, site), fs.readFileSync(list, 'utf8'),
                 `${list} is not what the web folder is made of now; ${kRewrite}`);
  });

  // A pinch with the fingers needs only that no touch is held back, which
  // the phone walk checks in both browsers; headless Chromium can pinch as a
  // trackpad does, with the wheel, which the program must not hold back
  // either. And the wheel over the picture scrolls the page.
  it('lets a pinch or the wheel over the picture zoom or scroll the page', async () => {
    const page = await open(browser, '?args=x+-s5', {
      viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, mouse: false,
    });
    await canvasShown(page);
    const centre = await at(page, 320, 240);
    await page.mouse.click(centre.x, centre.y);  // to the contents, a long page
    await waitFor(page, () => document.getElementById('canvas').getAttribute('aria-label') === 'Tartalomjegyzék',
                  'the contents');
    await page.mouse.wheel({ deltaY: 200 });
    await waitFor(page, () => window.scrollY > 0, 'the page scrolled');
    await page.evaluate(() => window.scrollTo(0, 0));
    const cdp = await page.createCDPSession();
    await cdp.send('Input.synthesizePinchGesture', { ...centre, scaleFactor: 2.5, gestureSourceType: 'mouse' });
    await waitFor(page, () => window.visualViewport.scale > 2, 'the page zoomed in');
    assert.ok(await page.$eval('body', (b) => b.classList.contains('zoomed')), 'while zoomed a swipe pans');
    await page.close();
  });

  it('plays the music, and choice 2 plays the other tune', async () => {
    const page = await open(browser, '?args=x+-s4');
    await canvasShown(page);
    await page.keyboard.press('Space');
    await expectPicture(page, 'contents');
    const first = await page.evaluate(() => window.rix4Listen(3000));
    assert.ok(first.loudest > 0.02, `the first tune is heard (peak ${first.loudest})`);

    await click(page, 327, 440);  // music
    await expectPicture(page, 'music');
    const choose = async (y) => {
      const outputs = await page.evaluate(() => window.rix4Outputs());
      await click(page, 300, y);
      // Each choice starts the sound system again, on a new output.
      await waitFor(page, (n) => window.rix4Outputs() > n, 'a new audio output', 15000, outputs);
      return page.evaluate((n) => window.rix4Listen(3000, n), outputs);
    };
    const second = await choose(221);  // 2: "Második zene"
    const firstAgain = await choose(208);  // 1: "Első zene"
    assert.ok(second.loudest > 0.02 && firstAgain.loudest > 0.02, 'both choices are heard');
    const same = likeness(first.spectrum, firstAgain.spectrum);
    const other = likeness(first.spectrum, second.spectrum);
    assert.ok(same > other + 0.05 && same > 0.9, `choice 1 sounds as before (${same}), choice 2 does not (${other})`);

    await click(page, 300, 234);  // 3: "Nincs zene"
    // The stop takes as long as the program needs to see the click: wait for
    // it, then the music must stay away for a whole second.
    await waitFor(page, () => window.rix4Quiet(), 'the music stopping');
    const silence = await page.evaluate(() => window.rix4Listen(1000));
    assert.equal(silence.loudest, 0, 'choice 3 stops the music');
    await page.close();
  });

  it('ends an invalid PULVO as the native program does', async () => {
    const page = await open(browser, '?PULVO=-s9');
    await waitFor(page, () => document.body.classList.contains('ended'), 'the end');
    const lines = await consoleLines(page);
    assert.equal(lines.at(-1), 'Error: Illegal Sound Device');
    assert.equal(await page.$eval('body', (b) => b.dataset.exitCode), '0');

    const native = spawnSync(path.join(nativeBuild, 'rix4'), [], {
      env: { ...process.env, PULVO: '-s9', SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' },
      encoding: 'utf8', timeout: 20000,
    });
    assert.equal(native.status, 0, native.error?.message ?? native.stderr);
    assert.deepEqual(lines, native.stdout.trimEnd().split('\n'));
    await page.close();
  });

  it('reads whatever the address holds as the native program would', async () => {
    const cases = [
      // [query, the last console line, or null when the title is reached]
      ['?args=-s9', null],  // the first argument is never read
      ['?args=x+-s9', 'Error: Illegal Sound Device'],
      ['?args=x+-S1', 'Error: Unknown option character'],
      ['?args=x+%3Cimg+src%3Dx+onerror%3Dalert(1)%3E', 'Error: Invalid command line option'],
      ['?PULVO=%3Cimg+src%3Dx+onerror%3Dalert(1)%3E%FF+-s5', null],
    ];
    for (const [query, last] of cases) {
      const page = await open(browser, query);
      if (last === null) {
        await canvasShown(page);
        await expectPicture(page, 'title');
      } else {
        await waitFor(page, () => document.body.classList.contains('ended'), `the end of ${query}`);
        assert.equal((await consoleLines(page)).at(-1), last, query);
      }
      assert.equal(await page.$$eval('#console *', (n) => n.filter((e) => e.tagName !== 'DIV').length), 0, query);
      assert.deepEqual(page.errors, [], query);
      await page.close();
    }
  });

  it('behaves as a machine without audio where the browser has no audio output', async () => {
    // The native program on a system whose audio cannot come up.
    const native = (args) => spawnSync(path.join(nativeBuild, 'rix4'), args, {
      env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'none' },
      encoding: 'utf8', timeout: 3000,
    }).stdout.trimEnd().split('\n');
    for (const [query, args, ends] of [['', [], false], ['?args=x+-s4', ['x', '-s4'], true]]) {
      const page = await browser.newPage();
      await page.evaluateOnNewDocument(() => {
        delete window.AudioContext;
        delete window.webkitAudioContext;
      });
      await page.goto(`${server.url}/live/index.html${query}`);
      if (ends) {
        await waitFor(page, () => document.body.classList.contains('ended'), `the end of ${query}`);
      } else {
        await canvasShown(page);
      }
      const expected = native(args);
      assert.deepEqual((await consoleLines(page)).slice(0, expected.length), expected, query);
      await page.close();
    }
  });

  it('reports a missing tune and a damaged program in the page', async () => {
    const page = await open(browser, '?args=x+-s5', { variant: '/without-rix4_1.s3m' });
    await canvasShown(page);
    await page.keyboard.press('Space');
    await waitFor(page, () => document.body.classList.contains('ended'), 'the end');
    assert.equal((await consoleLines(page)).at(-1), 'Error: File does not exist');
    assert.ok(await page.$eval('#console div:last-child', (d) => d.classList.contains('problem')));
    assert.ok(await page.$eval('#drawer', (d) => d.classList.contains('open')), 'an error line opens the console');
    assert.ok(await page.$eval('#restart', (b) => b.offsetWidth > 0));
    await page.close();

    // Each failure is told once, and nothing is left uncaught.
    for (const [variant, words] of [['/truncated-rix4.wasm', /rix4\.wasm is damaged/], ['/without-rix4.wasm', /rix4\.wasm is missing/],
                                    ['/without-rix4.js', /rix4\.js is missing/]]) {
      const broken = await open(browser, '', { variant });
      await waitFor(broken, () => document.body.classList.contains('ended'), `the load failure of ${variant}`);
      const problems = await broken.$$eval('#console .problem', (d) => d.map((e) => e.textContent));
      assert.equal(problems.length, 1, `${variant}: ${JSON.stringify(problems)}`);
      assert.match(problems[0], words);
      assert.deepEqual(broken.errors, [], variant);
      await broken.close();
    }
  });

  // ---- the joined folder: links both ways, a slow line, offline, the disk ----

  // What the live region has said since the page opened.
  const heardScreens = () => {
    window.rix4Heard = [];
    document.addEventListener('DOMContentLoaded', () => {
      const region = document.getElementById('announce');
      if (region) new MutationObserver(() => window.rix4Heard.push(region.textContent)).observe(region, { childList: true });
    });
  };
  const hash = (page) => page.evaluate(() => location.hash);

  it('opens a page from its address or from the archive, keeps the address on the page, and Back leaves', async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 1100, height: 900 });
    await page.evaluateOnNewDocument(heardScreens);
    const errors = [];
    page.on('pageerror', (e) => errors.push(e));
    await page.mouse.move(1, 899);
    await page.goto(`${server.url}/article-25-12.html`);
    await Promise.all([page.waitForNavigation(), page.click('a.live')]);
    assert.equal(await page.evaluate(() => location.pathname + location.hash), '/live/index.html#25-12');
    await waitScreen(page, 'RIX #4, címlap');
    await expectPicture(page, 'title');  // the title as always, until a key or a click
    await page.keyboard.press('Space');
    await waitScreen(page, 'SCEneST `96, 12/27 oldal');
    await expectPicture(page, 'article-25-12');
    assert.deepEqual(await page.evaluate(() => window.rix4Heard), ['RIX #4, címlap', 'SCEneST `96, 12/27 oldal'],
                     'nothing on the way was shown');
    assert.equal(await page.title(), 'SCEneST `96 – 12/27 – RIX #4');
    assert.equal(await page.$eval('#editions a.as-text', (a) => a.href), `${server.url}/article-25-12.html`);

    for (const [key, place] of [['ArrowRight', '#25-13'], ['ArrowRight', '#25-14'], ['ArrowLeft', '#25-13'],
                                ['Escape', '#contents']]) {
      await page.keyboard.press(key);
      await waitFor(page, (h) => location.hash === h, `the address ${place}`, 15000, place);
    }
    await expectPicture(page, 'contents', [0, 79]);
    await page.goBack();  // the address followed the reader without adding to the history
    assert.equal(await page.evaluate(() => location.pathname), '/article-25-12.html');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('links an article\'s last page to the next article and each page to its text', async () => {
    const page = await open(browser, '?args=x+-s5#36-3');
    await waitScreen(page, 'RIX #4, címlap');
    await page.keyboard.press('Enter');
    await waitScreen(page, 'Goldeneye, 3/3 oldal');
    assert.equal(await hash(page), '#36-3');
    await page.click('#editions a.next-article');  // "Következő cikk: McFly Show"
    await waitScreen(page, 'McFLY Show, 1/1 oldal');
    await expectPicture(page, 'article-37-01');
    assert.equal(await hash(page), '#37-1');
    await Promise.all([page.waitForNavigation(), page.click('#editions a.as-text')]);
    assert.equal(await page.title(), 'McFLY Show – 1/1');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it('says what it loads on a slow line at once, and shows the title with the program alone', async () => {
    const context = await browser.createBrowserContext();  // nothing kept from other visits
    const page = await context.newPage();
    await page.setViewport({ width: 1100, height: 900 });
    await page.evaluateOnNewDocument(() => {
      const at = (ms, then) => setTimeout(then, Math.max(0, ms - performance.now()));
      at(500, () => { window.rix4At500 = document.getElementById('progress')?.textContent ?? null; });
    });
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8,
    });
    await page.goto(`${server.url}/live/index.html`, { waitUntil: 'domcontentloaded' });
    await waitFor(page, () => window.rix4At500 !== undefined, 'half a second');
    assert.match(await page.evaluate(() => window.rix4At500), /program.*\d+ kB/, 'the line of progress at 0.5 s');
    await waitScreen(page, 'RIX #4, címlap', 30000);
    const fetched = await page.evaluate(() => performance.getEntriesByType('resource')
      .map((r) => ({ name: new URL(r.name).pathname, start: r.startTime, end: r.responseEnd })));
    const title = await page.evaluate(() => performance.now());
    const tunes = fetched.filter((r) => r.name.startsWith('/music/'));
    const wasm = fetched.find((r) => r.name === '/live/rix4.wasm');
    assert.ok(tunes.every((t) => t.start >= wasm.end), 'the tunes are asked for once the program is in');
    assert.ok(fetched.every((r) => r.end <= title || r.name.startsWith('/music/')), 'the title needs the program only');
    await context.close();
  });

  it('opens without a network after the first visit, under a path of its own', async () => {
    const context = await browser.createBrowserContext();
    const page = await open(context, '', { variant: '/at-issue' });
    const scope = `${server.url}/at-issue/`;
    // The caches of an earlier build here, and of another copy of the issue.
    await page.evaluate((earlier, other) => Promise.all([caches.open(earlier), caches.open(other)]),
                        `rix4 ${scope} 0123456789abcdef`, `rix4 ${server.url}/at-other/ 0123456789abcdef`);
    await waitScreen(page, 'RIX #4, címlap');
    // The worker keeps the folder once the tunes are in.
    const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
    const version = /const kVersion = "([0-9a-f]+)"/.exec(worker)[1];
    const files = JSON.parse(/const kFiles = (\[[^\]]*\])/.exec(worker)[1]);
    await waitFor(page, () => navigator.serviceWorker.ready.then((r) => r.active?.state === 'activated'), 'the worker',
                  60000);
    assert.equal(await page.evaluate(async () => (await navigator.serviceWorker.ready).scope), scope);
    assert.deepEqual(await page.evaluate(() => caches.keys()),
                     [`rix4 ${server.url}/at-other/ 0123456789abcdef`, `rix4 ${scope} ${version}`],
                     'the new build\'s cache in place of the earlier one');
    assert.equal(await page.evaluate(async (name) => (await (await caches.open(name)).keys()).length,
                                     `rix4 ${scope} ${version}`), files.length, 'every file kept');

    await page.setOfflineMode(true);
    server.offline = true;
    server.asked = [];
    try {
      await page.reload();
      await waitScreen(page, 'RIX #4, címlap');
      await expectPicture(page, 'title');
      await page.keyboard.press('Space');
      await waitScreen(page, 'Tartalomjegyzék');
      const music = await page.evaluate(() => window.rix4Listen(2000));
      assert.ok(music.loudest > 0.02, `the first tune is heard offline (peak ${music.loudest})`);
      await click(page, 475, 299);  // "Goldeneye"
      await waitScreen(page, 'Goldeneye, 1/3 oldal');
      await expectPicture(page, 'article-36-01');
      // The archive beside it, too.
      await Promise.all([page.waitForNavigation(), page.click('#editions a.as-text')]);
      assert.equal(await page.title(), 'Goldeneye – 1/3');
      // The browser may look for a new worker on its own; nothing else goes out.
      assert.deepEqual(server.asked.filter((u) => !u.endsWith('/sw.js')), [], 'nothing else reached the server');
    } finally {
      server.offline = false;
    }
    await context.close();
  });

  it('says how to serve the folder when it is opened from the disk', async () => {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e));
    await page.goto(pathToFileURL(path.join(site, 'live/index.html')).href + '#5-2');
    await waitFor(page, () => document.body.classList.contains('ended'), 'the message');
    const problems = await page.$$eval('#console .problem', (d) => d.map((e) => e.textContent));
    assert.equal(problems.length, 1, JSON.stringify(problems));
    const quoted = `'${site.replace(/'/g, "'\\''")}'`;
    assert.ok(problems[0].includes(`python3 -m http.server --directory ${quoted} 8000`), problems[0]);
    assert.ok(problems[0].includes('http://127.0.0.1:8000/live/index.html#5-2'), problems[0]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('shows the English edition with ?lang=en, options kept, and links each language to the other', async () => {
    const hungarian = await open(browser, '?args=x+-s5');
    await canvasShown(hungarian);
    assert.equal(await hungarian.$eval('html', (h) => h.lang), 'hu');
    const link = (page) => page.$eval('#other-language', (a) => ({
      href: a.getAttribute('href'), text: a.textContent, lang: a.lang, hreflang: a.hreflang }));
    assert.deepEqual(await link(hungarian),
                     { href: '?args=x+-s5&lang=en', text: 'English', lang: 'en', hreflang: 'en' });
    await Promise.all([hungarian.waitForNavigation(), hungarian.click('#other-language')]);
    const page = hungarian;  // now the English edition, with the same options

    await canvasShown(page);
    await waitScreen(page, 'RIX #4, title page');
    await expectPicture(page, 'title', [0, 479], englishPictures);
    const programs = await page.evaluate(() => performance.getEntriesByType('resource')
      .map((r) => new URL(r.name).pathname).filter((p) => /\/rix4[^/]*\.(js|wasm)$/.test(p)).sort());
    assert.deepEqual(programs, ['/live/rix4-en.js', '/live/rix4-en.wasm'], 'the English program alone');
    assert.equal(await page.$eval('html', (h) => h.lang), 'en');
    assert.deepEqual(await link(page), { href: '?args=x+-s5', text: 'Magyarul', lang: 'hu', hreflang: 'hu' });
    assert.deepEqual((await consoleLines(page)).slice(0, 2), ['■ Mouse driver detected', '■ VGA detected'],
                     'the program hears RIX4_LANG=en; -s5 is still read, so no device is detected');
    assert.equal((await consoleLines(page)).length, 2);
    assert.equal(await page.$eval('#help-button', (b) => b.firstChild.textContent.trim()), 'Keys');
    assert.match(await page.$eval('#help', (h) => h.textContent), /turn the page .* Esc .* this line$/s);

    await page.keyboard.press('Space');
    await waitScreen(page, 'Contents');
    await expectPicture(page, 'contents', [0, 479], englishPictures);
    assert.deepEqual(await page.$$eval('#text h3', (h) => h.map((e) => e.textContent)),
                     ['RIX Project', 'Serious stuff', 'SCENE', 'Humour', 'Entertainment', 'Games', 'Endsequence']);
    assert.deepEqual(await page.$$eval('#actions button', (b) => b.map((e) => e.firstChild.textContent.trim())),
                     ['Text saving', 'Music', 'Quit (DOS)']);
    await expectNoViolations(page, 'the English contents');

    await click(page, 475, 299);  // "Goldeneye"
    await waitScreen(page, 'Goldeneye, page 1 of 3');
    await expectPicture(page, 'article-36-01', [0, 479], englishPictures);
    await expectPageText(page, 36, 1, 'en');
    assert.equal(await page.$eval('#text .page-of', (p) => p.textContent), 'Page 1 of 3');
    await click(page, 190, 440);  // home
    await waitScreen(page, 'Contents');
    await click(page, 390, 440);  // DOS
    await waitFor(page, () => document.body.classList.contains('ended'), 'the end');
    assert.equal(await page.$eval('#view-title', (h) => h.textContent), 'The end');
    assert.equal(await page.$eval('#restart', (b) => b.textContent), 'Restart');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

// ---- the readers without a mouse, in Chromium and in Firefox ----------------

// The words of each page of article `entry`, as its source holds them: the
// text view gives ô and û back as ő and ű, and shows Ő and Ű as the screen
// does (Ö, Ü).
function sourcePages(entry, language = 'hu') {
  const dir = path.join(root, language === 'en' ? 'articles/texts/en' : 'articles/texts');
  const file = fs.readdirSync(dir).find((f) => f.startsWith(`${String(entry).padStart(2, '0')}-`));
  const pages = [];
  for (const raw of fs.readFileSync(path.join(dir, file), 'utf8').split('\n')) {
    if (raw.startsWith('@page')) pages.push([]);
    else if (!raw.startsWith('#') && !raw.startsWith('@') && raw.includes('|')) pages.at(-1).push(raw.slice(raw.indexOf('|') + 1));
  }
  const asShown = (s) => s.replace(/Ő/g, 'Ö').replace(/Ű/g, 'Ü').replace(/ô/g, 'ő').replace(/û/g, 'ű');
  return pages.map((lines) => wordsOf(asShown(lines.join(' '))));
}
const wordsOf = (s) => s.split(/\s+/).filter((w) => w !== '');

// The text view now: its words below the "k/n. oldal" line, and the smallest
// font size any of its text is drawn in.
const textView = (page) => page.evaluate(() => {
  const blocks = [...document.querySelectorAll('#text > :not(.page-of)')];
  const sizes = [...document.querySelectorAll('#text, #text *')]
    .filter((e) => [...e.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim()))
    .map((e) => parseFloat(getComputedStyle(e).fontSize));
  return { words: blocks.map((b) => b.innerText).join(' '), smallest: Math.min(...sizes) };
});

async function expectPageText(page, entry, k, language = 'hu') {
  const view = await textView(page);
  assert.deepEqual(wordsOf(view.words), sourcePages(entry, language)[k - 1],
                   `the words of page ${k} of entry ${entry}`);
  assert.ok(view.smallest >= 16, `text at ${view.smallest} CSS pixels`);
}

// The picture is named after the screen, and the live region says it.
const waitScreen = (page, name, timeout = 15000) =>
  waitFor(page, (n) => document.getElementById('canvas').getAttribute('aria-label') === n &&
                       document.getElementById('announce').textContent === n, `the screen "${name}"`, timeout, name);

// Counts the reports the page has from the program from now on.
const countReports = (page) => page.evaluate(() => {
  if (!('rix4Reports' in window)) {
    const shown = Module.rix4Screen;
    Module.rix4Screen = (r) => {
      window.rix4Reports++;
      shown(r);
    };
  }
  window.rix4Reports = 0;
});

const axeSource = fs.readFileSync(path.join(here, 'node_modules/axe-core/axe.min.js'), 'utf8');
async function expectNoViolations(page, what) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ content: axeSource });
  const { violations } = await page.evaluate(() => axe.run(document, { resultTypes: ['violations'] }));
  assert.deepEqual(violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`), [],
                   `axe on ${what}`);
}

// The highlight on the picture covers a hot rectangle (frame coordinates).
async function expectHighlight(page, [x1, x2, y1, y2]) {
  const a = await at(page, x1 - 0.5, y1 - 0.5);
  const b = await at(page, x2 - 0.5, y2 - 0.5);
  const box = await page.$eval('#highlight', (h) => (h.classList.contains('shown') ? h.getBoundingClientRect().toJSON() : null));
  assert.ok(box, 'a highlight is shown');
  for (const [seen, wanted] of [[box.x, a.x], [box.y, a.y], [box.right, b.x], [box.bottom, b.y]]) {
    assert.ok(Math.abs(seen - wanted) < 1.5, `highlight ${JSON.stringify(box)} on ${[x1, x2, y1, y2]}`);
  }
}

async function swipe(page, fromX, toX, y) {
  const a = await at(page, fromX, y);
  const b = await at(page, toX, y);
  await page.touchscreen.touchStart(a.x, a.y);
  for (let i = 1; i <= 6; i++) await page.touchscreen.touchMove(a.x + (b.x - a.x) * i / 6, a.y);
  await page.touchscreen.touchEnd();
}

const canvasBox = (page) => page.$eval('#canvas', (c) => JSON.stringify(c.getBoundingClientRect()));

for (const [engine, launch] of [['Chromium', () => launchChromium(['--autoplay-policy=no-user-gesture-required'])],
                                ['Firefox', launchFirefox]]) {
  describe(`the web edition without a mouse, in ${engine}`, () => {
    let browser;
    before(async () => {
      browser = await launch();
    });
    after(async () => {
      await browser?.close();
    });

    it('lets a phone reader read every page: taps, swipes and the words as text', async () => {
      const page = await open(browser, '', {
        viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, mouse: false,
      });
      await page.evaluate(() => {
        window.rix4Touch = { held: 0, mice: 0 };
        document.addEventListener('touchstart', (e) => { if (e.defaultPrevented) window.rix4Touch.held++; });
        for (const type of ['mousedown', 'mouseup']) document.addEventListener(type, () => window.rix4Touch.mice++, true);
      });
      await waitScreen(page, 'RIX #4, címlap');
      const width = await page.$eval('#canvas', (c) => c.getBoundingClientRect().width);
      assert.ok(width >= 380, `the picture is ${width} CSS pixels wide`);
      // Between whole steps the picture shows through its smoothed copy,
      // which follows every picture the program puts on the canvas: the
      // bar's corner is black on the title, dark grey on the contents.
      const shownAt = (x, y) => page.evaluate((fx, fy) => {
        const smooth = document.getElementById('smooth');
        const box = smooth.getBoundingClientRect();
        const canvas = document.getElementById('canvas').getBoundingClientRect();
        if (getComputedStyle(smooth).display === 'none' || JSON.stringify(box) !== JSON.stringify(canvas)) return null;
        const k = smooth.width / 640;
        const [r, g, b] = smooth.getContext('2d').getImageData(Math.floor((fx + 0.5) * k), Math.floor((fy + 0.5) * k), 1, 1).data;
        return (r << 16) | (g << 8) | b;
      }, x, y);
      assert.equal(await shownAt(5, 470), 0x000000);
      const tap = async (x, y) => {
        const p = await at(page, x, y);
        await page.touchscreen.tap(p.x, p.y);
      };

      await tap(320, 240);
      await waitScreen(page, 'Tartalomjegyzék');
      await expectPicture(page, 'contents');
      assert.equal(await shownAt(5, 470), 0x555555);
      await tap(475, 299);  // "Goldeneye"
      await waitScreen(page, 'Goldeneye, 1/3 oldal');
      await expectPicture(page, 'article-36-01');
      await expectPageText(page, 36, 1);
      await swipe(page, 500, 150, 250);  // to the left: the next page
      await waitScreen(page, 'Goldeneye, 2/3 oldal');
      await expectPicture(page, 'article-36-02');
      await expectPageText(page, 36, 2);
      await swipe(page, 150, 500, 250);
      await waitScreen(page, 'Goldeneye, 1/3 oldal');
      await expectPageText(page, 36, 1);
      await tap(190, 440);  // the house
      await waitScreen(page, 'Tartalomjegyzék');

      const { held, mice } = await page.evaluate(() => window.rix4Touch);
      assert.equal(held, 0, 'no touch is held back from the browser, so a pinch zooms');
      assert.equal(mice, 0, 'a tap is one click, not a second one from the browser\'s mouse events');
      assert.match(await page.$eval('#stage', (s) => getComputedStyle(s).touchAction), /pinch-zoom/);
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    it('lets a keyboard reader go everywhere without a pointer, and axe finds nothing', async () => {
      // Every pointer event the page hears, from its first script on (a
      // reload to set this up would cut off the first load's fetches).
      const init = () => {
        window.rix4Pointer = [];
        for (const type of ['pointerdown', 'pointermove', 'mousedown', 'mousemove', 'touchstart', 'wheel']) {
          window.addEventListener(type, () => window.rix4Pointer.push(type), true);
        }
      };
      const page = await open(browser, '', { viewport: { width: 1280, height: 800 }, mouse: false, init });
      const key = (name) => page.keyboard.press(name);
      await waitScreen(page, 'RIX #4, címlap');
      await expectPicture(page, 'title');
      await expectNoViolations(page, 'the title');
      assert.equal(await page.$eval('#drawer', (d) => getComputedStyle(d).display), 'none',
                   'the console folds away once the title is up');

      await key('Enter');  // a key the map leaves alone still ends the title's wait
      await waitScreen(page, 'Tartalomjegyzék');
      await expectPicture(page, 'contents');
      await expectNoViolations(page, 'the contents');
      assert.deepEqual(await page.$$eval('#text h3', (h) => h.map((e) => e.textContent)),
                       ['RIX Project', 'Komoly dolgok', 'SCENE', 'Humor', 'Szórakozás', 'Games', 'Endsequence']);
      assert.equal(await page.$$eval('#text li button', (b) => b.length), 41, 'a button for every entry');
      await key('?');
      assert.match(await page.$eval('#help', (h) => (h.hidden ? '' : h.innerText)), /Esc.*Enter.*DOS/s);
      await key('?');
      assert.ok(await page.$eval('#help', (h) => h.hidden));

      for (let i = 0; i < 5; i++) await key('ArrowDown');
      await expectHighlight(page, [10, 300, 152, 162]);  // the fifth entry
      await key('Enter');
      await waitScreen(page, 'Hogyan írj, 1/4 oldal');
      await expectPicture(page, 'article-05-01');
      await expectPageText(page, 5, 1);
      for (const k of [2, 3, 4]) {
        await key(k === 3 ? 'PageDown' : 'ArrowRight');
        await waitScreen(page, `Hogyan írj, ${k}/4 oldal`);
        await expectPicture(page, `article-05-0${k}`);
      }
      await expectPageText(page, 5, 4);
      await expectNoViolations(page, 'an article page');
      await countReports(page);
      await key('ArrowRight');  // the last page has no next arrow
      await key('ArrowLeft');
      await waitScreen(page, 'Hogyan írj, 3/4 oldal');
      assert.equal(await page.evaluate(() => window.rix4Reports), 1, 'only the previous arrow acted');
      await expectPicture(page, 'article-05-03');

      await key('Escape');  // the house
      await waitScreen(page, 'Tartalomjegyzék');
      await expectPicture(page, 'contents', [0, 79]);
      await key('ArrowDown');
      await expectHighlight(page, [10, 300, 152, 162]);  // where it was
      await key('Tab');
      await expectHighlight(page, [10, 300, 165, 175]);  // on to the sixth
      await key('ArrowRight');
      await expectHighlight(page, [330, 620, 152, 162]);  // the right column's nearest row, the first of two
      await key('ArrowLeft');
      await expectHighlight(page, [10, 300, 152, 162]);

      await key('m');
      await waitScreen(page, 'Zene beállítás');
      await expectPicture(page, 'music');
      await expectNoViolations(page, 'the music screen');
      await countReports(page);
      await key('3');  // no music
      await waitFor(page, () => window.rix4Reports === 1, 'the music screen drawn again after choice 3');
      await key('Escape');
      await waitScreen(page, 'Tartalomjegyzék');
      await key('d');  // DOS
      await waitFor(page, () => document.body.classList.contains('ended'), 'the end');
      assert.equal(await page.$eval('body', (b) => b.dataset.exitCode), '0');
      await expectNoViolations(page, 'the ended page');
      assert.notEqual(await page.$eval('#drawer', (d) => getComputedStyle(d).display), 'none', 'the console stays');
      assert.deepEqual(await page.evaluate(() => window.rix4Pointer), [], 'no pointer event at all');

      assert.equal(await page.evaluate(() => document.activeElement.id), 'restart');
      await Promise.all([page.waitForNavigation(), key('Enter')]);
      await waitScreen(page, 'RIX #4, címlap');
      assert.deepEqual(await page.evaluate(() => window.rix4Pointer), []);
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    // Each change of tune closes one audio context and opens another, which
    // the first key or click after it must not try to start again.
    it('changes the tune by clicks with nothing left uncaught', async () => {
      const page = await open(browser);
      await waitScreen(page, 'RIX #4, címlap');
      await click(page, 320, 240);
      await waitScreen(page, 'Tartalomjegyzék');
      await click(page, 327, 440);  // music
      await waitScreen(page, 'Zene beállítás');
      for (const y of [221, 208, 234, 221]) {  // 2, 1, 3, 2
        await countReports(page);
        await click(page, 300, y);
        await waitFor(page, () => window.rix4Reports === 1, 'the music screen drawn again');
      }
      await click(page, 190, 440);  // home
      await waitScreen(page, 'Tartalomjegyzék');
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    it('shows the largest picture that fits: in whole steps where one fills three quarters of it', async () => {
      const page = await open(browser, '?args=x+-s5', { mouse: false });
      await waitScreen(page, 'RIX #4, címlap');
      const cases = [
        // viewport, device pixel ratio; the picture in CSS pixels, drawn in whole steps, text beside it
        [[1920, 1080, 1], [1280, 960, true, true]],
        [[1600, 1000, 1], [1280, 960, true, true]],  // a whole step of 2 keeps 92 % of the area
        [[1280, 1024, 1], [1280, 960, true, false]],  // no room beside it: the text goes below
        [[1366, 650, 1], [866, 650, false, true]],  // a whole step would keep 55 %
        [[1024, 768, 1.25], [1024, 768, true, false]],  // whole device pixels: 2 of them, 1.6 CSS pixels
        [[844, 390, 3], [520, 390, false, true]],  // a phone on its side: as high as it goes
        [[390, 844, 3], [390, 292.33, false, false]],  // upright: across the width, the text under it
      ];
      for (const [[width, height, deviceScaleFactor], [w, h, whole, side]] of cases) {
        await page.setViewport({ width, height, deviceScaleFactor });
        const seen = await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => {
          const box = document.getElementById('canvas').getBoundingClientRect();
          const classes = document.body.classList;
          resolve([box.width, box.height, !classes.contains('smooth'), classes.contains('side')]);
        })));
        assert.deepEqual(seen.map((v) => (typeof v === 'number' ? Math.round(v * 100) / 100 : v)), [w, h, whole, side],
                         `${width} x ${height} at ${deviceScaleFactor}`);
      }
      await page.close();
    });

    it('takes the keyboard inside a frame once the picture is clicked', async () => {
      const page = await browser.newPage();
      await page.setViewport({ width: 1000, height: 800 });
      await page.goto(`${server.url}/index.html?frame`);  // any page of the same server
      await page.evaluate((url) => {
        const button = document.createElement('button');
        button.textContent = 'the page around it';
        const frame = document.createElement('iframe');
        Object.assign(frame, { src: url, width: 900, height: 700, title: 'RIX #4' });
        document.body.replaceChildren(button, frame);
      }, `${server.url}/live/index.html?args=x+-s5`);
      const frame = await (await page.waitForSelector('iframe')).contentFrame();
      await frame.waitForFunction(() => document.getElementById('canvas')?.getAttribute('aria-label') === 'RIX #4, címlap');
      assert.equal(await page.evaluate(() => document.activeElement.tagName), 'BODY', 'the frame takes no focus by itself');
      await page.focus('button');
      const box = await (await frame.$('#canvas')).boundingBox();
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);  // ends the title's wait
      await frame.waitForFunction(() => document.getElementById('canvas').getAttribute('aria-label') === 'Tartalomjegyzék');
      assert.equal(await page.evaluate(() => document.activeElement.tagName), 'IFRAME');
      assert.ok(await frame.evaluate(() => document.hasFocus()));
      await page.keyboard.press('m');
      await frame.waitForFunction(() => document.getElementById('canvas').getAttribute('aria-label') === 'Zene beállítás');
      await page.close();
    });

    it('keeps the picture at 1280 x 960 on a 1920 x 1080 screen as console lines arrive', async () => {
      const page = await open(browser, '', { viewport: { width: 1920, height: 1080 } });
      await waitScreen(page, 'RIX #4, címlap');
      await page.keyboard.press('Enter');
      await waitScreen(page, 'Tartalomjegyzék');
      // Every box the picture has had when a console line arrived.
      await page.evaluate(() => {
        window.rix4Boxes = new Set();
        const canvas = document.getElementById('canvas');
        new MutationObserver(() => window.rix4Boxes.add(JSON.stringify(canvas.getBoundingClientRect())))
          .observe(document.getElementById('console'), { childList: true });
      });
      const chooseTunes = async () => {
        const lines = (await consoleLines(page)).length;
        await page.keyboard.press('m');
        await waitScreen(page, 'Zene beállítás');
        for (const choice of ['1', '2', '1']) await page.keyboard.press(choice);
        await waitFor(page, (n) => document.querySelectorAll('#console div').length >= n + 3, 'three console lines',
                      15000, lines);
        await page.keyboard.press('Backspace');  // in full screen the browser takes Esc
        await waitScreen(page, 'Tartalomjegyzék');
      };
      const box = await canvasBox(page);
      assert.match(box, /"width":1280,"height":960/);
      await chooseTunes();
      assert.deepEqual([...await page.evaluate(() => [...window.rix4Boxes])], [box]);

      await page.keyboard.press('F11');
      await waitFor(page, () => {
        const box = document.getElementById('canvas').getBoundingClientRect();
        return document.fullscreenElement?.id === 'stage' && box.x === (innerWidth - box.width) / 2;
      }, 'the picture in the middle of the full screen');
      const full = await canvasBox(page);
      assert.match(full, /"width":1280,"height":960/);
      await page.evaluate(() => window.rix4Boxes.clear());
      await chooseTunes();
      assert.deepEqual([...await page.evaluate(() => [...window.rix4Boxes])], [full]);
      await page.close();
    });
  });
}
