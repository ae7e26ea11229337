// The page's side of the game, run as the module starts (the page's loader, boot.js,
// has fetched the engine and the page's content). Plan:
// 1. The page's address becomes the program's options: ?scene=3&ads=off is
//    "--scene 3 --ads off", ?offline is "--offline"; keys the game does not know are
//    left out. A wrong value stops the game with a sentence on the page.
// 2. Before main(): the saved-data folder /data is an IndexedDB file system, loaded
//    from the browser's store first, so the game reads its settings as they were.
//    Module.tbFlushData writes it back; two write-backs never overlap, a request
//    during one runs after it.
// 3. Log lines keep their level in the console: "error: ..." is console.error.
// 4. After the first picture the packs of packs.json are fetched one after another
//    and unpacked under /assets; each is then announced to the game. A pack that fails
//    is tried again on its own, sooner at first, at most every 10 seconds, while the
//    later ones come; the game hears of every failure. With every pack in, the loader
//    keeps the page for offline play.
// 5. The device held upright holds the game, as a hidden tab does.
// 6. window.tbPage (made by the loader) holds what the page's tests read: the first
//    picture's time and the bytes that had come down by then, the packs unpacked so far
//    (and when), failed pack fetches, and whether every pack is in; savedAtStart is the settings file
//    as the store gave it back before main() (null on a first visit); savedWrites counts
//    finished write-backs.
var tbPage = window.tbPage;

// main() waits for the options: the game names those it knows, and only those are passed
// on (an address also carries what mail, messengers and shops add: utm_source, fbclid).
Module.noInitialRun = true;
Module.onRuntimeInitialized = function() {
  var known = JSON.parse(Module.ccall("tb_web_page_options", "string", [], []));
  var args = [];
  new URLSearchParams(location.search).forEach(function(value, key) {
    if (!Object.prototype.hasOwnProperty.call(known, key)) return;
    args.push("--" + key);
    if (known[key]) args.push(value);
  });
  Module.callMain(args);
  tbMainRan = true;
  Module.tbHoldUpright(tbPage.upright);
};

// The device turned before main() ran is told once it has.
var tbMainRan = false;
Module.tbHoldUpright = function(upright) {
  if (tbMainRan && !tbPage.failed)
    Module.ccall("tb_web_hold_upright", null, ["number"], [upright ? 1 : 0]);
};

Module.canvas = document.getElementById("canvas");

function tbLine(text) {
  if (/^error[: ]/.test(text)) console.error(text);
  else if (/^warning[: ]/.test(text)) console.warn(text);
  else console.log(text);
}
Module.print = tbLine;
Module.printErr = tbLine;

Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("tb-saved-data");
  FS.syncfs(true, function(error) {
    if (error) console.warn("warning: web: saved data cannot be read (" + error + "); starting afresh");
    if (FS.analyzePath("/data/settings.json").exists)
      tbPage.savedAtStart = FS.readFile("/data/settings.json", {encoding: "utf8"});
    removeRunDependency("tb-saved-data");
  });
});

(function() {
  var writing = false, again = false;
  Module.tbFlushData = function flush() {
    if (writing) { again = true; return; }
    writing = true;
    FS.syncfs(false, function(error) {
      writing = false;
      tbPage.savedWrites++;
      if (error) console.error("error: web: saved data cannot be written (" + error + ")");
      if (again) { again = false; flush(); }
    });
  };
})();

function tbBytesSoFar() {
  var total = 0;
  performance.getEntriesByType("navigation").concat(performance.getEntriesByType("resource"))
    .forEach(function(entry) { total += entry.transferSize || entry.encodedBodySize || 0; });
  return total;
}

function tbUnpack(pack, buffer) {
  pack.files.forEach(function(file) {
    var path = "/assets/" + file.path;
    FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
    FS.writeFile(path, new Uint8Array(buffer, file.offset, file.size));
  });
  tbPage.packs.push(pack.name);
  tbPage.packTimes[pack.name] = performance.now();
  Module.ccall("tb_web_pack_arrived", null, ["string"], [pack.name]);
}

// Each pack on its own: the first pack in the index's order that is due comes next; one
// that fails waits its own time (sooner at first, at most 10 s) while the others go on,
// and the game hears of each failure (a scene gives up a pack that keeps failing).
function tbFetchPacks(packs, allIn) {
  var queue = packs.map(function(pack) { return {pack: pack, due: 0, delay: 500, done: false}; });
  var busy = false, timer = 0;
  function next() {
    if (busy) return;
    clearTimeout(timer);
    var now = performance.now();
    var waiting = queue.filter(function(q) { return !q.done; });
    if (waiting.length === 0) { allIn(); return; }
    var due = waiting.find(function(q) { return q.due <= now; });
    if (!due) {
      var soonest = Math.min.apply(null, waiting.map(function(q) { return q.due; }));
      timer = setTimeout(next, soonest - now);
      return;
    }
    busy = true;
    fetch("packs/" + due.pack.file)
      .then(function(response) {
        if (!response.ok) throw new Error("HTTP " + response.status);
        return response.arrayBuffer();
      })
      .then(function(buffer) {
        if (buffer.byteLength !== due.pack.bytes) throw new Error("it came short");
        tbUnpack(due.pack, buffer);
        due.done = true;
      })
      .catch(function(error) {
        due.due = performance.now() + due.delay;
        console.warn("warning: web: pack " + due.pack.name + " did not come (" + error.message +
                     "); trying again in " + (due.delay / 1000) + " s");
        due.delay = Math.min(due.delay * 2, 10000);
        tbPage.packFailures++;
        Module.ccall("tb_web_pack_failed", null, ["string"], [due.pack.name]);
      })
      .then(function() { busy = false; next(); });
  }
  // Back on the network: whatever failed is tried again now.
  window.addEventListener("online", function() {
    queue.forEach(function(q) { q.due = 0; q.delay = 500; });
    next();
  });
  next();
}

Module.tbFirstFrame = function() {
  tbPage.firstFrameMs = performance.now();
  tbPage.bytesBeforeFirstPicture = tbBytesSoFar();
  document.getElementById("waiting").hidden = true;
  tbPage.onFirstPicture();
  var index = JSON.parse(FS.readFile("/assets/packs.json", {encoding: "utf8"}));
  tbFetchPacks(index.packs, function() {
    tbPage.allPacksIn = true;
    tbPage.onAllPacksIn();
  });
};

Module.tbGameEnded = function() {
  tbPage.ended = true;
  document.getElementById("again").style.display = "block";
};

Module.tbFailed = function(why) {
  tbPage.failed = true;
  document.getElementById("waiting").hidden = true;
  document.getElementById("why").textContent = why;
  document.getElementById("problem").hidden = false;
};
