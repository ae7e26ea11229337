// The page's side of the game, run before the game's module starts. Plan:
// 1. The page's address becomes the program's options: ?scene=3&ads=off is
//    "--scene 3 --ads off", ?offline is "--offline".
// 2. Before main(): the saved-data folder /data is an IndexedDB file system, loaded
//    from the browser's store first, so the game reads its settings as they were.
//    Module.tbFlushData writes it back; two write-backs never overlap, a request
//    during one runs after it.
// 3. Log lines keep their level in the console: "error: ..." is console.error.
// 4. After the first picture the packs of packs.json are fetched one after another
//    and unpacked under /assets; each is then announced to the game. A failed fetch
//    is tried again, sooner at first, at most every 10 seconds.
// 5. window.tbPage holds what the page's tests read: the first picture's time and the
//    bytes that had come down by then, and the packs unpacked so far;
//    savedAtStart is the settings file as the store gave it back before main() (null on a
//    first visit); savedWrites counts finished write-backs.
var tbPage = (window.tbPage = {firstFrameMs: -1, bytesBeforeFirstPicture: -1, packs: [],
                               ended: false, failed: false, savedAtStart: null,
                               savedWrites: 0});

Module.arguments = Module.arguments || [];
new URLSearchParams(location.search).forEach(function(value, key) {
  Module.arguments.push("--" + key);
  if (value !== "") Module.arguments.push(value);
});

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
  Module.ccall("tb_web_pack_arrived", null, ["string"], [pack.name]);
}

function tbFetchPacks(packs) {
  var next = 0, delay = 500;
  function fetchNext() {
    if (next >= packs.length) return;
    var pack = packs[next];
    fetch("packs/" + pack.file)
      .then(function(response) {
        if (!response.ok) throw new Error("HTTP " + response.status);
        return response.arrayBuffer();
      })
      .then(function(buffer) {
        if (buffer.byteLength !== pack.bytes) throw new Error("it came short");
        tbUnpack(pack, buffer);
        next++;
        delay = 500;
        fetchNext();
      })
      .catch(function(error) {
        console.warn("warning: web: pack " + pack.name + " did not come (" + error.message +
                     "); trying again");
        setTimeout(fetchNext, delay);
        delay = Math.min(delay * 2, 10000);
      });
  }
  fetchNext();
}

Module.tbFirstFrame = function() {
  tbPage.firstFrameMs = performance.now();
  tbPage.bytesBeforeFirstPicture = tbBytesSoFar();
  document.getElementById("waiting").style.display = "none";
  var index = JSON.parse(FS.readFile("/assets/packs.json", {encoding: "utf8"}));
  tbFetchPacks(index.packs);
};

Module.tbGameEnded = function() {
  tbPage.ended = true;
  document.getElementById("again").style.display = "block";
};

Module.tbFailed = function() {
  tbPage.failed = true;
  document.getElementById("waiting").style.display = "none";
};
