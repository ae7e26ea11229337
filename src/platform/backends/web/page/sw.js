// The page's service worker: it keeps one build of the page and all of its packs, so the
// game starts and plays with the network off. The build writes the version (a hash of
// every file it lists) and the list of files. Plan:
// - install: every listed file goes into this version's cache (without downloading again
//   what the browser already holds), then this worker takes over at once (a running page
//   has everything it needs in memory by then, and packs are named by their content, so
//   an old page never unpacks a new build's pack);
// - activate: the caches of other versions are removed, and open pages are taken over;
// - fetch: an opened page (whatever its address's query) is the cached page; any other
//   listed file comes from the cache; everything else, and anything missing, from the
//   network.
const VERSION = "@VERSION@";
const FILES = "@FILES@";
const PREFIX = "tinybakery-";
const CACHE = PREFIX + VERSION;

// What the page has just fetched need not come down again: a pack, named by its content,
// may come from the browser's HTTP cache as it is; any other file is checked with the
// server first (a 304 when it has not changed), so one version never keeps another's.
const request = (file) =>
  new Request(file, { cache: file.startsWith("packs/") ? "force-cache" : "no-cache" });

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map(request)))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith(PREFIX) && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request.mode === "navigate" ? "./" : request))
    .then((kept) => kept || fetch(request)));
});
