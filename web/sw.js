// The offline cache. The game's .js, .wasm and .data only work as the set they were built
// as, so they are cached together under one build version, stamped here (with the list of
// files) when the page is put beside a build. A new build is a new worker: it downloads
// the whole new set before it takes over (an unfinished download leaves the old set in
// place), and it takes over only once no open page uses the old set, so a page never gets
// a .wasm of another build. The page registers the worker once the game has loaded, so
// the install finds the files in the browser's HTTP cache: each is asked for again only
// to check it is still current (a 304), not downloaded a second time.
'use strict';

const BUILD = '__BUILD__';
const CACHE = 'errand-city-' + BUILD;
// Every file of the page and the game, listed when the version is stamped.
const FILES = ['__FILES__'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) =>
    Promise.all(names.filter((n) => n.startsWith('errand-city-') && n !== CACHE).map((n) => caches.delete(n)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // Page parameters do not change the files: index.html?level=3 is index.html.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
