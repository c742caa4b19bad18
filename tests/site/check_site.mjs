// Checks the archive site that `rix4-pages --site` writes, as a reader, a
// crawler and an archivist would meet it:
//   node check_site.mjs SITE ARTICLE_SOURCES PICTURES MODULES GRID
// SITE is the written site, ARTICLE_SOURCES the folder of the NN-name.txt
// article sources (the English ones in its en/ folder), PICTURES what plain `rix4-pages DIR` wrote, MODULES the
// folder that holds rix4_1.s3m and rix4_2.s3m, GRID the y of each row of the
// body grid as `rix4-artc --grid` prints it. With RIX4_JOINED=1, SITE is the
// web folder that holds the archive beside the live edition, and the links
// between the two, the live page's sizes, the manifest, the service worker's
// list and the zip of the folder are checked too. Prints every fault found
// and exits 1 when there is one.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { readPng } from './png.mjs';

const [site, sourceDir, pictureDir, moduleDir, grid] = process.argv.slice(2);
if (!grid) {
  console.error('usage: node check_site.mjs SITE ARTICLE_SOURCES PICTURES MODULES GRID');
  process.exit(2);
}
const gridY = grid.trim().split(/\s+/).map(Number);

const joined = process.env.RIX4_JOINED === '1';
const kSiteLimitBytes = 8_000_000;
const kColumns = 77;

const faults = [];
const fault = (message) => faults.push(message);
const read = (name) => fs.readFileSync(path.join(site, name), 'utf8');
const exists = (name) => fs.existsSync(path.join(site, name));
const two = (n) => String(n).padStart(2, '0');
const pageName = (entry, page) => `article-${two(entry)}-${two(page)}`;

// ---- the article sources, read by the rules of articles/texts/FORMAT.md --------

// The build writes ő and ű as ô and û, and Ő and Ű as Ö and Ü; the site gives
// back the small ones only, since Ö and Ü are letters of their own.
const asShown = (s) => s.replace(/Ő/g, 'Ö').replace(/Ű/g, 'Ü').replace(/ô/g, 'ő').replace(/û/g, 'ű');
const rowY = (row) => gridY[row - 1];

function readSource(file) {
  const article = { title: null, pages: [] };
  let page = null;
  for (const raw of fs.readFileSync(file, 'utf8').split('\n')) {
    const line = raw.replace(/\r$/, '');
    if (line.startsWith('#')) continue;
    if (line.startsWith('@')) {
      const title = line.match(/^@title\s*\|(.*)\|\s*$/);
      if (title) article.title = title[1];
      if (/^@page\b/.test(line)) article.pages.push((page = { row: 0, lines: [] }));
      continue;
    }
    if (!page) continue;
    if (line.trim() === '') { ++page.row; continue; }
    const bar = line.indexOf('|');
    const style = line.slice(0, bar);
    const text = line.slice(bar + 1);
    if (bar === 0 && text === '') { ++page.row; continue; }
    const explicitY = style.match(/(?:^|\s)y=(\d+)/);
    const y = explicitY ? Number(explicitY[1]) : rowY(++page.row);
    page.lines.push({ y, text: asShown(text) });
  }
  return article;
}

// A page as text: its lines from top to bottom, an empty line for every empty
// row of the grid above and between them, no trailing spaces, nothing after
// the last line.
function pageText(page) {
  const lines = page.lines.map((l, i) => ({ ...l, i })).sort((a, b) => a.y - b.y || a.i - b.i);
  const rows = [];
  let above = rowY(1) - 1;
  for (const line of lines) {
    for (let r = 1; r <= gridY.length; ++r) if (rowY(r) > above && rowY(r) < line.y) rows.push('');
    rows.push(line.text.trimEnd());
    above = Math.max(above, line.y);
  }
  while (rows.length && rows[rows.length - 1] === '') rows.pop();
  return rows.join('\n');
}

const readArticle = (file) => {
  const article = readSource(file);
  return {
    title: asShown(article.title ?? '').trim(),
    pages: article.pages.map(pageText),
    lineCounts: article.pages.map((p) => p.lines.length),
  };
};
// The English text of each entry is in en/, under the same name.
const sources = new Map();
const englishSources = new Map();
for (const name of fs.readdirSync(sourceDir).filter((n) => /^\d\d-.*\.txt$/.test(n)).sort()) {
  const english = path.join(sourceDir, 'en', name);
  sources.set(Number(name.slice(0, 2)), readArticle(path.join(sourceDir, name)));
  if (fs.existsSync(english)) englishSources.set(Number(name.slice(0, 2)), readArticle(english));
  else fault(`no English text ${path.join('en', name)}`);
}
if (sources.size !== 41) fault(`${sources.size} article sources, not 41`);

