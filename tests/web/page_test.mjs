// The game's page in headless Chromium (SwiftShader WebGL), served from 127.0.0.1 and
// driven by playwright-core as a child would: with the mouse, and with touch events.
// Each test opens the page in a fresh browser profile (its own saved data) and reads the
// game back through the page's tb_web_* functions: the active scene, where an object is
// on the canvas, sampled pixels of the drawn frame, frame work times. Every console
// message of every test is kept; the last test asserts that none was an error.
// Figures (bytes before the first picture, the mixing scene's frame time) are printed as
// "figure:" lines; they are benchmark readings, never asserted.
// Skips (exit 77) when the page, Chromium or playwright-core is not there.
// Env: TB_WEB_PAGE (the page folder), TB_WEB_OUT (screenshots), CHROMIUM (optional),
// TB_WEB_ALL=1 (every playthrough).
import { describe, test, before, after } from "node:test";
import assert from "node:assert/strict";
import { cpSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { serve } from "./serve.mjs";
import { drag, play, status } from "./playthrough.mjs";

const here = new URL(".", import.meta.url).pathname;
const pageDir = process.env.TB_WEB_PAGE || join(here, "../../build/web/page");
const outDir = process.env.TB_WEB_OUT || join(tmpdir(), "tinybakery-web-test");
const chromiumPath = process.env.CHROMIUM || "/usr/bin/chromium";

function skip(why) {
  console.log(`web page test skipped: ${why}`);
  process.exit(77);
}
if (!existsSync(join(pageDir, "index.html"))) skip(`no page at ${pageDir} (no Emscripten?)`);
if (!existsSync(chromiumPath)) skip(`no Chromium at ${chromiumPath}`);
let chromium;
try {
  ({ chromium } = await import(join(here, "node_modules/playwright-core/index.mjs")));
} catch {
  skip("playwright-core is not installed in tests/web (scripts/setup-deps installs it)");
}
mkdirSync(outDir, { recursive: true });

let browser, server, baseUrl, setRoot;
const consoleLines = [];  // {test, type, text}

before(async () => {
  ({ server, url: baseUrl, setRoot } = await serve(pageDir));
  const args = ["--disable-gpu", "--enable-unsafe-swiftshader", "--disable-quic",
                "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  browser = await chromium.launch({ executablePath: chromiumPath, args });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// Chromium's device emulation: a 20:9 phone and a 4:3 tablet, in landscape, with touch. The
// phone that plays whole loops has a pixel ratio of 2: software rendering draws the ratio-3
// phone at half the frame rate, and a test's gestures wait on frames.
const phone = { viewport: { width: 800, height: 360 }, deviceScaleFactor: 3, isMobile: true,
                hasTouch: true };
const playingPhone = { ...phone, deviceScaleFactor: 2 };
const tablet = { viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2, isMobile: true,
                 hasTouch: true };

// A page in a fresh profile. `touch`: a touch screen (taps are touch events); `device`: one
// of the devices above instead; `before`: a function run in the page before any of its own
// scripts; `failing`: a glob of files the server answers with 404; `routes`: more
// [glob, handler] pairs; `drawn`: wait for the first picture.
async function open(t, query = "", { touch = false, device = null, before = null,
                                     failing = null, routes = [], drawn = true } = {}) {
  const context = await browser.newContext(device || {
    viewport: { width: 1280, height: 720 }, hasTouch: touch, isMobile: false,
  });
  if (before) await context.addInitScript(before);
  if (failing) await context.route(failing, (route) => route.fulfill({ status: 404 }));
  for (const [glob, handler] of routes) await context.route(glob, handler);
  const page = await context.newPage();
  page.on("console", (m) => consoleLines.push({ test: t.name, type: m.type(), text: m.text() }));
  page.on("pageerror", (e) => consoleLines.push({ test: t.name, type: "error", text: String(e) }));
  await page.goto(baseUrl + query);
  if (drawn)
    await page.waitForFunction(() => window.tbPage && window.tbPage.firstFrameMs > 0, null,
                               { timeout: 30000 });
  return { page, context };
}

// Console lines a test expects to be errors (a wrong address is one); none other may be.
const expectedErrors = [];
// The browser's own console line for each failed request a test asked for.
const browserLineFor = (status) => new RegExp(`^Failed to load resource: .* ${status}`);


async function waitForScene(page, scene, seconds = 20) {
  await page.waitForFunction(
    (s) => JSON.parse(Module.ccall("tb_web_status", "string", [], [])).scene === s, scene,
    { timeout: seconds * 1000, polling: 100 });
}

// Where an object is on the page, waiting for it to be there and active.
async function pointOf(page, path) {
  const handle = await page.waitForFunction(
    (p) => JSON.parse(Module.ccall("tb_web_touch_point", "string", ["string"], [p])), path,
    { timeout: 10000, polling: 100 });
  return handle.jsonValue();
}

// The guide's action on an object, once the game takes it (its entrance tween over, its
// collider on): no fixed wait, since a busy machine draws fewer frames.
async function whenReady(page, path, seconds = 20) {
  const handle = await page.waitForFunction((p) => {
    const list = JSON.parse(Module.ccall("tb_web_actions", "string", [], []));
    return list.find((a) => a.path === p) || false;
  }, path, { timeout: seconds * 1000, polling: 100 });
  return handle.jsonValue();
}

async function click(page, path) {
  const { at } = await whenReady(page, path);
  await page.mouse.click(at[0], at[1]);
}

async function tap(page, path) {
  const { at } = await whenReady(page, path);
  await page.touchscreen.tap(at[0], at[1]);
}

// The browser tells the page it is hidden (or shown again).
const setHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
  Object.defineProperty(document, "visibilityState", { configurable: true,
                                                       get: () => (h ? "hidden" : "visible") });
  document.dispatchEvent(new Event("visibilitychange"));
}, hidden);

async function shot(page, name) {
  await page.screenshot({ path: join(outDir, name + ".png") });
}

test("the menu is drawn on the canvas, not a blank page", async (t) => {
  const { page, context } = await open(t);
  await waitForScene(page, 0);
  await page.waitForTimeout(1500);  // the title and the play button have come in
  await page.evaluate(() => Module.ccall("tb_web_sample_pixels", null, ["number", "number"], [16, 9]));
  await page.waitForFunction(
    () => JSON.parse(Module.ccall("tb_web_status", "string", [], [])).samples.length > 0);
  const { samples } = await status(page);
  assert.equal(samples.length, 16 * 9);
  const colours = new Set(samples);
  assert.ok(colours.size >= 12, `only ${colours.size} colours in a grid of the menu: ${[...colours]}`);
  assert.ok(!colours.has("#000000") || colours.size > 20, "the menu shows black gaps");
  const figures = await page.evaluate(() => window.tbPage);
  console.log(`figure: bytes before the first picture ${figures.bytesBeforeFirstPicture} ` +
              `(gzip from the test server), first picture at ${Math.round(figures.firstFrameMs)} ms`);
  await shot(page, "menu");
  await context.close();
});

test("taps through the product and recipe choice reach the mixing station", async (t) => {
  // A shared link: mail and messengers add keys the game does not know. Eight game frames
  // to each of the browser's.
  const { page, context } = await open(
    t, "?utm_source=newsletter&ads=off&speed=8&fbclid=IwAR2x_Fq9vZ&utm_medium=email");
  await waitForScene(page, 0);
  await click(page, "Canvas/Play");
  await waitForScene(page, 8);
  await shot(page, "product_choice");
  await click(page, "Canvas/CakeButton");
  await waitForScene(page, 2);
  await shot(page, "cake_choice");
  await click(page, "Canvas/Row/LemonButton");
  await waitForScene(page, 3);
  await whenReady(page, "Grid/EggsButton");  // the grid has slid in
  await shot(page, "mixing");
  await context.close();
});

// Every gain change of the page's sound, as the game's OpenAL asks Web Audio for it: ramps
// (which do not click) and values set at once (which do), on each voice's gain by number.
function listenToGains() {
  window.tbGains = [];
  const gains = new WeakMap();
  let voices = 0;
  const createGain = AudioContext.prototype.createGain;
  AudioContext.prototype.createGain = function () {
    const node = createGain.call(this);
    gains.set(node.gain, ++voices);
    return node;
  };
  const note = (param, how, value) => {
    if (gains.has(param)) window.tbGains.push({ voice: gains.get(param), how, value, t: performance.now() });
  };
  const ramp = AudioParam.prototype.linearRampToValueAtTime;
  AudioParam.prototype.linearRampToValueAtTime = function (value, when) {
    note(this, "ramp", value);
    return ramp.call(this, value, when);
  };
  const value = Object.getOwnPropertyDescriptor(AudioParam.prototype, "value");
  Object.defineProperty(AudioParam.prototype, "value", {
    get: value.get,
    set(v) { note(this, "set", v); value.set.call(this, v); },
  });
}

// The ramps of each voice in a stretch of the record, as lists of {value, t}.
function rampsByVoice(gains) {
  const voices = new Map();
  for (const g of gains) {
    if (g.how !== "ramp") continue;
    if (!voices.has(g.voice)) voices.set(g.voice, []);
    voices.get(g.voice).push(g);
  }
  return voices;
}

// The fades in each voice's ramps: at least `steps` ramps in a row between silence and
// full, all one way (a gain node is used again by later voices, so a run is looked for).
function fadesOf(voices, falling, steps = 4) {
  const found = [];
  for (const [voice, ramps] of voices) {
    const top = Math.max(...ramps.map((r) => r.value));
    let run = [];
    const close = () => {
      if (run.length >= steps)
        found.push({ voice, steps: run.length, seconds: (run.at(-1).t - run[0].t) / 1000 });
      run = [];
    };
    for (const r of ramps) {
      // The same gain asked for again (several game frames in one animation frame) is no step.
      if (run.length && r.value === run.at(-1).value) continue;
      const between = r.value > 0.02 * top && r.value < 0.98 * top;
      const onward = run.length === 0 ||
                     (falling ? r.value < run.at(-1).value : r.value > run.at(-1).value);
      if (!between || !onward) close();
      if (between) run.push(r);
    }
    close();
  }
  return found;
}

test("the music cross-fades between menu and game, and holds under the card", async (t) => {
  // The test ads: the third loading scene shows the card.
  const { page, context } = await open(t, "?speed=3", { before: listenToGains });
  await waitForScene(page, 0);
  await page.waitForTimeout(2000);  // the menu music has come down and plays
  const record = () => page.evaluate(() => window.tbGains.slice());
  const menuStart = (await record()).length;

  await click(page, "Canvas/Play");
  await waitForScene(page, 8);
  await page.waitForTimeout(1000);  // the cross-fade goes on into the new scene
  const crossFade = rampsByVoice((await record()).slice(menuStart));
  // The menu music is the voice that sounded before the tap; the effects the tap started
  // die away too as the loading scene begins, each on a voice of its own.
  const menuVoices = rampsByVoice((await record()).slice(0, menuStart));
  const out = fadesOf(crossFade, true).filter((f) => menuVoices.has(f.voice));
  const into = fadesOf(crossFade, false);
  assert.equal(out.length, 1, `the menu music dies away in steps: ${JSON.stringify([...crossFade])}`);
  assert.equal(into.length, 1, "the gameplay music rises in steps");
  // The 0.5 s fade is a sixth of a second at speed 3, and the steps between silence and full
  // leave out its first and last frames: on a loaded machine's long frames that is well
  // under 0.1 s. A cut is one step, which the run of steps already refuses.
  for (const f of [...out, ...into]) assert.ok(f.seconds > 0.04 && f.seconds < 0.9, `a fade of ${JSON.stringify(f)}`);
  const music = into[0].voice;

  await click(page, "Canvas/CakeButton");
  await waitForScene(page, 2);
  const held = (await record()).length;
  await click(page, "Canvas/Row/LemonButton");
  await page.waitForFunction(() => JSON.parse(Module.ccall("tb_web_status", "string", [], [])).soundHeld,
                             null, { timeout: 20000, polling: 50 });
  await page.waitForTimeout(2300);  // the card's close comes after 2 s
  await shot(page, "card_holds_the_music");
  const under = (await record()).slice(held).filter((g) => g.voice === music);
  assert.ok(under.length >= 1 && under.at(-1).value === 0, "the music is silent under the card");
  const before = crossFade.get(music).at(-1).value;
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => !JSON.parse(Module.ccall("tb_web_status", "string", [], [])).soundHeld,
                             null, { timeout: 5000, polling: 50 });
  await page.waitForTimeout(200);
  const after = (await record()).slice(held).filter((g) => g.voice === music);
  assert.ok(Math.abs(after.at(-1).value - before) < 1e-6, "and back at its level when the card goes");
  const abrupt = (await record()).filter((g) => g.how === "set");
  assert.deepEqual(abrupt, [], "no gain is ever set at once (a click)");
  await context.close();
});

test("a drag works with touch events", async (t) => {
  const { page, context } = await open(t, "?ads=off&scene=3", { touch: true });
  await waitForScene(page, 3, 30);  // the mixing scene waits for its pack first
  await whenReady(page, "Grid/EggsButton");  // the grid has slid in

  // The mixing scene's frame time in this browser: a benchmark reading, not a check.
  await page.evaluate(() => Module.ccall("tb_web_reset_frame_stats", null, [], []));
  const start = await status(page);
  await page.waitForTimeout(5000);
  const end = await status(page);
  console.log(`figure: mixing scene in headless Chromium (SwiftShader): frame work median ` +
              `${end.workMedianMs} ms, p99 ${end.workP99Ms} ms over ${end.workFrames} frames, ` +
              `${((end.frames - start.frames) / 5).toFixed(1)} frames/s`);
  assert.ok(end.frames > start.frames, "the game stopped running frames");

  await tap(page, "Grid/EggsButton");
  const { at: pickedUp } = await whenReady(page, "EggTray/Eggs/Egg1");  // the tray is in
  const contacts = () => consoleLines.filter((l) => l.test === t.name &&
                                                    l.text.includes("drag script")).length;
  assert.equal(contacts(), 0);
  await drag(page, pickedUp, await pointOf(page, "EggTarget"), { touch: true });
  for (let i = 0; i < 50 && contacts() === 0; i++) await page.waitForTimeout(100);
  assert.ok(contacts() > 0, "the egg never reached the bowl's target");
  const after = JSON.parse(await page.evaluate(
    () => Module.ccall("tb_web_touch_point", "string", ["string"], ["EggTray/Eggs/Egg1"])));
  assert.ok(after === null || Math.hypot(after[0] - pickedUp[0], after[1] - pickedUp[1]) > 20,
            "the egg is back where it was picked up");
  await shot(page, "mixing_after_egg");
  await context.close();
});

test("a setting written survives a reload of the page", async (t) => {
  const { page, context } = await open(t);
  assert.equal(await page.evaluate(() => window.tbPage.savedAtStart), null,
               "a fresh profile has no saved settings");
  // The menu's first start marks the first launch and writes it back to the browser's store.
  await page.waitForFunction(() => window.tbPage.savedWrites > 0, null, { timeout: 10000 });
  await page.reload();
  await page.waitForFunction(() => window.tbPage && window.tbPage.firstFrameMs > 0);
  const saved = await page.evaluate(() => window.tbPage.savedAtStart);
  assert.ok(saved, "nothing was saved across the reload");
  assert.equal(JSON.parse(saved).AdsPopUp, 1);
  await context.close();
});

test("the canvas follows the window, and a hidden tab holds the game", async (t) => {
  const { page, context } = await open(t, "?ads=off");
  await waitForScene(page, 0);
  // Turning a phone: the drawing buffer follows the page's new shape.
  for (const [width, height] of [[390, 844], [1024, 600]]) {
    await page.setViewportSize({ width, height });
    await page.waitForFunction(([w, h]) => {
      const s = JSON.parse(Module.ccall("tb_web_status", "string", [], []));
      return s.width === Math.round(w * s.pixelsPerCss) && s.height === Math.round(h * s.pixelsPerCss);
    }, [width, height], { timeout: 5000 });
  }
  await shot(page, "menu_1024x600");

  // The browser says the tab is hidden, then shown again.
  await setHidden(page, true);
  const away = await status(page);
  assert.equal(away.hidden, true);
  await page.waitForTimeout(2000);
  const stillAway = await status(page);
  assert.equal(stillAway.frames, away.frames, "frames ran while the tab was hidden");
  await setHidden(page, false);
  await page.waitForFunction((f) => JSON.parse(
    Module.ccall("tb_web_status", "string", [], [])).frames > f + 10, away.frames);
  const back = await status(page);
  assert.ok(back.gameTime - away.gameTime < 1.0,
            `the ${(back.gameTime - away.gameTime).toFixed(2)} s since hiding include the time away`);
  await context.close();
});

test("the back key opens the exit question, and leaving ends the page's game", async (t) => {
  const { page, context } = await open(t, "?ads=off");
  // The back key asks only from the second start on (the first shows the privacy note).
  await page.waitForFunction(() => window.tbPage.savedWrites > 0, null, { timeout: 10000 });
  await page.reload();
  await page.waitForFunction(() => window.tbPage && window.tbPage.firstFrameMs > 0);
  await waitForScene(page, 0);
  await whenReady(page, "Canvas/Play");  // the entrance is over
  await page.keyboard.down("Escape");  // held as a finger would, across a few frames
  await page.waitForTimeout(150);
  await page.keyboard.up("Escape");
  const yes = await page.waitForFunction(() => {
    const list = JSON.parse(Module.ccall("tb_web_actions", "string", [], []));
    return list.find((a) => a.path.endsWith("/Yes")) || false;
  }, null, { timeout: 5000, polling: 100 });
  const { at } = await yes.jsonValue();
  await shot(page, "exit_question");
  await page.mouse.click(at[0], at[1]);
  await page.waitForFunction(() => window.tbPage.ended, null, { timeout: 5000 });
  assert.ok(await page.isVisible("#again"), "no way to play again");
  const { frames } = await status(page);
  await page.waitForTimeout(500);
  assert.equal((await status(page)).frames, frames, "frames still run after the game ended");
  await context.close();
});

// Every station, played through by the game's guide: each product once with the mouse and
// once with touch, at 1280 x 720. The clock runs three times as fast. TB_WEB_ALL=1 plays
// them (about four minutes); every test run plays two whole loops on a phone instead (below).
const playthroughs = [
  { what: "cake from the menu through mixing, with the mouse", query: "", product: 0,
    touch: false, last: 3 },
  { what: "cake icing, packing and delivery, with touch", query: "&scene=5", product: 0,
    touch: true, last: 7 },
  { what: "donut from the menu through mixing, with touch", query: "", product: 1,
    touch: true, last: 3 },
  { what: "donut icing, packing and delivery, with the mouse", query: "&scene=11", product: 1,
    touch: false, last: 13 },
];
for (const run of playthroughs) {
  const skip = !process.env.TB_WEB_ALL && "TB_WEB_ALL=1 plays it";
  test(`plays the ${run.what}`, { skip }, async (t) => {
    const shots = join(outDir, "play", run.what.replace(/[^a-z]+/g, "_"));
    mkdirSync(shots, { recursive: true });
    const { page, context } = await open(
      t, `?ads=off&speed=3&product=${run.product}&recipe=1${run.query}`, { touch: run.touch });
    // Done once the last scene of the run has been left.
    const { scenes } = await play(page, { product: run.product, recipe: 1, touch: run.touch, shots,
                                          done: (s) => s.includes(run.last) && s.at(-1) !== run.last });
    assert.ok(scenes.includes(run.last), `scenes met: ${scenes.join(" ")}`);
    await context.close();
  });
}

test("a wrong value of a known option is a sentence on the page, not a blank page", async (t) => {
  const { page, context } = await open(t, "?ads=off&scene=abc&utm_source=x", { drawn: false });
  await page.waitForFunction(() => window.tbPage && window.tbPage.failed, null, { timeout: 30000 });
  assert.ok(await page.isVisible("#problem"), "the reason is not shown");
  assert.match(await page.textContent("#problem"), /scene must be a build index, not "abc"/);
  assert.ok(!(await page.isVisible("#waiting")), "the waiting dot breathes on");
  expectedErrors.push({ test: t.name, text: /the page's address: scene must be/ });
  await shot(page, "wrong_address");
  await context.close();
});

// Both mostly wait on the network's timers (a pack's 20 s, the engine's tries), so they
// wait side by side.
describe("a network that fails", { concurrency: true }, () => {
  test("a pack that always fails leaves the other scenes playable, and the child is never stuck",
       async (t) => {
    // The cake's later stations never come. The guide plays the cake's mixing; the baking
    // waits until its pack has failed for 20 s, then the child is at the product choice,
    // picks the donut and plays on.
    const { page, context } = await open(t, "?ads=off&speed=8&scene=3&product=0&recipe=1",
                                         { failing: "**/packs/cake_stations.*" });
    expectedErrors.push({ test: t.name, text: browserLineFor(404) });
    const { scenes } = await play(page, { product: 1, recipe: 1, brisk: true, seconds: 150,
                                          done: (s) => s.includes(8) && s.at(-1) === 3 });
    assert.deepEqual(scenes.filter((s) => s >= 0 && s !== 1), [3, 8, 9, 3],
                     `scenes met: ${scenes.join(" ")}`);
    const { packs, packFailures } = await page.evaluate(() => window.tbPage);
    assert.ok(packFailures > 1, "the pack was not tried again");
    assert.ok(packs.includes("donut_stations") && packs.includes("rest") && !packs.includes("cake_stations"),
              `the packs after it did not come: ${packs}`);
    const given = consoleLines.filter((l) => l.test === t.name && /scene 4 cannot come/.test(l.text));
    assert.equal(given.length, 1, "the baking was not given up once");
    await context.close();
  });

  test("the engine's files are tried again; after the last try a picture and a retry button",
       async (t) => {
    // index.wasm fails twice, then comes; index.data fails until the test lets it through.
    let wasmFailures = 2, dataBack = false;
    const { page, context } = await open(t, "?ads=off", { drawn: false, routes: [
      ["**/index.wasm", (route) => wasmFailures-- > 0 ? route.fulfill({ status: 503 }) : route.continue()],
      ["**/index.data", (route) => dataBack ? route.continue() : route.fulfill({ status: 503 })],
    ] });
    expectedErrors.push({ test: t.name, text: browserLineFor(503) });
    assert.ok(await page.isVisible("#waiting"), "nothing shows while the tries go on");
    await page.waitForSelector("#offline", { state: "visible", timeout: 25000 });
    assert.ok(!(await page.isVisible("#waiting")));
    const tries = await page.evaluate(() => window.tbPage.tries);
    assert.deepEqual(tries, { "index.js": 1, "index.wasm": 3, "index.data": 6 });
    await shot(page, "no_connection");

    dataBack = true;
    await page.click("#retry");
    await page.waitForFunction(() => window.tbPage.firstFrameMs > 0, null, { timeout: 20000 });
    await waitForScene(page, 0);
    assert.deepEqual(await page.evaluate(() => window.tbPage.tries),
                     { "index.js": 1, "index.wasm": 3, "index.data": 1 },
                     "what had come was fetched again");
    assert.ok(!(await page.isVisible("#offline")));
    await context.close();
  });
});

test("held upright, a phone shows the turn picture and the game holds", async (t) => {
  const { page, context } = await open(t, "?ads=off", { device: phone });
  await waitForScene(page, 0);
  const sharp = await status(page);
  assert.equal(sharp.pixelsPerCss, 3, "not sharp at the phone's pixel ratio");
  assert.deepEqual([sharp.width, sharp.height], [2400, 1080]);
  assert.ok(!(await page.isVisible("#turn")));
  await page.setViewportSize({ width: 360, height: 800 });
  await page.waitForSelector("#turn", { state: "visible", timeout: 5000 });
  await page.waitForFunction(() => JSON.parse(Module.ccall("tb_web_status", "string", [], [])).upright);
  const held = await status(page);
  await page.waitForTimeout(1000);
  assert.equal((await status(page)).frames, held.frames, "the game ran on upright");
  await shot(page, "turn_me");
  await page.setViewportSize(phone.viewport);
  await page.waitForSelector("#turn", { state: "hidden", timeout: 5000 });
  await page.waitForFunction((f) => JSON.parse(
    Module.ccall("tb_web_status", "string", [], [])).frames > f + 10, held.frames);
  assert.ok(!(await status(page)).upright);
  await context.close();
});

// Touches of the CDP, for gestures playwright has no call for.
async function fingers(page) {
  const cdp = await page.context().newCDPSession(page);
  return {
    send: (type, points) => cdp.send("Input.dispatchTouchEvent", {
      type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) }),
    close: () => cdp.detach(),
  };
}

test("on a touch tablet the canvas is sharp, and fingers neither zoom, scroll, refresh, select " +
     "nor open a menu", async (t) => {
  const { page, context } = await open(t, "?ads=off", { device: tablet });
  await waitForScene(page, 0);
  const sharp = await status(page);
  assert.equal(sharp.pixelsPerCss, 2);
  assert.deepEqual([sharp.width, sharp.height], [2048, 1536]);
  await page.evaluate(() => {
    window.tbMenus = [];
    window.addEventListener("contextmenu", (e) => window.tbMenus.push(e.defaultPrevented));
  });

  const f = await fingers(page);
  // A pinch, a swipe down from the top (pull to refresh), a long press.
  await f.send("touchStart", [[450, 380], [570, 380]]);
  for (let i = 1; i <= 10; i++) {
    await f.send("touchMove", [[450 - 25 * i, 380], [570 + 25 * i, 380]]);
    await page.waitForTimeout(20);
  }
  await f.send("touchEnd", []);
  await f.send("touchStart", [[512, 20]]);
  for (let i = 1; i <= 10; i++) {
    await f.send("touchMove", [[512, 20 + 50 * i]]);
    await page.waitForTimeout(20);
  }
  await f.send("touchEnd", []);
  await f.send("touchStart", [[300, 600]]);
  await page.waitForTimeout(1200);
  await f.send("touchEnd", []);
  await f.close();
  await page.waitForTimeout(300);
  const after = await page.evaluate(() => ({
    scale: window.visualViewport.scale, scrollX: window.scrollX, scrollY: window.scrollY,
    menus: window.tbMenus, selected: String(window.getSelection()),
    sameDocument: Array.isArray(window.tbMenus),
  }));
  assert.deepEqual(after, { scale: 1, scrollX: 0, scrollY: 0, menus: after.menus.map(() => true),
                            selected: "", sameDocument: true });

  // A large tablet: as many pixels as the cap, no more. Waited for until the buffer has
  // followed the new window (the smaller tablet's 1536 rows are within the cap too, so a
  // busy browser that has not yet drawn at the new size would pass any bound on them).
  await page.setViewportSize({ width: 1366, height: 1024 });
  await page.waitForFunction(() => JSON.parse(Module.ccall("tb_web_status", "string", [], [])).height > 1536,
                             null, { timeout: 10000 });
  const capped = await status(page);
  assert.ok(capped.pixelsPerCss > 1.5 && capped.pixelsPerCss < 2, `${capped.pixelsPerCss}`);
  assert.ok(capped.width * capped.height <= 2560 * 1600 * 1.001, `${capped.width} x ${capped.height}`);
  await context.close();
});

// The files the page's service worker keeps, as paths from the page's folder.
async function keptFiles(page) {
  return page.evaluate(async () => {
    const names = await caches.keys();
    const files = [];
    for (const name of names)
      for (const request of await (await caches.open(name)).keys())
        files.push(new URL(request.url).pathname.slice(1) || "./");
    return { names, files: files.sort() };
  });
}

test("on a phone: the manifest is valid, the page is kept after a loop online with touch, and " +
     "with the network off it starts and plays a whole loop with the mouse", async (t) => {
  const { page, context } = await open(
    t, "?utm_source=newsletter&ads=off&speed=8&fbclid=IwAR2x_Fq9vZ", { device: playingPhone });
  assert.equal((await status(page)).pixelsPerCss, 2);

  const manifest = await page.evaluate(async () => {
    const link = document.querySelector("link[rel=manifest]");
    const m = await (await fetch(link.href)).json();
    for (const icon of m.icons.filter((i) => i.type === "image/png")) {
      const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
      icon.drawn = `${bitmap.width}x${bitmap.height}`;
    }
    return m;
  });
  assert.equal(manifest.name, "Tiny Bakery");
  assert.equal(manifest.display, "fullscreen");
  assert.equal(manifest.orientation, "landscape");
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  assert.equal(manifest.start_url, "./");
  for (const size of ["192x192", "512x512"])
    assert.ok(manifest.icons.some((i) => i.sizes === size && i.type === "image/png" && i.drawn === size),
              `no ${size} icon: ${JSON.stringify(manifest.icons)}`);
  // Whether Chromium would install it is asked in the Lighthouse test (a test context here
  // is off the record, where nothing is ever installed).

  const online = await play(page, { product: 0, recipe: 1, touch: true, brisk: true, seconds: 200,
                                    done: (s) => s.includes(7) && s.at(-1) === 8 });
  assert.ok(online.scenes.includes(7), `scenes met: ${online.scenes.join(" ")}`);
  await page.waitForFunction(() => window.tbPage.worker === "ready" &&
                                   navigator.serviceWorker.controller, null, { timeout: 30000 });
  const index = await page.evaluate(() => JSON.parse(FS.readFile("/assets/packs.json", { encoding: "utf8" })));
  const kept = await keptFiles(page);
  assert.equal(kept.names.length, 1);
  for (const file of ["./", "index.js", "index.wasm", "index.data", "manifest.webmanifest",
                      ...index.packs.map((p) => "packs/" + p.file)])
    assert.ok(kept.files.includes(file), `${file} is not kept: ${kept.files}`);

  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.tbPage && window.tbPage.firstFrameMs > 0, null,
                             { timeout: 30000 });
  assert.equal(await page.evaluate(() => navigator.onLine), false);
  const offline = await play(page, { product: 1, recipe: 1, brisk: true, seconds: 200,
                                     done: (s) => s.includes(13) && s.at(-1) === 8 });
  assert.ok(offline.scenes.includes(13), `scenes met: ${offline.scenes.join(" ")}`);
  const { packFailures, allPacksIn } = await page.evaluate(() => window.tbPage);
  assert.deepEqual({ packFailures, allPacksIn }, { packFailures: 0, allPacksIn: true });
  await shot(page, "offline_loop_done");
  await context.close();
});

test("a new build served replaces the kept one", async (t) => {
  const { page, context } = await open(t, "?ads=off");
  await page.waitForFunction(() => window.tbPage.worker === "ready" &&
                                   navigator.serviceWorker.controller, null, { timeout: 30000 });
  const before = await keptFiles(page);
  // The next build: another version, and a page that says so.
  const next = join(outDir, "next_build");
  rmSync(next, { recursive: true, force: true });
  cpSync(pageDir, next, { recursive: true });
  const worker = readFileSync(join(next, "sw.js"), "utf8");
  writeFileSync(join(next, "sw.js"), worker.replace(/const VERSION = "([0-9a-f]+)"/, 'const VERSION = "next$1"'));
  writeFileSync(join(next, "index.html"), readFileSync(join(next, "index.html"), "utf8")
    .replace("</body>", "<i hidden>the next build</i></body>"));
  setRoot(next);
  try {
    await page.reload();
    await page.waitForFunction(() => window.tbPage && window.tbPage.firstFrameMs > 0);
    // The kept page has asked for a new build. Software rendering keeps this browser so
    // busy that it puts off the update while frames are drawn; a hidden page draws none.
    await setHidden(page, true);
    for (let i = 0; i < 150; i++) {
      const { names } = await keptFiles(page);
      if (names.length === 1 && names[0] !== before.names[0]) break;
      await page.waitForTimeout(200);
    }
    await page.reload();
    await page.waitForFunction(() => window.tbPage && window.tbPage.firstFrameMs > 0);
    assert.equal(await page.evaluate(() => document.querySelector("i[hidden]")?.textContent),
                 "the next build", "the page is still the old build");
    const after = await keptFiles(page);
    assert.match(after.names[0], /^tinybakery-next/);
    assert.deepEqual(after.files, before.files);
  } finally {
    setRoot(pageDir);
  }
  await context.close();
});

test("the console shows no error", () => {
  const errors = consoleLines.filter((l) => l.type === "error" && !expectedErrors.some(
    (e) => e.test === l.test && e.text.test(l.text)));
  assert.deepEqual(errors, []);
});
