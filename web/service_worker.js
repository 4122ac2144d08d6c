// The site's service worker (sw.js, written by make_site.py): it keeps the
// files of one build in a cache of their own, so that the game starts and
// plays with no network, and installs as an app.
//
// - Installing, it stores the build's files: those named by their content
//   from the browser's HTTP cache, where the page's first visit has just
//   put them (a name by content never holds other bytes, so any stored copy
//   is right), and the page asked again, a 304 when it is the same. A
//   first visit thus downloads nothing twice.
// - Activating, it deletes the caches of other builds, and only those: the
//   results and settings live in IndexedDB, which it never touches.
// - The page itself comes from the network when there is one, so that a new
//   build is seen at once, and from the cache when there is none; every
//   other file comes from the cache, the network only for what it lacks,
//   which the cache then keeps (a language's files, fetched in it alone).
//
// VERSION is the page's own, which names every other file by its content:
// a new build is a new worker and a new cache.
var VERSION = '@VERSION@';
var FILES = @FILES@;
var PAGE = './';
var PREFIX = 'quandrel-';
var CACHE = PREFIX + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(FILES.map(function (name) {
      var request = new Request(name, { cache: name === PAGE ? 'no-cache' : 'force-cache' });
      return fetch(request).then(function (response) {
        if (!response.ok)
          throw new Error(name + ': ' + response.status);
        return cache.put(name, response);
      });
    }));
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf(PREFIX) === 0 && name !== CACHE;
    }).map(function (name) {
      return caches.delete(name);
    }));
  }).then(function () {
    return self.clients.claim();
  }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin)
    return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(function () {
      return caches.open(CACHE).then(function (cache) { return cache.match(PAGE); }).then(function (page) {
        return page || Response.error();
      });
    }));
    return;
  }
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request, { ignoreSearch: true, ignoreVary: true }).then(function (kept) {
      return kept || fetch(request).then(function (response) {
        // What a page fetches later (a language's catalogue, fonts and
        // texts) is kept too once fetched, for this build.
        if (response.ok && response.type === 'basic' && request.url !== self.location.href)
          cache.put(request, response.clone());
        return response;
      });
    });
  }));
});