// ---- HTML, read just far enough for these checks -------------------------------

const entities = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: '\u00a0' };
const decode = (s) => s.replace(/&(#x[0-9a-f]+|#\d+|\w+);/gi, (m, e) => {
  if (e[0] === '#') return String.fromCodePoint(e[1] === 'x' || e[1] === 'X' ? parseInt(e.slice(2), 16) : Number(e.slice(1)));
  return entities[e] ?? m;
});
const stripTags = (s) => decode(s.replace(/<[^>]*>/g, ''));
const tags = (html, name) =>
  [...html.matchAll(new RegExp(`<${name}\\b([^>]*)>`, 'gi'))].map((m) => {
    const attrs = {};
    for (const a of m[1].matchAll(/([\w-]+)(?:\s*=\s*"([^"]*)")?/g)) attrs[a[1].toLowerCase()] = decode(a[2] ?? '');
    return attrs;
  });
const element = (html, name) => {
  const m = html.match(new RegExp(`<${name}\\b[^>]*>([\\s\\S]*?)</${name}>`, 'i'));
  return m ? m[1] : null;
};

const htmlFiles = fs.readdirSync(site).filter((n) => n.endsWith('.html')).sort();
const pages = new Map(htmlFiles.map((n) => [n, read(n)]));

// Every page: language, title, description, alt text, and links that stay
// within the site and reach a file, from the file system as from a server.
for (const [name, html] of pages) {
  if (!/<html lang="hu">/.test(html)) fault(`${name}: no lang="hu"`);
  if (!stripTags(element(html, 'title') ?? '').trim()) fault(`${name}: no title`);
  const description = tags(html, 'meta').find((m) => m.name === 'description');
  if (!description?.content?.trim()) fault(`${name}: no description`);
  for (const img of tags(html, 'img')) if (!img.alt?.trim()) fault(`${name}: picture ${img.src} has no alt text`);
  const targets = [
    ...tags(html, 'a').map((a) => a.href), ...tags(html, 'link').map((l) => l.href),
    ...tags(html, 'img').map((i) => i.src), ...tags(html, 'audio').map((a) => a.src),
    ...tags(html, 'source').map((s) => s.src), ...tags(html, 'script').map((s) => s.src),
  ].filter((t) => t !== undefined);
  for (const target of targets) {
    if (/^[a-z][a-z0-9+.-]*:|^\/\/|^\//i.test(target)) { fault(`${name}: ${target} leaves the site`); continue; }
    const file = decodeURIComponent(target.replace(/[#?].*$/, ''));
    if (file && !exists(file)) fault(`${name}: ${target} does not exist`);
  }
}

// Article pages: one per page of every article, each with its picture, its
// words and its links to the neighbours, the first page and the contents.
const articleLinks = (html) => new Set(tags(html, 'a').map((a) => a.href));
for (const [entry, source] of sources) {
  const n = source.pages.length;
  for (let p = 1; p <= n; ++p) {
    const name = `${pageName(entry, p)}.html`;
    const html = pages.get(name);
    if (!html) { fault(`${name} is missing`); continue; }
    const title = stripTags(element(html, 'title'));
    if (title !== `${source.title} – ${p}/${n}`) fault(`${name}: title "${title}"`);
    const links = articleLinks(html);
    const want = ['index.html', `${pageName(entry, 1)}.html`];
    if (p > 1) want.push(`${pageName(entry, p - 1)}.html`);
    if (p < n) want.push(`${pageName(entry, p + 1)}.html`);
    for (const w of want) if (!links.has(w)) fault(`${name}: no link to ${w}`);
    for (const [rel, other] of [['prev', p - 1], ['next', p + 1]]) {
      const a = tags(html, 'a').find((t) => t.rel === rel);
      if ((other >= 1 && other <= n) !== Boolean(a)) fault(`${name}: ${rel} link where there is no such page, or none`);
      else if (a && a.href !== `${pageName(entry, other)}.html`) fault(`${name}: ${rel} link to ${a.href}`);
    }
    const imgs = tags(html, 'img');
    if (imgs.length !== 1 || imgs[0].src !== `img/${pageName(entry, p)}.png` || imgs[0].width !== '640' ||
        imgs[0].height !== '480') fault(`${name}: not the one 640 x 480 picture of the page`);
    // The HTML parser drops one newline right after <pre>.
    const text = stripTags(element(html, 'pre') ?? '').replace(/^\n/, '');
    if (text !== source.pages[p - 1]) fault(`${name}: the text differs from the source`);

    // Under it, the English text of the same page, with links that keep to
    // the English text of the pages it leads to.
    const english = html.match(/<section class="english" id="en" lang="en">([\s\S]*?)<\/section>/)?.[1];
    const englishSource = englishSources.get(entry);
    if (!englishSource) continue;
    if (!english) { fault(`${name}: no English section with lang="en"`); continue; }
    if (stripTags(element(english, 'h2') ?? '') !== englishSource.title) fault(`${name}: the English heading differs`);
    const englishText = stripTags(element(english, 'pre') ?? '').replace(/^\n/, '');
    if (englishText !== englishSource.pages[p - 1]) fault(`${name}: the English text differs from its source`);
    if (!html.includes('<a href="#en">')) fault(`${name}: no link to its English text`);
    const englishLinks = articleLinks(english);
    for (const w of want) if (!englishLinks.has(`${w}#en`)) fault(`${name}: the English text has no link to ${w}#en`);
  }
  if (pages.has(`${pageName(entry, n + 1)}.html`)) fault(`article ${entry} has a page ${n + 1} too many`);
}

// After an article's last page comes the next article, and each page of the
// joined folder links to the same place in the live edition.
for (const [entry, source] of sources) {
  const n = source.pages.length;
  for (let p = 1; p <= n; ++p) {
    const name = `${pageName(entry, p)}.html`;
    const html = pages.get(name);
    if (!html) continue;
    // Both languages: the English links lead to the English text.
    const next = [...new Set(tags(html, 'a').filter((a) => a.class === 'next-article').map((a) => a.href))];
    const first = `${pageName(entry + 1, 1)}.html`;
    const want = p === n && sources.has(entry + 1) ? [first, `${first}#en`] : [];
    if (JSON.stringify(next) !== JSON.stringify(want)) fault(`${name}: next-article links ${next}`);
    const escaped = (t) => t.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
    if (want.length && !html.includes(`Következő cikk: ${escaped(sources.get(entry + 1).title)}`))
      fault(`${name}: the next article is not named`);
    if (want.length && englishSources.has(entry + 1) &&
        !html.includes(`Next article: ${escaped(englishSources.get(entry + 1).title)}`))
      fault(`${name}: the next article is not named in English`);
    const live = tags(html, 'a').filter((a) => a.class === 'live').map((a) => a.href);
    const place = joined ? [`live/index.html#${entry}-${p}`, `live/index.html?lang=en#${entry}-${p}`] : [];
    if (JSON.stringify(live) !== JSON.stringify(place)) fault(`${name}: live links ${live}, not ${place}`);
  }
}

// ---- the contents -------------------------------------------------------------

// The groups of the contents screen and the entries under each, by column.
const kGroups = [
  [['RIX Project', 1, 9], ['Komoly dolgok', 10, 22]],
  [['SCENE', 23, 27], ['Humor', 28, 35], ['Szórakozás', 36, 37], ['Games', 38, 40], ['Endsequence', 41, 41]],
];
const kEnglishHeadings = ['RIX Project', 'Serious stuff', 'SCENE', 'Humour', 'Entertainment', 'Games', 'Endsequence'];
const index = pages.get('index.html') ?? '';
const englishIndex = index.match(/<section class="english" id="en" lang="en">([\s\S]*?)<\/section>\s*<h2/)?.[1] ?? '';
if (!englishIndex) fault('index.html: no English contents with lang="en"');

// The contents in one language: its columns and groups as the screen has
// them, every entry leading to its first page (in English, to its English text).
function readContents(html, headings, anchor, pagesSaid, where) {
  const contentsHtml = html.match(/<div class="contents">([\s\S]*?)<\/div>\s*(?:<h2|<section|$)/)?.[1] ?? '';
  const columns = contentsHtml.split('<div class="column">').slice(1).map((column) =>
    column.split('<h3>').slice(1).map((group) => ({
      heading: stripTags(group.slice(0, group.indexOf('</h3>'))),
      entries: [...group.matchAll(/<li>([\s\S]*?)<\/li>/g)].map((li) => ({
        href: tags(li[1], 'a')[0]?.href,
        label: stripTags(element(li[1], 'a') ?? ''),
        author: stripTags(li[1].match(/<span class="author">([\s\S]*?)<\/span>/)?.[1] ?? ''),
        pages: stripTags(li[1].match(/<span class="pages">([\s\S]*?)<\/span>/)?.[1] ?? ''),
      })),
    })));
  const shownGroups = JSON.stringify(columns.map((c) => c.map((g) => [g.heading, g.entries.map((e) => e.href)])));
  let h = 0;
  const wantGroups = JSON.stringify(kGroups.map((c) => c.map(([, first, last]) =>
    [headings[h++], Array.from({ length: last - first + 1 }, (_, i) => `${pageName(first + i, 1)}.html${anchor}`)])));
  if (shownGroups !== wantGroups) fault(`${where}: the contents are not the screen's columns and groups:\n  ${shownGroups}`);
  const entries = columns.flat().flatMap((g) => g.entries.map((e) => ({ ...e, group: g.heading })));
  for (const e of entries) {
    const entry = Number(e.href?.match(/^article-(\d\d)-01\.html/)?.[1]);
    const source = sources.get(entry);
    if (!source) continue;
    if (!e.label.trim() || !e.author.trim()) fault(`${where}: entry ${entry} without its label or author`);
    if (e.pages !== pagesSaid(source.pages.length)) fault(`${where}: entry ${entry} says "${e.pages}"`);
  }
  return entries;
}
const contentsEntries = readContents(index.slice(0, index.indexOf('<section class="english"')),
  kGroups.flat().map(([heading]) => heading), '', (n) => `${n} oldal`, 'index.html');
const englishEntries = readContents(englishIndex, kEnglishHeadings, '#en',
  (n) => `${n} ${n === 1 ? 'page' : 'pages'}`, 'index.html, in English');

// ---- catalogue.json ------------------------------------------------------------

let catalogue = [];
try {
  catalogue = JSON.parse(read('catalogue.json'));
} catch (error) {
  fault(`catalogue.json: ${error.message}`);
}
if (catalogue.length !== 41) fault(`catalogue.json: ${catalogue.length} entries`);
catalogue.forEach((c, i) => {
  const source = sources.get(i + 1);
  const shown = contentsEntries.find((e) => e.href === `${pageName(i + 1, 1)}.html`);
  if (!source || !shown) return;
  const want = { number: i + 1, group: shown.group, title: source.title, author: shown.author,
    pages: source.pages.length, lines_per_page: source.lineCounts };
  for (const [key, value] of Object.entries(want))
    if (JSON.stringify(c[key]) !== JSON.stringify(value)) fault(`catalogue.json entry ${i + 1}: ${key} ${JSON.stringify(c[key])}`);
  const english = englishSources.get(i + 1);
  if (!english) return;
  const shownInEnglish = englishEntries.find((e) => e.href === `${pageName(i + 1, 1)}.html#en`);
  const wantInEnglish = { group: shownInEnglish?.group, label: shownInEnglish?.label, title: english.title,
    lines_per_page: english.lineCounts, href: `${pageName(i + 1, 1)}.html#en` };
  for (const [key, value] of Object.entries(wantInEnglish))
    if (JSON.stringify(c.english?.[key]) !== JSON.stringify(value))
      fault(`catalogue.json entry ${i + 1}: english ${key} ${JSON.stringify(c.english?.[key])}`);
});

// ---- rix4.txt and rix4.md: the same words, article by article -----------------

function checkEdition(name, articles, sources) {
  const numbers = articles.map((a) => a.number).join(',');
  if (numbers !== Array.from({ length: 41 }, (_, i) => i + 1).join(',')) fault(`${name}: articles ${numbers}`);
  for (const a of articles) {
    const source = sources.get(a.number);
    if (!source) continue;
    if (a.title !== source.title) fault(`${name}: article ${a.number} is headed "${a.title}"`);
    if (a.pages.length !== source.pages.length) fault(`${name}: article ${a.number} has ${a.pages.length} pages`);
    a.pages.forEach((text, p) => {
      if (text !== source.pages[p]) fault(`${name}: article ${a.number} page ${p + 1} differs from the source`);
    });
  }
}

// The Hungarian edition and the English one beside it.
for (const [text, markdown, pagesWord, editionSources] of [
  ['rix4.txt', 'rix4.md', 'oldal', sources], ['rix4-en.txt', 'rix4-en.md', 'pages?', englishSources]]) {
  {
    const lines = read(text).split('\n');
    const articles = [];
    let pageLines = null;
    for (const line of lines) {
      const header = line.match(new RegExp(`^=== (\\d+)\\. (.*) · (.*) · (\\d+) ${pagesWord} =+$`));
      const marker = line.match(/^--- (\d+)\/(\d+) -+$/);
      if ((header || marker) && [...line].length !== kColumns) fault(`${text}: "${line}" is not ${kColumns} columns`);
      if (header) articles.push({ number: Number(header[1]), title: header[2], pages: [] });
      else if (marker && articles.length) articles.at(-1).pages.push((pageLines = []));
      else if (pageLines) pageLines.push(line);
    }
    for (const a of articles) a.pages = a.pages.map((p) => p.join('\n').replace(/\n+$/, ''));
    checkEdition(text, articles, editionSources);
  }
  {
    const md = read(markdown);
    const sections = md.split(/^## /m).slice(1);
    const articles = sections.map((s) => {
      const heading = s.slice(0, s.indexOf('\n'));
      const m = heading.match(/^(\d+)\. (.*)$/);
      const blocks = [...s.matchAll(/^(`{3,})text\n([\s\S]*?)\n?^\1$/gm)].map((b) => b[2]);
      return { number: Number(m?.[1]), title: (m?.[2] ?? '').replace(/\\(.)/g, '$1'), pages: blocks };
    });
    if ((md.match(/^# /gm) ?? []).length !== 1) fault(`${markdown}: not one title heading`);
    checkEdition(markdown, articles, editionSources);
  }
}

// ---- pictures: the same as plain rix4-pages, palette PNGs at zlib's best ------

const pictures = ['title', 'contents'];
for (const [entry, source] of sources) for (let p = 1; p <= source.pages.length; ++p) pictures.push(pageName(entry, p));
for (const name of pictures) {
  const file = `img/${name}.png`;
  if (!exists(file)) { fault(`${file} is missing`); continue; }
  const mine = readPng(path.join(site, file));
  const reference = readPng(path.join(pictureDir, `${name}.png`));
  if (mine.width !== 640 || mine.height !== 480) fault(`${file}: ${mine.width} x ${mine.height}`);
  if (mine.colorType !== 3 || mine.bitDepth > 4) fault(`${file}: not a 16-colour palette PNG`);
  if (mine.zlibLevel !== 3) fault(`${file}: not compressed at the highest level`);
  if (!mine.rgb.equals(reference.rgb)) fault(`${file}: differs from what rix4-pages draws`);
}

// ---- the tunes ----------------------------------------------------------------

// The length of an Ogg Opus file from its last page's granule position, at
// 48 kHz after the pre-skip; NaN when it is not one.
function opusSeconds(file) {
  const ogg = fs.readFileSync(file);
  let pos = 0;
  let granule = -1n;
  let preSkip = null;
  while (pos + 27 <= ogg.length && ogg.toString('latin1', pos, pos + 4) === 'OggS') {
    const segments = ogg[pos + 26];
    let body = 0;
    for (let k = 0; k < segments; ++k) body += ogg[pos + 27 + k];
    const start = pos + 27 + segments;
    if (start + body > ogg.length) return NaN;  // cut short
    if (preSkip === null) {
      if (ogg.toString('latin1', start, start + 8) !== 'OpusHead') return NaN;
      preSkip = ogg.readUInt16LE(start + 10);
    }
    granule = ogg.readBigInt64LE(pos + 6);
    pos = start + body;
  }
  if (pos !== ogg.length || preSkip === null || granule < 0n) return NaN;
  return (Number(granule) - preSkip) / 48000;
}

const audios = tags(index, 'audio');
if (audios.length !== 2) fault(`index.html: ${audios.length} audio players`);
const captions = [...index.matchAll(/<figcaption>([\s\S]*?)<\/figcaption>/g)].map((m) => stripTags(m[1]));
['rix4_1', 'rix4_2'].forEach((tune, i) => {
  const module = fs.readFileSync(path.join(moduleDir, `${tune}.s3m`));
  if (!exists(`music/${tune}.s3m`) || !fs.readFileSync(path.join(site, `music/${tune}.s3m`)).equals(module))
    fault(`music/${tune}.s3m is not the module`);
  if (audios[i]?.src !== `music/${tune}.opus`) fault(`index.html: player ${i + 1} plays ${audios[i]?.src}`);
  if (!exists(`music/${tune}.opus`)) return;
  const seconds = opusSeconds(path.join(site, `music/${tune}.opus`));
  // The S3M title is the header's first 28 bytes.
  const title = module.toString('latin1', 0, 28).replace(/\0.*$/s, '').trimEnd();
  const caption = captions[i]?.match(/^„(.*)” – (\d+):(\d\d)$/);
  const captioned = caption ? Number(caption[2]) * 60 + Number(caption[3]) : NaN;
  if (!caption || caption[1] !== title) fault(`index.html: tune ${i + 1} is captioned "${captions[i]}", not "${title}"`);
  if (!(seconds >= 10) || !(Math.abs(captioned - seconds) <= 1))
    fault(`music/${tune}.opus lasts ${seconds} s, captioned "${captions[i]}"`);
});

// ---- the site's list of its own files -----------------------------------------

// What the web build writes beside the archive in the joined folder.
const kJoinedFiles = /^(live\/|icons\/|favicon\.ico$|manifest\.webmanifest$|offline\.js$|README\.txt$|sw\.js$|rix4\.zip$)/;
const listed = fs.readFileSync(path.join(site, 'rix4-pages.list'), 'utf8').split('\n').filter((l) => l !== '').sort();
const present = [];
const collect = (dir, prefix) => {
  for (const d of fs.readdirSync(dir, { withFileTypes: true })) {
    if (d.isDirectory()) collect(path.join(dir, d.name), `${prefix}${d.name}/`);
    else if (`${prefix}${d.name}` !== 'rix4-pages.list') present.push(`${prefix}${d.name}`);
  }
};
collect(site, '');
const archive = present.filter((f) => !(joined && kJoinedFiles.test(f))).sort();
if (JSON.stringify(listed) !== JSON.stringify(archive))
  fault(`rix4-pages.list does not name exactly the site's files: ${listed.length} listed, ${archive.length} there`);
for (const name of ['rix4-en.txt', 'rix4-en.md']) if (!listed.includes(name)) fault(`rix4-pages.list lacks ${name}`);

// ---- the joined folder: the live page, the manifest, the worker, the zip -----

// Every file of the folder, relative to it.
const folderFiles = [];
const walk = (dir) => {
  for (const d of fs.readdirSync(dir, { withFileTypes: true })) {
    if (d.isDirectory()) walk(path.join(dir, d.name));
    else folderFiles.push(path.relative(site, path.join(dir, d.name)).split(path.sep).join('/'));
  }
};
walk(site);
const kZip = 'rix4.zip';

// The entries of a zip, each with its name and its bytes.
function unzip(file) {
  const zip = fs.readFileSync(file);
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  if (end < 0) throw new Error('no end of central directory');
  const count = zip.readUInt16LE(end + 10);
  let at = zip.readUInt32LE(end + 16);
  const entries = [];
  for (let i = 0; i < count; ++i) {
    if (zip.readUInt32LE(at) !== 0x02014b50) throw new Error(`entry ${i}: no central header`);
    const method = zip.readUInt16LE(at + 10);
    const packed = zip.readUInt32LE(at + 20);
    const nameLength = zip.readUInt16LE(at + 28);
    const extra = zip.readUInt16LE(at + 30);
    const comment = zip.readUInt16LE(at + 32);
    const local = zip.readUInt32LE(at + 42);
    const name = zip.toString('utf8', at + 46, at + 46 + nameLength);
    const data = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    const raw = zip.subarray(data, data + packed);
    entries.push({ name, bytes: method === 8 ? zlib.inflateRawSync(raw) : raw });
    at += 46 + nameLength + extra + comment;
  }
  return entries;
}

if (joined && !exists('live/index.html')) fault('no live/index.html: this is not the web folder');
if (joined && exists('live/index.html')) {
  const livePage = read('live/index.html');
  for (const [attribute, file] of [['data-wasm-bytes', 'live/rix4.wasm'], ['data-script-bytes', 'live/rix4.js'],
                                   ['data-wasm-bytes-en', 'live/rix4-en.wasm'], ['data-script-bytes-en', 'live/rix4-en.js']]) {
    const stated = Number(livePage.match(new RegExp(`${attribute}="(\\d+)"`))?.[1]);
    if (stated !== fs.statSync(path.join(site, file)).size) fault(`live/index.html: ${attribute} ${stated}, not the size of ${file}`);
  }
  if (/@[A-Z_]+@/.test(livePage)) fault('live/index.html: a size left unwritten');
  if (!/href="live\/index\.html#contents"/.test(index) || !/href="live\/index\.html\?lang=en#contents"/.test(index))
    fault('index.html: no link to the contents live, in both languages');
  if (!tags(index, 'a').some((a) => a.href === kZip)) fault(`index.html: no link to ${kZip}`);

  let manifest = {};
  try {
    manifest = JSON.parse(read('manifest.webmanifest'));
  } catch (error) {
    fault(`manifest.webmanifest: ${error.message}`);
  }
  const fromManifest = (url) => new URL(url, 'http://x/a/b/manifest.webmanifest').pathname.replace(/^\/a\/b\//, '');
  if (fromManifest(manifest.start_url ?? '') !== 'live/index.html') fault(`manifest: start_url ${manifest.start_url}`);
  if (fromManifest(manifest.scope ?? '') !== '') fault(`manifest: scope ${manifest.scope}, not the folder`);
  if (manifest.background_color !== '#000000') fault(`manifest: background ${manifest.background_color}, not the title's black`);
  for (const icon of manifest.icons ?? []) {
    const file = fromManifest(icon.src);
    if (!exists(file)) { fault(`manifest: icon ${icon.src} missing`); continue; }
    const png = readPng(path.join(site, file));
    if (icon.sizes !== `${png.width}x${png.height}`) fault(`manifest: icon ${icon.src} is ${png.width}x${png.height}`);
  }
  if (!(manifest.icons ?? []).some((i) => Number.parseInt(i.sizes, 10) >= 192)) fault('manifest: no icon of 192 pixels or more');
  if (!fs.readFileSync(path.join(site, 'favicon.ico')).subarray(0, 4).equals(Buffer.from([0, 0, 1, 0]))) fault('favicon.ico is no icon');

  // The worker keeps what a reader fetches: everything but itself, the zip
  // and rix4-pages' own list.
  const worker = read('sw.js');
  const version = worker.match(/const kVersion = "([0-9a-f]{16})";/)?.[1];
  if (!version) fault('sw.js: no version');
  let kept = [];
  try {
    kept = JSON.parse(worker.match(/const kFiles = (\[[^\]]*\]);/)?.[1] ?? '[]');
  } catch (error) {
    fault(`sw.js: the list of files: ${error.message}`);
  }
  const wantKept = folderFiles.filter((f) => !['sw.js', kZip, 'rix4-pages.list'].includes(f)).sort();
  if (JSON.stringify([...kept].sort()) !== JSON.stringify(wantKept))
    fault(`sw.js keeps ${kept.length} files, the folder has ${wantKept.length} to keep`);

  // The zip holds the whole folder under rix4/, byte for byte.
  try {
    const entries = unzip(path.join(site, kZip));
    const names = entries.map((e) => e.name).sort();
    const want = folderFiles.filter((f) => f !== kZip).map((f) => `rix4/${f}`).sort();
    if (JSON.stringify(names) !== JSON.stringify(want)) fault(`${kZip}: ${names.length} entries for ${want.length} files`);
    for (const e of entries) {
      const file = e.name.replace(/^rix4\//, '');
      if (exists(file) && !e.bytes.equals(fs.readFileSync(path.join(site, file)))) fault(`${kZip}: ${e.name} differs`);
    }
  } catch (error) {
    fault(`${kZip}: ${error.message}`);
  }
}

// ---- size ---------------------------------------------------------------------

// The zip is the folder once more, for download; the folder is what a reader
// loads and a browser keeps.
const sizeOf = (f) => fs.statSync(path.join(site, f)).size;
const bytes = folderFiles.filter((f) => f !== kZip).reduce((n, f) => n + sizeOf(f), 0);
if (bytes >= kSiteLimitBytes) fault(`the site takes ${bytes} bytes, more than ${kSiteLimitBytes}`);

if (faults.length) {
  for (const f of faults) console.error(`FAIL ${f}`);
  process.exit(1);
}
const zipNote = exists(kZip) ? `, and ${(sizeOf(kZip) / 1e6).toFixed(2)} MB of ${kZip}` : '';
console.log(`site ok: ${pages.size} pages, ${pictures.length} pictures, ${(bytes / 1e6).toFixed(2)} MB${zipNote}`);
