// The page around the magazine, in Hungarian or, with ?lang=en, in English:
// it loads the program with a line of progress, fits the picture to the
// room, shows the console lines in a drawer, and, from what the program
// reports of each screen it draws (Module.rix4Screen), names the screen for
// a screen reader, shows the page's words as text, keeps the address on the
// page shown (index.html#25-12), and turns keys, swipes, buttons and such an
// address into the clicks a mouse user makes (Module._rix4_click). The
// program's own screens and their mouse conduct are untouched.
'use strict';
(function () {

  const $ = (id) => document.getElementById(id);
  const body = document.body;
  const stage = $('stage');
  const canvas = $('canvas');  // SDL finds it by this id
  const smooth = $('smooth');
  const highlight = $('highlight');
  const help = $('help');
  const panel = $('console');
  const drawer = $('drawer');
  const viewTitle = $('view-title');
  const text = $('text');
  const editions = $('editions');
  const actions = $('actions');
  const restart = $('restart');
  const announcer = $('announce');
  const helpButton = $('help-button');
  const consoleButton = $('console-button');
  const fullButton = $('full-button');
  const poster = $('poster');
  const progress = $('progress');
  const otherLanguage = $('other-language');

  // ---- the page's language ---------------------------------------------------

  // ?lang=en shows the English edition: the program hears it through
  // RIX4_LANG, as natively, and the page's own words follow. Any other value,
  // or none, is the Hungarian original.
  const query = new URLSearchParams(location.search);
  const language = query.get('lang') === 'en' ? 'en' : 'hu';
  // The page's words, each as [Hungarian, English]. In the help line, [key]
  // is a key.
  const kWords = {
    description: ['RIX #4, a KPS production 1996-97-es magyar diszkmagazinja, a böngészőben: 41 cikk, két zene, ' +
      'ahogy DOS alatt futott.',
      'RIX #4, the Hungarian disk magazine of KPS production, 1996-97, in the browser, in English.'],
    help: ['[←] [→] ([PgUp] [PgDn]) lapozás · [Esc] vagy [Backspace] vissza a tartalomjegyzékhez (a ház; ' +
      'teljes képernyőn az [Esc] a böngészőé) · a tartalomjegyzékben [↑] [↓] [←] [→] vagy [Tab] cikk ' +
      'kiválasztása, [Enter] megnyitás · [M] zene (a hangjegy) · [S] szövegmentés (a floppy) · [D] kilépés ' +
      '(DOS) · a zenénél [1] [2] [3] választás · [F11] teljes képernyő · [?] ez a sor',
    '[←] [→] ([PgUp] [PgDn]) turn the page · [Esc] or [Backspace] back to the contents (the house; ' +
      'in full screen [Esc] is the browser\'s) · on the contents [↑] [↓] [←] [→] or [Tab] choose an ' +
      'article, [Enter] open it · [M] music (the note) · [S] text saving (the floppy) · [D] quit (DOS) · ' +
      'on the music screen [1] [2] [3] choose · [F11] full screen · [?] this line'],
    keys: ['Billentyűk', 'Keys'],
    console: ['Konzol', 'Console'],
    fullScreen: ['Teljes képernyő', 'Full screen'],
    restart: ['Újraindítás', 'Restart'],
    loading: ['Betöltés…', 'Loading…'],
    loadingProgram: [(got, total) => `A program töltődik: ${got} / ${total} kB`,
      (got, total) => `Loading the program: ${got} / ${total} kB`],
    startingProgram: ['A program indul…', 'Starting the program…'],
    loadingTunes: [(got, total) => `A zene töltődik: ${got} / ${total} kB`,
      (got, total) => `Loading the music: ${got} / ${total} kB`],
    waitingForTunes: [(got, total) => `A zene még töltődik (${got} / ${total} kB); a magazin utána nyílik.`,
      (got, total) => `The music is still loading (${got} / ${total} kB); the magazine opens after it.`],
    walking: ['…', '…'],
    asText: ['Ez az oldal szövegként', 'This page as text'],
    archive: ['A szöveges kiadás', 'The text edition'],
    nextArticle: [(label) => `Következő cikk: ${label}`, (label) => `Next article: ${label}`],
    documentTitle: [(r) => (r.screen === 'title' ? 'RIX #4'
      : r.screen === 'article' ? `${r.title} – ${r.page}/${r.pages} – RIX #4` : `${r.title} – RIX #4`),
    (r) => (r.screen === 'title' ? 'RIX #4, in English'
      : r.screen === 'article' ? `${r.title} – page ${r.page} of ${r.pages} – RIX #4` : `${r.title} – RIX #4`)],
    pictureButtons: ['A kép gombjai', 'The picture\'s buttons'],
    other: [{ lang: 'en', label: 'English' }, { lang: 'hu', label: 'Magyarul' }],
    actions: [
      { previous: 'Előző oldal', next: 'Következő oldal', home: 'Tartalomjegyzék', 'text-save': 'Szövegmentés',
        music: 'Zene', exit: 'Kilépés (DOS)' },
      { previous: 'Previous page', next: 'Next page', home: 'Contents', 'text-save': 'Text saving',
        music: 'Music', exit: 'Quit (DOS)' }],
    titleScreen: ['RIX #4, címlap', 'RIX #4, title page'],
    titleView: ['Címlap', 'Title page'],
    titleText: ['KPS production. Kattints a képre, koppints rá, vagy nyomj meg egy billentyűt!',
      'KPS production. Click the picture, tap it, or press any key!'],
    articleScreen: [(title, page, pages) => `${title}, ${page}/${pages} oldal`,
      (title, page, pages) => `${title}, page ${page} of ${pages}`],
    pageOf: [(page, pages) => `${page}/${pages}. oldal`, (page, pages) => `Page ${page} of ${pages}`],
    musicText: ['A zene azonnal vált; a képernyő nem mutatja, melyik szól.',
      'The music changes at once; the screen does not show which tune plays.'],
    end: ['Vége', 'The end'],
    notStarted: ['A magazin nem indult el.', 'The magazine did not start.'],
    ended: ['A program véget ért.', 'The program has ended.'],
    brokenWasm: ['A magazint nem sikerült betölteni (a rix4.wasm hibás vagy hiányos). ' +
      'The magazine could not be loaded: rix4.wasm is damaged or incomplete.',
    'The magazine could not be loaded: rix4-en.wasm is damaged or incomplete.'],
    missingWasm: ['A magazint nem sikerült betölteni: a rix4.wasm hiányzik. ' +
      'The magazine could not be loaded: rix4.wasm is missing.',
    'The magazine could not be loaded: rix4-en.wasm is missing.'],
    missingJs: ['A magazint nem sikerült betölteni (rix4.js hiányzik). ' +
      'The magazine could not be loaded: rix4.js is missing.',
    'The magazine could not be loaded: rix4-en.js is missing.'],
    noNetwork: ['A magazint nem sikerült letölteni: a szerver nem érhető el. ' +
      'The magazine could not be fetched: the server cannot be reached.',
    'The magazine could not be fetched: the server cannot be reached.'],
    fromDisk: [(command, address) =>
      'A böngésző a lemezről megnyitott oldalnak nem tölti be a programot. Szolgáld ki a mappát egy ' +
      `webszerverrel, például így:\n  ${command}\nés nyisd meg ezt a címet: ${address}\n` +
      'This browser does not load the program into a page opened from the disk. Serve the folder with a ' +
      `web server, for instance:\n  ${command}\nand open ${address}`,
    (command, address) =>
      'This browser does not load the program into a page opened from the disk. Serve the folder with a ' +
      `web server, for instance:\n  ${command}\nand open ${address}`],
  };
  const which = language === 'en' ? 1 : 0;  // the Hungarian or the English of each pair
  const words = Object.fromEntries(Object.entries(kWords).map(([key, both]) => [key, both[which]]));

  // The page's own words, in its language; the link to the other language
  // keeps the rest of the address (the options).
  function showPageWords() {
    document.documentElement.lang = language;
    document.querySelector('meta[name="description"]').content = words.description;
    help.replaceChildren(...words.help.split(/\[([^\]]+)\]/).map((part, i) => {
      if (i % 2 === 0) return part;
      const k = document.createElement('kbd');
      k.textContent = part;
      return k;
    }));
    helpButton.firstChild.textContent = `${words.keys} `;
    consoleButton.textContent = words.console;
    fullButton.textContent = words.fullScreen;
    restart.textContent = words.restart;
    viewTitle.textContent = words.loading;
    progress.textContent = words.loadingProgram(0, kB(programBytes));
    editions.firstChild.textContent = words.archive;
    actions.setAttribute('aria-label', words.pictureButtons);
    drawer.setAttribute('aria-label', words.console);
    const other = new URLSearchParams(location.search);
    if (words.other.lang === 'hu') other.delete('lang');
    else other.set('lang', words.other.lang);
    otherSearch = other.toString();
    otherLanguage.hreflang = otherLanguage.lang = words.other.lang;
    otherLanguage.textContent = words.other.label;
    linkOtherLanguage();
  }
  // The other language at the same place: ?lang=en#25-12.
  let otherSearch = '';
  function linkOtherLanguage() {
    otherLanguage.href = (otherSearch ? `?${otherSearch}` : location.pathname.split('/').pop() || './') + location.hash;
  }

  const kFrameW = 640;
  const kFrameH = 480;
  // Whole steps keep every frame pixel the same size; one is taken when its
  // picture covers at least three quarters of the area the largest picture
  // would.
  const kWholeShare = 0.75;
  // Narrowest text column beside the picture; with less room it goes below.
  const kReaderWidth = 320;

  // ---- the picture ---------------------------------------------------------

  // Device pixels per frame pixel, and the picture's size in device pixels.
  function pictureSize(roomW, roomH, ratio) {
    const largest = Math.max(Math.min(roomW * ratio / kFrameW, roomH * ratio / kFrameH), 1 / kFrameW);
    const whole = Math.floor(largest);
    const useWhole = whole >= 1 && (whole / largest) ** 2 >= kWholeShare;
    const scale = useWhole ? whole : largest;
    return { scale, whole: useWhole, w: Math.floor(kFrameW * scale), h: Math.floor(kFrameH * scale) };
  }

  let picture = { scale: 1, whole: true, w: kFrameW, h: kFrameH, left: 0, top: 0, cssW: kFrameW, cssH: kFrameH };
  const prescaled = document.createElement('canvas');

  // Between whole steps the picture is drawn "sharp bilinear": first blown up
  // by the next whole step without smoothing, then brought down to its size
  // smoothly. Every frame pixel keeps its size and each edge blends over one
  // device pixel at most, where plain nearest-neighbour would draw some
  // columns of the 8-pixel letters twice as wide as others, and plain
  // smoothing would blur every stroke.
  let pictureShown = false;  // the program has put a picture on the canvas
  function drawSmooth() {
    if (picture.whole || !pictureShown) return;
    if (smooth.width !== picture.w || smooth.height !== picture.h) {
      smooth.width = picture.w;
      smooth.height = picture.h;
    }
    const k = Math.max(1, Math.ceil(picture.scale));
    if (prescaled.width !== kFrameW * k) {
      prescaled.width = kFrameW * k;
      prescaled.height = kFrameH * k;
    }
    const big = prescaled.getContext('2d');
    big.imageSmoothingEnabled = false;
    big.drawImage(canvas, 0, 0, prescaled.width, prescaled.height);
    const g = smooth.getContext('2d');
    g.imageSmoothingEnabled = true;
    g.imageSmoothingQuality = 'high';
    g.drawImage(prescaled, 0, 0, smooth.width, smooth.height);
  }

  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const full = document.fullscreenElement === stage;
    document.documentElement.classList.toggle('full', full);
    const vw = document.documentElement.clientWidth;
    const vh = document.documentElement.clientHeight;
    const roomW = full ? stage.clientWidth : vw;
    const roomH = full ? stage.clientHeight : vh;
    const p = pictureSize(roomW, roomH, ratio);
    const cssW = p.w / ratio;
    const cssH = p.h / ratio;
    // The text goes beside the picture where the picture leaves room for it.
    const side = !full && vw - cssW >= kReaderWidth;
    body.classList.toggle('side', side);
    body.classList.toggle('smooth', !p.whole);
    let stageW = roomW;
    let stageH = roomH;
    if (!full) {
      stageW = side ? cssW : vw;
      stageH = side ? vh : cssH;
      stage.style.width = stageW + 'px';
      stage.style.height = stageH + 'px';
    } else {
      stage.style.width = stage.style.height = '';
    }
    const left = Math.round((stageW * ratio - p.w) / 2) / ratio;
    const top = Math.round((stageH * ratio - p.h) / 2) / ratio;
    for (const c of [canvas, smooth]) {
      c.style.left = left + 'px';
      c.style.top = top + 'px';
      c.style.width = cssW + 'px';
      c.style.height = cssH + 'px';
    }
    picture = { ...p, left, top, cssW, cssH };
    body.classList.add('fitted');
    drawSmooth();
    showHighlight(document.activeElement);
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);

  // The stage itself goes full screen, so that the screen's height holds the
  // picture; the text and the console stay outside it.
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else stage.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
  }
  fullButton.addEventListener('click', toggleFullscreen);

  // The program reads the mouse and never lets a press move the focus; inside
  // an <iframe> the frame would then never get the keyboard.
  stage.addEventListener('pointerdown', () => {
    if (document.activeElement !== canvas) canvas.focus({ preventScroll: true });
  }, true);
  // The right button belongs to the magazine, not to the browser's menu.
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // ---- the console ---------------------------------------------------------

  function setDrawer(open) {
    drawer.classList.toggle('open', open);
    consoleButton.setAttribute('aria-expanded', String(open));
  }
  consoleButton.addEventListener('click', () => setDrawer(!drawer.classList.contains('open')));

  const kErrorLine = /^(Error: |FATAL: |Runtime error )/;
  // Every console line as text, never as markup. The drawer lies over the
  // page, so a line never moves the picture; an error line opens it.
  function line(text, problem) {
    const div = document.createElement('div');
    div.textContent = text;
    if (problem || kErrorLine.test(text)) {
      div.className = 'problem';
      setDrawer(true);
    }
    panel.appendChild(div);
    scrollConsole();
  }
  // To the last line, once before the next picture rather than at every line
  // (each would lay the page out again while the program starts).
  let scrollDue = false;
  function scrollConsole() {
    if (scrollDue) return;
    scrollDue = true;
    requestAnimationFrame(() => {
      scrollDue = false;
      drawer.scrollTop = drawer.scrollHeight;
    });
  }

  // ---- what the program reports ---------------------------------------------

  let screen = null;  // the last report
  let ended = false;
  let lastEntry = 0;  // the entry the contents' highlight was last on

  const kActions = {
    previous: { keys: 'ArrowLeft PageUp', hint: '←' },
    next: { keys: 'ArrowRight PageDown', hint: '→' },
    home: { keys: 'Escape Backspace', hint: 'Esc' },
    'text-save': { keys: 'S', hint: 'S' },
    music: { keys: 'M', hint: 'M' },
    exit: { keys: 'D', hint: 'D' },
  };

  function screenName(r) {
    switch (r.screen) {
      case 'title': return words.titleScreen;
      case 'article': return words.articleScreen(r.title, r.page, r.pages);
      default: return r.title;
    }
  }

  function announce(words) {
    if (announcer.textContent !== words) announcer.textContent = words;
  }

  const area = (action, number = 0) =>
    screen?.areas.find((a) => a.action === action && (number === 0 || a.number === number));

  // A left click at frame pixel (x, y), through the program's own mouse path.
  function click(x, y) {
    if (ended) return;
    if (onTitle() && !tunesReady) {
      titlePress = true;
      tellTunes();
    } else if (typeof Module._rix4_click === 'function') {
      Module._rix4_click(1, x, y);
    }
  }
  // A click in the middle of the area.
  function press(a) {
    if (a) click(Math.floor((a.x1 + a.x2) / 2), Math.floor((a.y1 + a.y2) / 2));
  }

  function areaButton(a, label, hint, keys) {
    const b = document.createElement('button');
    b.type = 'button';
    b.dataset.action = a.action;
    if (a.number) b.dataset.number = String(a.number);
    b.append(label);
    if (hint) {
      const k = document.createElement('kbd');
      k.setAttribute('aria-hidden', 'true');
      k.textContent = hint;
      b.append(' ', k);
    }
    if (keys) b.setAttribute('aria-keyshortcuts', keys);
    b.addEventListener('click', () => press(a));
    return b;
  }

  // The areas of the frame's bar that act on this screen, as buttons, in the
  // bar's order from left to right.
  function showActions(r) {
    const bar = r.areas.filter((a) => kActions[a.action]).sort((a, b) => a.x1 - b.x1);
    actions.replaceChildren(...bar.map((a) => {
      const { hint, keys } = kActions[a.action];
      return areaButton(a, words.actions[a.action], hint, keys);
    }));
  }

  function paragraph(className, content) {
    const p = document.createElement('p');
    if (className) p.className = className;
    p.append(...content);
    return p;
  }

  const kBoxDrawing = /[\u2500-\u259f]/;
  const colourClass = (c) => (c === 7 || c === 10 || c === 14 ? `c${c}` : '');

  // A page's lines as text a phone can show: the justified lines of a
  // paragraph flow into one another (a full line is 77 characters), a
  // shorter line ends its line, tables and pictures made of box-drawing
  // characters keep their columns, bylines stand to the right.
  function pageText(lines) {
    const sorted = [...lines].sort((a, b) => a.y - b.y);
    const blocks = [];
    let run = [];
    let lastY = -100;
    for (const l of sorted) {
      const byline = l.font !== 0;
      // Rows are 13 pixels apart (12 between rows 9 and 10); more is an empty row.
      if (run.length && (l.y - lastY > 14 || byline || run[0].font !== 0)) {
        blocks.push(run);
        run = [];
      }
      run.push(l);
      lastY = l.y;
    }
    if (run.length) blocks.push(run);

    return blocks.map((run) => {
      if (run[0].font !== 0) return paragraph('byline', [run.map((l) => l.text.trim()).join(' ')]);
      if (run.some((l) => kBoxDrawing.test(l.text))) {
        const pre = document.createElement('pre');
        pre.tabIndex = 0;  // it may scroll sideways on a narrow screen
        pre.textContent = run.map((l) => l.text.trimEnd()).join('\n');
        return pre;
      }
      const content = [];
      run.forEach((l, i) => {
        const words = l.text.trim().replace(/ {2,}/g, ' ');
        const span = document.createElement('span');
        span.textContent = words;
        const cls = colourClass(l.color);
        if (cls) span.className = cls;
        content.push(span);
        if (i < run.length - 1) content.push(l.text.trimEnd().length >= 77 ? ' ' : document.createElement('br'));
      });
      const centred = run.length === 1 && /^ {8,}/.test(run[0].text);
      return paragraph(centred ? 'heading' : '', content);
    });
  }

  // The contents as a reader reads them: groups under their headings, each
  // entry a button that clicks it.
  function contentsText(r) {
    const out = [];
    let list = null;
    let group = null;
    for (const a of r.areas.filter((a) => a.action === 'entry')) {
      if (a.group !== group) {
        group = a.group;
        const h = document.createElement('h3');
        h.textContent = group;
        list = document.createElement('ul');
        out.push(h, list);
      }
      const label = document.createElement('span');
      label.textContent = a.label;
      const author = document.createElement('span');
      author.className = 'author';
      author.textContent = a.author;
      const b = areaButton(a, label);
      b.append(' ', author);
      const li = document.createElement('li');
      li.append(b);
      list.append(li);
    }
    return out;
  }

  function musicText(r) {
    const list = document.createElement('ul');
    for (const a of r.areas.filter((a) => a.action === 'choice')) {
      const li = document.createElement('li');
      li.append(areaButton(a, a.label.replace(/^(\d) : /, '$1: '), String(a.number), String(a.number)));
      list.append(li);
    }
    return [paragraph('', [words.musicText]), list];
  }

  function showView(r) {
    viewTitle.textContent = r.screen === 'title' ? words.titleView : r.title;
    let content;
    switch (r.screen) {
      case 'title':
        tellTunes();
        content = [paragraph('', [words.titleText]), progress];
        break;
      case 'contents': content = contentsText(r); break;
      case 'music': content = musicText(r); break;
      case 'article':
        content = [paragraph('page-of', [words.pageOf(r.page, r.pages)]), ...pageText(r.lines)];
        break;
      default: content = pageText(r.lines);
    }
    text.replaceChildren(...content);
    editions.replaceChildren(...editionLinks(r));
  }

  // Where focus was on a control that the new screen no longer has, it goes
  // to the same control of the new screen, or else to the screen's heading.
  function keepFocus(before) {
    if (!before || document.contains(before)) return;
    const same = before.dataset.action &&
      document.querySelector(`#reader [data-action="${before.dataset.action}"]` +
                             (before.dataset.number ? `[data-number="${before.dataset.number}"]` : ''));
    (same || viewTitle).focus({ preventScroll: true });
  }

  // The keys act on the new screen at once; the page around the picture
  // follows once the program has put the picture up and waits (a task of
  // its own, so that laying out the text never delays the picture).
  let shownScreen = null;
  function onScreen(r) {
    screen = r;
    if (r.screen === 'contents') rememberEntries(r);
    if (r.screen === 'title') queueMicrotask(releaseTitlePress);
    else if (walkOn(r)) return;  // a screen on the way to the address, not shown
    queueMicrotask(showScreen);
  }

  function showScreen() {
    const r = screen;
    if (r === shownScreen || ended) return;
    const before = shownScreen;
    shownScreen = r;
    const focused = document.activeElement;
    const newPage = !before || before.screen !== r.screen || before.entry !== r.entry || before.page !== r.page;
    const name = screenName(r);
    canvas.setAttribute('aria-label', name);
    announce(name);
    showView(r);
    showActions(r);
    followAddress(r);
    keepFocus(focused);
    showHighlight(document.activeElement);
    // The drawer folds away once the title is up.
    if (!before) setDrawer(false);
    // A new page starts at its top where the reader had scrolled past it.
    if (newPage && body.classList.contains('side')) $('reader').scrollTop = 0;
    else if (newPage && $('view').getBoundingClientRect().top < 0) $('view').scrollIntoView({ block: 'start' });
  }

  // ---- a link to every page --------------------------------------------------

  // The address names the screen shown: #25-12 for page 12 of entry 25,
  // #contents, #music, #notice. It follows the reader without adding to the
  // browser's history, so Back leaves the magazine. Opened with such an
  // address, the page shows the title as always, and once the reader has
  // ended its wait it clicks its way to that screen through the program's own
  // flow, as the keys do, showing only "…" on the way.
  function placeOf(hash) {
    const place = decodeURIComponent(hash.replace(/^#/, ''));
    const page = /^(\d{1,2})-(\d{1,2})$/.exec(place);
    if (page) return { screen: 'article', entry: Number(page[1]), page: Number(page[2]) };
    return ['contents', 'music', 'notice'].includes(place) ? { screen: place } : null;
  }
  const addressOf = (r) => (r.screen === 'article' ? `${r.entry}-${r.page}` : r.screen);

  let goal = placeOf(location.hash);
  let walkSteps = 0;
  let revealDue = false;
  const kMostSteps = 64;  // 27 pages and the way back are far fewer

  // The next click on the way from screen r to the goal, or null there.
  function stepTo(r) {
    const g = goal;
    if (r.screen === g.screen && (g.screen !== 'article' || r.entry === g.entry)) {
      if (g.screen !== 'article') return null;
      const page = Math.min(Math.max(g.page, 1), r.pages);
      return page > r.page ? area('next') : page < r.page ? area('previous') : null;
    }
    if (r.screen !== 'contents') return area('home');
    if (g.screen === 'article') return area('entry', g.entry) ?? null;  // no such entry: the contents
    return area({ music: 'music', notice: 'text-save' }[g.screen]) ?? null;
  }

  // Whether the page goes on towards the goal from screen r.
  function walkOn(r) {
    if (!goal) return false;
    const next = ++walkSteps <= kMostSteps ? stepTo(r) : null;
    if (!next) {
      goal = null;
      revealDue = body.classList.contains('walking');
      return false;
    }
    body.classList.add('walking');
    queueMicrotask(() => press(next));
    return true;
  }
  stage.dataset.walking = words.walking;
  function reveal() {
    revealDue = false;
    body.classList.remove('walking');
  }

  function goTo(hash) {
    goal = placeOf(hash);
    walkSteps = 0;
    if (goal && screen && screen.screen !== 'title' && !ended && !walkOn(screen)) reveal();
  }
  window.addEventListener('hashchange', () => goTo(location.hash));

  function followAddress(r) {
    if (r.screen === 'title') return;
    const hash = `#${addressOf(r)}`;
    if (location.hash !== hash) history.replaceState(history.state, '', hash);
    linkOtherLanguage();
    document.title = words.documentTitle(r);
  }

  // The labels of the contents, for the link to the next article.
  const entryLabels = new Map();
  function rememberEntries(r) {
    for (const a of r.areas) if (a.action === 'entry') entryLabels.set(a.number, a.label);
  }

  // The same page in the archive beside the live edition, in the page's
  // language, and on an article's last page the next article.
  const two = (n) => String(n).padStart(2, '0');
  // The English text of each stands under the Hungarian, at #en.
  function archiveAddress(r) {
    const english = language === 'en' ? '#en' : '';
    switch (r?.screen) {
      case 'article': return `../article-${two(r.entry)}-${two(r.page)}.html${english}`;
      case 'music': return '../index.html#zene';
      default: return `../index.html${english}`;
    }
  }
  function link(href, words, className) {
    const a = document.createElement('a');
    a.href = href;
    a.textContent = words;
    if (className) a.className = className;
    return a;
  }
  function editionLinks(r) {
    const links = [link(archiveAddress(r), r.screen === 'article' ? words.asText : words.archive, 'as-text')];
    const next = r.entry + 1;
    if (r.screen === 'article' && r.page === r.pages && entryLabels.has(next)) {
      const a = link(`#${next}-1`, words.nextArticle(entryLabels.get(next)), 'next-article');
      a.addEventListener('click', (e) => {
        if (e.button !== 0 || e.ctrlKey || e.metaKey || e.shiftKey || e.altKey) return;  // a new tab, say
        e.preventDefault();
        goTo(a.hash);
      });
      links.push(' · ', a);
    }
    return links;
  }

  // ---- the highlight on the picture ----------------------------------------

  // A focused button that clicks an area shows that area on the picture.
  function showHighlight(el) {
    const action = el?.dataset?.action;
    const a = action && area(action, Number(el.dataset.number ?? 0));
    if (!a || !el.matches(':focus-visible')) {
      highlight.classList.remove('shown');
      return;
    }
    const sx = picture.cssW / kFrameW;
    const sy = picture.cssH / kFrameH;
    Object.assign(highlight.style, {
      left: `${picture.left + a.x1 * sx}px`, top: `${picture.top + a.y1 * sy}px`,
      width: `${(a.x2 - a.x1) * sx}px`, height: `${(a.y2 - a.y1) * sy}px`,
    });
    highlight.classList.add('shown');
    if (action === 'entry') lastEntry = a.number;
  }
  document.addEventListener('focusin', (e) => showHighlight(e.target));
  document.addEventListener('focusout', () => setTimeout(() => showHighlight(document.activeElement)));

  // The arrows move the highlight among the entries: up and down through
  // them in order, left and right to the other column's nearest row.
  function moveAmongEntries(key) {
    const entries = [...text.querySelectorAll('button[data-action="entry"]')];
    if (!entries.length) return;
    const at = (n) => entries.findIndex((b) => Number(b.dataset.number) === n);
    let i = entries.indexOf(document.activeElement);
    if (i < 0) {
      // The first key shows the highlight where it was last, or at one end.
      i = at(lastEntry);
      if (i < 0) i = key === 'ArrowUp' || key === 'End' ? entries.length - 1 : 0;
    } else {
      const areaOf = (k) => area('entry', Number(entries[k].dataset.number));
      // The left column is where the first entry stands.
      const inRight = (a) => a.x1 > areaOf(0).x1;
      const here = areaOf(i);
      const right = inRight(here);
      if (key === 'ArrowDown') i = Math.min(i + 1, entries.length - 1);
      else if (key === 'ArrowUp') i = Math.max(i - 1, 0);
      else if (key === 'Home') i = 0;
      else if (key === 'End') i = entries.length - 1;
      else if ((key === 'ArrowRight') !== right) {
        let best = i;
        entries.forEach((b, k) => {
          const a = areaOf(k);
          if (inRight(a) === right) return;
          if (best === i || Math.abs(a.y1 - here.y1) < Math.abs(areaOf(best).y1 - here.y1)) best = k;
        });
        i = best;
      }
    }
    entries[i].focus({ preventScroll: !body.classList.contains('side') });
  }

  // ---- the keyboard as a pointer ---------------------------------------------

  function setHelp(shown) {
    help.hidden = !shown;
    helpButton.setAttribute('aria-expanded', String(shown));
  }
  helpButton.addEventListener('click', () => setHelp(help.hidden));

  const kPageKeys = {
    ArrowLeft: 'previous', PageUp: 'previous', ArrowRight: 'next', PageDown: 'next',
    Escape: 'home', Backspace: 'home',
  };
  const kContentsKeys = { m: 'music', s: 'text-save', d: 'exit' };

  // What a key does on the screen shown, or null for a key the map leaves to
  // the program.
  function keyAction(e) {
    if (ended) return null;
    if (e.key === '?') return () => setHelp(help.hidden);
    if (!screen || e.ctrlKey || e.metaKey || e.altKey) return null;
    const s = screen.screen;
    if (s === 'contents') {
      if (['ArrowDown', 'ArrowUp', 'ArrowLeft', 'ArrowRight', 'Home', 'End'].includes(e.key)) {
        return () => moveAmongEntries(e.key);
      }
      const name = kContentsKeys[e.key.toLowerCase()];
      return name ? () => press(area(name)) : null;
    }
    if (s === 'music' && /^[123]$/.test(e.key)) return () => press(area('choice', Number(e.key)));
    if (s !== 'title' && kPageKeys[e.key]) return () => press(area(kPageKeys[e.key]));
    return null;
  }

  const onControl = (el) => el instanceof Element && el !== canvas &&
    el.closest('button, a[href], input, select, textarea, [tabindex]') !== null;

  // Keys the map takes, and the keys of the page's own controls, are kept
  // from the program, which would otherwise cancel their defaults (focus
  // moving with Tab, a button pressed with Enter or Space). Everything else
  // reaches it as before, so any key still ends the title's wait. This runs
  // on the way up, after the browser's own document listeners (which let
  // the sound start), before the program's.
  const kept = new Set();
  function keep(e) {
    e.stopImmediatePropagation();
    kept.add(e.code);
  }
  window.addEventListener('keydown', (e) => {
    if (!ended && (e.key === 'F11' || (e.key === 'Enter' && e.altKey))) return;
    const act = keyAction(e);
    if (act) {
      e.preventDefault();
      keep(e);
      act();
      return;
    }
    if (e.key === 'Tab' || ((e.key === 'Enter' || e.key === ' ') && onControl(e.target))) keep(e);
  });
  for (const type of ['keyup', 'keypress']) {
    window.addEventListener(type, (e) => {
      if (!kept.has(e.code)) return;
      e.stopImmediatePropagation();
      if (type === 'keyup') kept.delete(e.code);
    });
  }

  // F11 and Alt+Enter ask the browser for full screen, before anything else
  // sees them; the picture follows.
  window.addEventListener('keydown', (e) => {
    if (!ended && (e.key === 'F11' || (e.key === 'Enter' && e.altKey))) {
      e.preventDefault();
      e.stopImmediatePropagation();
      if (!e.repeat) toggleFullscreen();
    }
  }, true);

  // ---- touch ------------------------------------------------------------------

  // A tap on the picture is a click where the finger was, made through the
  // page's own path: SDL leaves touches to the page (see sdl_machine.cpp), and
  // the mouse events a browser may make of a tap come late, or, driven by
  // some test tools, not at all. A swipe across the picture turns the page as
  // its arrows do: to the left for the next page, to the right for the
  // previous one. A pinch zooms, and while zoomed a swipe pans instead.
  const kTapSlop = 10;  // CSS pixels a tap may wander
  let touch = null;
  stage.addEventListener('touchstart', (e) => {
    const t = e.touches[0];
    touch = e.touches.length === 1 ? { x: t.clientX, y: t.clientY, t: e.timeStamp, moved: false } : null;
  }, { passive: true });
  stage.addEventListener('touchmove', (e) => {
    if (!touch) return;
    const t = e.touches[0];
    if (e.touches.length > 1) touch = null;
    else if (Math.hypot(t.clientX - touch.x, t.clientY - touch.y) > kTapSlop) touch.moved = true;
  }, { passive: true });
  stage.addEventListener('touchend', (e) => {
    const start = touch;
    touch = null;
    if (!start || e.touches.length) return;
    const end = e.changedTouches[0];
    const dx = end.clientX - start.x;
    const dy = end.clientY - start.y;
    if (!start.moved && Math.hypot(dx, dy) <= kTapSlop && e.timeStamp - start.t < 600) {
      e.preventDefault();  // no mouse events of the browser's after it
      tapAt(end.clientX, end.clientY);
    } else if (!body.classList.contains('zoomed') && Math.abs(dx) >= 40 && Math.abs(dx) > 2 * Math.abs(dy) &&
               e.timeStamp - start.t < 1000) {
      press(area(dx < 0 ? 'next' : 'previous'));
    }
  });
  function tapAt(clientX, clientY) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor((clientX - r.left) * kFrameW / r.width);
    const y = Math.floor((clientY - r.top) * kFrameH / r.height);
    if (x >= 0 && y >= 0 && x < kFrameW && y < kFrameH) click(x, y);
  }
  const zoomed = () => body.classList.toggle('zoomed', (window.visualViewport?.scale ?? 1) > 1.01);
  window.visualViewport?.addEventListener('resize', zoomed);

  // ---- the end, and the start -------------------------------------------------

  function end(code) {
    if (ended) return;
    ended = true;
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    body.dataset.exitCode = String(code);
    body.classList.add('ended');
    setHelp(false);
    highlight.classList.remove('shown');
    viewTitle.textContent = words.end;
    text.replaceChildren(paragraph('', [code === 'failed' ? words.notStarted : words.ended]));
    editions.replaceChildren(link(archiveAddress(null), words.archive));
    actions.replaceChildren();
    canvas.setAttribute('aria-label', words.ended.replace(/\.$/, ''));
    announce(words.ended);
    restart.focus();
  }
  // A failure to load is said once, in the console and on the page.
  function failed(message) {
    if (ended) return;
    line(message, true);
    end('failed');
  }
  restart.addEventListener('click', () => location.reload());

  // The options, read from the address: ?PULVO=-s5 and ?args=x+-s4+-m22050.
  // As on the command line, the first argument is never read by the program.
  const args = query.getAll('args').join(' ').split(' ').filter((a) => a !== '');
  const pulvo = query.get('PULVO');

  // ---- loading: the program first, the tunes after it ------------------------

  // The sizes the build wrote into the page, for the line of progress.
  const kB = (bytes) => Math.round(bytes / 1000);
  // Each language has a program of its own, alike but for the articles'
  // words: rix4.js and rix4.wasm, rix4-en.js and rix4-en.wasm.
  const programName = language === 'en' ? 'rix4-en' : 'rix4';
  const sizeOf = (name) => Number(progress.dataset[language === 'en' ? `${name}En` : name]) || 0;
  const scriptBytes = sizeOf('scriptBytes');
  const programBytes = scriptBytes + sizeOf('wasmBytes');
  const tuneBytes = Number(progress.dataset.tuneBytes) || 0;
  const showProgress = (words) => { progress.textContent = words; };
  let programGot = 0;

  // A page opened from the disk, in a browser that fetches nothing for it:
  // the command that serves the folder, with the folder's own path.
  function fromDisk() {
    let folder = decodeURIComponent(location.pathname).replace(/\/live\/[^/]*$/, '');
    const windows = /^\/[A-Za-z]:/.test(folder);
    if (windows) folder = folder.slice(1).replace(/\//g, '\\');
    const command = windows ? `py -m http.server --directory "${folder}" 8000`
      : `python3 -m http.server --directory '${folder.replace(/'/g, "'\\''")}' 8000`;
    return words.fromDisk(command, `http://127.0.0.1:8000/live/index.html${location.search}${location.hash}`);
  }

  // Tells the size of each chunk of a response as it arrives, from a copy of
  // it; the response itself goes on to whoever reads it.
  function counted(response, onBytes) {
    const reader = response.clone().body.getReader();
    const next = () => reader.read().then(({ done, value }) => {
      if (done) return undefined;
      onBytes(value.byteLength);
      return next();
    });
    next().catch(() => {});  // the reader of the response itself hears of it
    return response;
  }

  // The program's code, compiled while it arrives where the server calls it
  // WebAssembly, else once it is in.
  let programFetched;
  const programArrived = new Promise((resolve) => { programFetched = resolve; });
  let wasmAsked = null;
  function instantiateWasm(imports, receive) {
    (wasmAsked ?? fetch(`${programName}.wasm`)).then((response) => {
      if (!response.ok) throw Object.assign(new Error(response.statusText), { missing: true });
      counted(response, (n) => {
        programGot += n;
        showProgress(words.loadingProgram(kB(programGot), kB(programBytes)));
      });
      const streams = /^application\/wasm\b/i.test(response.headers.get('Content-Type') ?? '');
      const compiled = streams ? WebAssembly.instantiateStreaming(response, imports)
        : response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
      return compiled.then((result) => {
        programFetched();
        return result;
      });
    }).then((result) => {
      showProgress(words.startingProgram);
      receive(result.instance);
    }, (error) => {
      programFetched();
      if (error.missing) failed(words.missingWasm);
      else if (error instanceof TypeError && location.protocol === 'file:') failed(fromDisk());
      else if (error instanceof TypeError) failed(words.noNetwork);
      else failed(words.brokenWasm);
    });
    return {};
  }

  // The tunes lie in the archive's music folder; they are fetched once the
  // program is in, and placed in its current directory. One that is missing
  // is simply not there, as on a disk.
  let tunesGot = 0;
  let tunesReady = false;
  // A line that breaks off is tried once more.
  const tuneGot = {};
  const fetchTune = (name, tries = 2) => fetch(`../music/${name}`)
    .then((r) => {
      if (!r.ok) return null;
      tuneGot[name] = 0;
      return counted(r, (n) => {
        tuneGot[name] += n;
        tunesGot = Object.values(tuneGot).reduce((a, b) => a + b, 0);
        tellTunes();
      }).arrayBuffer();
    })
    .catch(() => (tries > 1 ? fetchTune(name, tries - 1) : null));
  const tunes = programArrived.then(() => Promise.all(['rix4_1.s3m', 'rix4_2.s3m'].map((name) =>
    fetchTune(name).then((data) => ({ name, data })))));

  function tellTunes() {
    if (tunesReady) progress.textContent = '';
    else if (titlePress) showProgress(words.waitingForTunes(kB(tunesGot), kB(tuneBytes)));
    else showProgress(words.loadingTunes(kB(tunesGot), kB(tuneBytes)));
  }

  // The press that ends the title starts the music, and the program reads
  // the first tune at once: while the tunes are on their way, that press
  // waits for them here, and reaches the program as a click once they are in.
  let titlePress = false;
  const onTitle = () => !ended && (!screen || screen.screen === 'title');
  function releaseTitlePress() {
    if (!titlePress || !tunesReady || !screen || typeof Module._rix4_click !== 'function') return;
    titlePress = false;
    Module._rix4_click(1, kFrameW >> 1, kFrameH >> 1);
  }
  function holdTitlePress(e) {
    if (tunesReady || !onTitle()) return;
    e.stopImmediatePropagation();
    if (e.type === 'keydown') {
      e.preventDefault();  // as the program does with its keys (a space would scroll)
      kept.add(e.code);
    }
    if (!titlePress) {
      titlePress = true;
      tellTunes();
    }
  }
  const kNotAPress = new Set(['Tab', '?', 'F11', 'Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock']);
  window.addEventListener('keydown', (e) => {
    if (!kNotAPress.has(e.key) && !(e.key === 'Enter' && e.altKey)) holdTitlePress(e);
  }, true);
  window.addEventListener('mousedown', (e) => {
    if (e.target === canvas && (e.button === 0 || e.button === 2)) holdTitlePress(e);
  }, true);

  const Module = window.Module = {
    canvas,
    arguments: args,
    instantiateWasm,
    print: (text) => line(text),
    printErr: (text) => console.warn(text),
    preRun: [() => {
      if (pulvo !== null) Module.ENV.PULVO = pulvo;
      if (language === 'en') Module.ENV.RIX4_LANG = 'en';
      tunes.then((files) => {
        for (const { name, data } of files) {
          if (data) Module.FS.writeFile('/' + name, new Uint8Array(data));
        }
        tunesReady = true;
        tellTunes();
        releaseTitlePress();
        keepForOffline();
      });
    }],
    rix4Screen: onScreen,
    rix4Shown: () => {
      pictureShown = true;
      poster.hidden = true;
      drawSmooth();
      if (revealDue) reveal();
    },
    onExit: (code) => end(code),
    onAbort: () => failed(words.brokenWasm),
  };

  // After the first visit the whole folder is kept by the browser, so that
  // the issue opens without a network (sw.js, at the folder's top).
  function keepForOffline() {
    if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
      navigator.serviceWorker.register('../sw.js').catch(() => {});
    }
  }

  showPageWords();

  // The program, once the title's picture is up: on a slow line the few
  // kilobytes of the page and the picture come first, then all the line
  // has goes to the program, rix4.wasm beside rix4.js (which would ask for
  // it only once it has run).
  function loadProgram() {
    const script = document.createElement('script');
    wasmAsked = fetch(`${programName}.wasm`);
    wasmAsked.catch(() => {});  // told when the program takes it
    script.src = `${programName}.js`;
    script.onerror = () => failed(words.missingJs);
    script.onload = () => {
      programGot += scriptBytes;
      window.createRix4(Module).catch(() => {});  // a failure has been told already
    };
    body.appendChild(script);
  }
  // The browser says when the picture is on the screen (its largest paint
  // so far); where it does not, or the picture does not come, the program
  // goes ahead after the picture's frame, or a moment after it.
  function whenPosterShown(then) {
    let done = false;
    const go = () => {
      if (!done) setTimeout(then);
      done = true;
    };
    const told = PerformanceObserver.supportedEntryTypes?.includes('largest-contentful-paint');
    if (told) {
      const paints = new PerformanceObserver((list) => {
        if (!list.getEntries().some((e) => e.element === poster)) return;
        paints.disconnect();
        go();
      });
      paints.observe({ type: 'largest-contentful-paint', buffered: true });
    }
    poster.decode().catch(() => {}).then(() => requestAnimationFrame(() => setTimeout(go, told ? 250 : 0)));
  }
  whenPosterShown(loadProgram);
  // The picture's box at once, so that the text comes in beside or under it
  // where it will stay; again before the next frame, with the page settled.
  fit();
  requestAnimationFrame(() => {
    fit();
    // The keys go to the picture from the start, unless the page is a frame
    // in another, whose focus is not ours to take.
    if (window.top === window) canvas.focus({ preventScroll: true });
  });
})();
