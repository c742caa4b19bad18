// The web edition in headless Chromium: the pictures, the clicks, the sound,
// the options from the address, and what a damaged folder does.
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
import { fileURLToPath } from 'node:url';

import { readPng } from '../site/png.mjs';
import { launchChromium } from './chromium.mjs';
import { startServer } from './site_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const site = path.resolve(process.env.RIX4_SITE ?? path.join(root, 'build-web/site'));
const nativeBuild = path.resolve(process.env.RIX4_NATIVE_BUILD ?? path.join(root, 'build-web/host'));

// Every screen as the native program draws it, from rix4-pages, in the
// program's palette, which the pictures carry.
function referencePictures() {
  const pages = path.join(nativeBuild, 'rix4-pages');
  assert.ok(fs.existsSync(pages), `no ${pages}: build rix4-pages in ${nativeBuild}`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rix4-pages-'));
  execFileSync(pages, [dir], { stdio: 'ignore' });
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

async function click(page, x, y, button = 'left') {
  const p = await at(page, x, y);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down({ button });
  await page.mouse.up({ button });
  // Off the picture again, so that the arrow leaves the canvas for comparing.
  await page.mouse.move(1, 1);
}

const consoleLines = (page) =>
  page.$$eval('#console div', (divs) => divs.map((d) => d.textContent));

describe('web edition', () => {
  let browser;
  let server;
  let pictures;

  before(async () => {
    assert.ok(fs.existsSync(path.join(site, 'rix4.wasm')), `no web edition in ${site}; run ./web.sh build`);
    pictures = referencePictures();
    server = await startServer(site);
    browser = await launchChromium(['--autoplay-policy=no-user-gesture-required']);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
    if (pictures) fs.rmSync(pictures, { recursive: true, force: true });
  });

  async function open(query = '', variant = '') {
    const page = await browser.newPage();
    await page.setViewport({ width: 1100, height: 900 });
    await page.evaluateOnNewDocument(tapAudioOutput);
    const errors = [];
    page.on('pageerror', (e) => errors.push(e));
    await page.goto(`${server.url}${variant}/index.html${query}`);
    page.errors = errors;
    return page;
  }

  // rows: the part of the picture to compare, first and last row.
  async function expectPicture(page, name, rows = [0, 479]) {
    const file = path.join(pictures, `${name}.png`);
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

  it('shows the screens as the native program draws them, and the mouse drives them', async () => {
    const page = await open();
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
    await page.mouse.move(1, 1);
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

  it('plays the music, and choice 2 plays the other tune', async () => {
    const page = await open('?args=x+-s4');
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
    const page = await open('?PULVO=-s9');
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
      const page = await open(query);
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
      await page.goto(`${server.url}/index.html${query}`);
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
    const page = await open('?args=x+-s5', '/without-rix4_1.s3m');
    await canvasShown(page);
    await page.keyboard.press('Space');
    await waitFor(page, () => document.body.classList.contains('ended'), 'the end');
    assert.equal((await consoleLines(page)).at(-1), 'Error: File does not exist');
    assert.ok(await page.$eval('#restart', (b) => b.offsetWidth > 0));
    await page.close();

    const broken = await open('', '/truncated-rix4.wasm');
    await waitFor(broken, () => document.body.classList.contains('ended'), 'the load failure');
    const text = (await consoleLines(broken)).join('\n');
    assert.match(text, /rix4\.wasm/);
    await broken.close();
  });
});
