// The service worker: the game plays offline once it has loaded. Installing a build fills a cache of
// its own with every file of that build, each checked against the size and hash it was published
// with (a file the page or an earlier build already holds is taken from there, not downloaded
// again); only a whole, checked cache takes over, and then every other build's cache is dropped.
// The page is served from the cache first, so it starts at once and without a network; the
// browser fetches this worker anew on each visit, and a changed one is the next build.
// web/publish.mjs fills in the build.
const BUILD = /*@BUILD@*/null;
const PREFIX = 'balance-runner-';
const CACHE = PREFIX + BUILD.id;

const scope = new URL(self.registration.scope);
const urlOf = (name) => new URL(name, scope).href;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

async function checked(name, response) {
  const file = BUILD.files[name];
  if (!response || !response.ok) return null;
  const bytes = await response.arrayBuffer();
  if (bytes.byteLength !== file.size || hex(await crypto.subtle.digest('SHA-256', bytes)) !== file.sha256) return null;
  return new Response(bytes, { headers: { 'Content-Type': file.type, 'Content-Length': String(file.size) } });
}

// The file as this build has it: from any of the game's caches that holds the same bytes, else the network.
async function fetchChecked(name) {
  for (const key of await caches.keys()) {
    if (!key.startsWith(PREFIX)) continue;
    const found = await checked(name, await (await caches.open(key)).match(urlOf(name)));
    if (found) return found;
  }
  const fetched = await checked(name, await fetch(`${urlOf(name)}?build=${BUILD.id}`, { cache: 'no-store' }));
  if (!fetched) throw new Error(`${name} on the server is not the file of build ${BUILD.id}`);
  return fetched;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const name of Object.keys(BUILD.files)) await cache.put(urlOf(name), await fetchChecked(name));
    // The page holds its build whole in memory once started, so the new build can take over at once;
    // a page of the old one that asks for another file is refused and offers its retry.
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) if (key.startsWith(PREFIX) && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (request.mode === 'navigate' && (name === '' || name === 'index.html')) name = 'runner.html';
  if (!(name in BUILD.files)) return;
  const wanted = url.searchParams.get('build');
  if (wanted && wanted !== BUILD.id) {
    event.respondWith(new Response(`build ${wanted} was replaced by build ${BUILD.id}`, { status: 410, statusText: 'Gone' }));
    return;
  }
  event.respondWith((async () => {
    const cached = await (await caches.open(CACHE)).match(urlOf(name));
    return cached || fetch(request);
  })());
});

// Which build this worker serves, for the page to show.
self.addEventListener('message', (event) => {
  if (event.data === 'build' && event.source) event.source.postMessage({ build: BUILD.id });
});
