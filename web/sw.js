// Keeps the page's files for play without a network. Each build has its own
// cache and knows the SHA-256 of every file it keeps: the cache is filled
// only with exactly those files, so it never holds two builds' files, and the
// worker of a new build takes over only once no page of the old one is open.
// Written into the build with its id and digests.
'use strict';
const BUILD = '@REVOVI_BUILD_ID@';
const FILES = @REVOVI_SW_FILES@;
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
    if (hex(await crypto.subtle.digest('SHA-256', body)) === FILES[name]) return response;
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

// The page's own files from this build's cache, whatever the query (?seed=).
self.addEventListener('fetch', (e) => {
  const req = e.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  e.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(req, { ignoreSearch: true }))
    .then((hit) => hit || fetch(req)));
});
