// Keeps the page's files for play without a network. Each build has its own
// cache and knows the SHA-256 of every file it keeps: the cache is filled
// only with exactly those files, so it never holds two builds' files, what it
// serves is checked against them, and the worker of a new build takes over
// only once no page of the old one is open.
// Written into the build with its id and digests.
'use strict';
const BUILD = '@REVOVI_BUILD_ID@';
const FILES = @REVOVI_SW_FILES@;
// What a language besides Finnish needs: kept once the page has fetched it,
// so a visitor in Finnish never downloads it.
const LATER = @REVOVI_SW_LATER@;
const DIGESTS = { ...FILES, ...LATER };
const CACHE = 'revovi-' + BUILD;

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');

// A file of this build: the browser's HTTP cache may have it already (no
// second download); if what comes is another build's, once more from the
// server itself.
async function fetchKept(name) {
  for (const cache of ['default', 'reload']) {
    const response = await fetch(name, { cache });
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    const body = await response.clone().arrayBuffer();
    if (hex(await crypto.subtle.digest('SHA-256', body)) === DIGESTS[name]) return response;
  }
  throw new Error(`${name} is not this build's`);
}

self.addEventListener('install', (e) => {
  e.waitUntil((async () => {
    const names = Object.keys(FILES);
    const responses = await Promise.all(names.map(fetchKept));
    const cache = await caches.open(CACHE);
    await Promise.all(names.map((name, i) => cache.put(name, responses[i])));
    await cache.put('./', (await cache.match('index.html')).clone());
  })().catch(async (err) => {
    await caches.delete(CACHE);
    throw err;
  }));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys().then((keys) => Promise.all(
    keys.filter((k) => k.startsWith('revovi-') && k !== CACHE).map((k) => caches.delete(k)))));
});

// The name of a kept file in FILES for a request of the page ('./' is
// index.html), or null.
function keptName(url) {
  const scope = new URL(self.registration.scope);
  const { origin, pathname } = new URL(url);
  if (origin !== scope.origin || !pathname.startsWith(scope.pathname)) return null;
  const name = pathname.slice(scope.pathname.length) || 'index.html';
  return Object.prototype.hasOwnProperty.call(DIGESTS, name) ? name : null;
}

// A kept file as the cache has it, once its digest is checked (each time: a
// page's files are well under a megabyte, hashed in milliseconds): a copy that
// does not match (the disk damaged it, or a cache cut short) is this build's
// file once more from the network, put back; without a network the copy is
// dropped and the request fails as any missing file does, so the page says
// so rather than run a damaged program.
async function serveKept(cache, req, name, hit) {
  if (hex(await crypto.subtle.digest('SHA-256', await hit.clone().arrayBuffer())) === DIGESTS[name]) return hit;
  const keys = name === 'index.html' ? [name, './'] : [name];
  await Promise.all(keys.map((k) => cache.delete(k)));
  const fresh = await fetchKept(name);
  await Promise.all(keys.map((k) => cache.put(k, fresh.clone())));
  return fresh;
}

// A file of LATER into the cache: from the page's message {keep: [names]}
// (a first visit fetches them before this worker controls it) or its request.
async function keep(cache, name) {
  const fresh = await fetchKept(name);
  await cache.put(name, fresh.clone());
  return fresh;
}
self.addEventListener('message', (e) => {
  const names = (e.data && e.data.keep) || [];
  e.waitUntil(caches.open(CACHE).then((cache) => Promise.all(names.filter((n) => LATER[n]).map(async (n) => {
    if (!(await cache.match(n))) await keep(cache, n);
  }))));
});

// The page's own files from this build's cache, whatever the query (?seed=).
self.addEventListener('fetch', (e) => {
  const req = e.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  e.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(req, { ignoreSearch: true });
    const name = keptName(req.url);
    if (!hit && name && LATER[name]) return keep(cache, name);
    if (!hit) return fetch(req);
    return name ? serveKept(cache, req, name, hit) : hit;
  })());
});
