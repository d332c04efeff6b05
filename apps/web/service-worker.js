// The page's service worker: it keeps one build of the game in a cache of its own, so that the
// game starts again without a network, and it swaps that build whole for the next one.
//
// The web build writes sw.js from this file, with `kBuild` in front: the build's version and
// the SHA-256 of every file the page loads. A rebuilt file changes the version, so the browser
// sees a new worker; the new worker fills a new cache, takes over, and deletes the old caches.
/* global kBuild */

const kPrefix = 'crowd-';
const kCache = kPrefix + kBuild.version;
const scopeUrl = new URL(self.registration.scope);
const urlOf = (name) => new URL(name, scopeUrl).href;

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// Every file of this build, checked against the hashes it was built with: a server that has a
// newer build already (or a half-written file) makes this install fail, and the browser tries
// again with the worker that comes with that build, instead of caching a mix of two builds.
async function fillCache() {
  const cache = await caches.open(kCache);
  await Promise.all(
    Object.entries(kBuild.files).map(async ([name, hash]) => {
      // Revalidated against the server: cheap (304) right after the first load, never stale.
      const response = await fetch(urlOf(name), { cache: 'no-cache' });
      if (!response.ok) throw new Error(`${name}: the server answered ${response.status}`);
      const got = await sha256(await response.clone().arrayBuffer());
      if (got !== hash) throw new Error(`${name} is not the file of build ${kBuild.version}`);
      await cache.put(urlOf(name), response);
    }),
  );
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    fillCache().then(
      // The page loads everything at start-up and nothing later, so a running game never mixes
      // two builds: the new one may take over at once and serves the next start.
      () => self.skipWaiting(),
      async (error) => {
        await caches.delete(kCache);
        throw error;
      },
    ),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name.startsWith(kPrefix) && name !== kCache) await caches.delete(name);
      }
      await self.clients.claim();
    })(),
  );
});

// The name of a file of this build that a request asks for; null for anything else.
function buildFileOf(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  if (url.origin !== scopeUrl.origin || !url.pathname.startsWith(scopeUrl.pathname)) return null;
  // The page itself, whatever its query (?content=showcase) or path within the scope.
  if (request.mode === 'navigate') return 'index.html';
  const name = url.pathname.slice(scopeUrl.pathname.length) || 'index.html';
  return Object.hasOwn(kBuild.files, name) ? name : null;
}

self.addEventListener('fetch', (event) => {
  const name = buildFileOf(event.request);
  if (!name) return;
  event.respondWith(
    caches.match(urlOf(name), { cacheName: kCache, ignoreVary: true }).then((hit) => hit ?? fetch(event.request)),
  );
});
