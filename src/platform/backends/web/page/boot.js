// The page's loader, written into index.html and run before anything else. Plan:
// 1. window.tbPage holds what the page's tests read (filled in here and by page.js).
// 2. Held upright on a touch screen, the turn picture covers the page and the game, once it
//    runs, is held as in a hidden tab (Module.tbHoldUpright).
// 3. The engine (index.js, index.wasm) and the page's own content (index.data) are fetched
//    at once, each with its own tries: again after 0.5, 1, 2, 4 and 8 s. When one has run
//    out of tries, or fails while the browser says it is offline, the "no connection"
//    picture shows with its retry button (the browser coming back online presses it too);
//    whatever had come is kept.
// 4. With all three here, the module starts on what came (wasmBinary,
//    getPreloadedPackage), so nothing is fetched twice.
// 5. Once every pack is in (page.js says so), the service worker is registered; it keeps
//    the page and every pack, so the game starts and plays with the network off. A page
//    it serves asks it to look for a new build.
(function() {
  "use strict";
  var tbPage = (window.tbPage = {
    firstFrameMs: -1, bytesBeforeFirstPicture: -1, packs: [], packTimes: {}, packFailures: 0,
    allPacksIn: false, ended: false, failed: false, savedAtStart: null, savedWrites: 0,
    upright: false, noConnection: false, tries: {}, worker: "none",
  });
  var byId = function(id) { return document.getElementById(id); };

  // 2. Upright on a touch screen.
  var upright = window.matchMedia("(orientation: portrait) and (pointer: coarse)");
  function turn() {
    tbPage.upright = upright.matches;
    byId("turn").hidden = !upright.matches;
    if (window.Module && Module.tbHoldUpright) Module.tbHoldUpright(upright.matches);
  }
  upright.addEventListener("change", turn);
  turn();

  // 3. The three files, each with its own tries.
  var delays = [500, 1000, 2000, 4000, 8000];
  var files = {
    js: {url: "index.js", as: "text"},
    wasm: {url: "index.wasm", as: "arrayBuffer"},
    data: {url: "index.data", as: "arrayBuffer"},
  };
  function noConnection(shown) {
    tbPage.noConnection = shown;
    byId("offline").hidden = !shown;
    byId("waiting").hidden = shown;
  }
  function attempt(file) {
    file.tries++;
    tbPage.tries[file.url] = file.tries;
    fetch(file.url)
      .then(function(response) {
        if (!response.ok) throw new Error("HTTP " + response.status);
        return response[file.as]();
      })
      .then(function(body) {
        file.body = body;
        start();
      })
      .catch(function(error) {
        console.warn("warning: web: " + file.url + " did not come (" + error.message + ")");
        if (file.tries > delays.length || navigator.onLine === false) {
          file.stalled = true;
          noConnection(true);
        } else {
          setTimeout(function() { attempt(file); }, delays[file.tries - 1]);
        }
      });
  }
  function retry() {
    noConnection(false);
    Object.keys(files).forEach(function(key) {
      var file = files[key];
      if (!file.stalled) return;
      file.stalled = false;
      file.tries = 0;
      attempt(file);
    });
  }
  byId("retry").addEventListener("click", retry);
  window.addEventListener("online", function() { if (tbPage.noConnection) retry(); });
  Object.keys(files).forEach(function(key) {
    files[key].tries = 0;
    attempt(files[key]);
  });

  // 4. The module, on what came.
  var started = false;
  function start() {
    if (started || !files.js.body || !files.wasm.body || !files.data.body) return;
    started = true;
    var data = files.data.body;
    window.Module = {
      wasmBinary: files.wasm.body,
      getPreloadedPackage: function() { return data; },
    };
    var script = document.createElement("script");
    script.text = files.js.body;
    files.js.body = files.wasm.body = files.data.body = null;
    document.body.appendChild(script);
  }

  // 5. Kept for offline play. A kept page asks at once whether a new build is served; the
  //    new worker takes over as soon as it has kept all of it, and the next start is new.
  var kept = "serviceWorker" in navigator && navigator.serviceWorker.controller;
  if (kept) tbPage.worker = "ready";
  tbPage.onFirstPicture = function() {
    if (!kept || !navigator.onLine) return;
    navigator.serviceWorker.getRegistration().then(function(registration) {
      if (registration) return registration.update();
    }).catch(function(error) {
      console.warn("warning: web: no new build could be asked for (" + error.message + ")");
    });
  };
  tbPage.onAllPacksIn = function() {
    if (!("serviceWorker" in navigator) || kept) return;
    navigator.serviceWorker.register("sw.js").then(
      function() { tbPage.worker = "registered"; },
      function(error) {
        console.warn("warning: web: the page cannot be kept for offline play (" +
                     error.message + ")");
      });
    navigator.serviceWorker.ready.then(function() { tbPage.worker = "ready"; });
  };
})();
