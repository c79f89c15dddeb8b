// The page's service worker: keeps one build of the page in a cache named
// by that build's content, so the page starts without a network after its
// first visit. A new build (scripts/web writes its hash and files below)
// makes this file differ, so the browser installs it by itself; it fetches
// the whole new build in one go before it takes over and drops the old one.
// A page keeps to the build it was loaded from until it is loaded again, so
// no page ever mixes the files of two builds.
'use strict';
const BUILD = '@HAYBOP_BUILD@';
const FILES = [@HAYBOP_FILES@];
const CACHE = `haybop-${BUILD}`;

self.addEventListener('install', (event) => {
  // addAll keeps nothing unless every file came: never half a build.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('haybop-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The cache each page was loaded from, by its client: its later requests
// come from the same build even if a newer one has taken over meanwhile.
const loadedFrom = new Map();

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  let name = CACHE;
  if (request.mode === 'navigate') {
    if (event.resultingClientId) loadedFrom.set(event.resultingClientId, CACHE);
  } else if (loadedFrom.has(event.clientId)) {
    name = loadedFrom.get(event.clientId);
  }
  event.respondWith(caches.open(name)
    .then((cache) => cache.match(request, { ignoreSearch: request.mode === 'navigate' }))
    .then((found) => found || fetch(request)));
});
