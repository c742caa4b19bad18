// The service worker of the RIX #4 folder, at its top: after the first visit
// the browser keeps every file of the folder, so that the issue opens with
// no network, the live edition and the archive alike, from the next visit
// on. The build writes the list of the files and a version made from their
// contents; a new build is a new version, whose cache replaces the old one.
'use strict';
const kVersion = "@VERSION@";
const kFiles = ["@FILES@"];

// Caches are shared by everything on the same host; this folder's name its
// place, so that copies of the issue under other paths keep to their own.
const kScope = self.registration.scope;
const kPrefix = `rix4 ${kScope} `;
const kCache = kPrefix + kVersion;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache)
    .then((cache) => cache.addAll(kFiles.map((name) => new Request(name, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith(kPrefix) && n !== kCache).map((n) => caches.delete(n)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(kScope)) return;
  event.respondWith(fromCache(request));
});

// A page keeps its options and place in the address (?args=x+-s5#25-12); a
// folder's address stands for its index.html. What the cache lacks (the
// zip) comes from the network.
async function fromCache(request) {
  const cache = await caches.open(kCache);
  const navigation = request.mode === 'navigate';
  let hit = await cache.match(request, { ignoreSearch: navigation });
  if (!hit && navigation && new URL(request.url).pathname.endsWith('/')) {
    const index = new URL('index.html', request.url);
    hit = await cache.match(index.href);
  }
  if (!hit) return fetch(request);
  const range = request.headers.get('range');
  return range ? part(hit, range) : hit;
}

// A player asks for a tune in parts ("bytes=0-"); the cache holds it whole.
async function part(response, range) {
  const data = await response.blob();
  const m = /^bytes=(\d*)-(\d*)$/.exec(range);
  const size = data.size;
  let start = m && m[1] !== '' ? Number(m[1]) : NaN;
  let end = m && m[2] !== '' ? Number(m[2]) : size - 1;
  if (m && m[1] === '' && m[2] !== '') {
    start = Math.max(0, size - Number(m[2]));
    end = size - 1;
  }
  if (!(start >= 0 && start < size && end >= start)) {
    return new Response(null, { status: 416, headers: { 'Content-Range': `bytes */${size}` } });
  }
  end = Math.min(end, size - 1);
  return new Response(data.slice(start, end + 1), {
    status: 206,
    headers: {
      'Content-Type': response.headers.get('Content-Type') ?? 'application/octet-stream',
      'Content-Range': `bytes ${start}-${end}/${size}`,
      'Content-Length': String(end - start + 1),
    },
  });
}
