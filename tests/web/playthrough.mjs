// Plays the game in the page as a child would, with the mouse or with touch events: the
// game's guide lists what can be done now (tb_web_actions), and the page is touched there.
// The choice follows the game's autoplay: the station's steps and the next button, never
// the menus or links; in the product choice the product asked for, in the recipe choices
// the recipe asked for. Every new scene is photographed when `shots` names a folder.
import { join } from "node:path";

const loadingScene = 1;
const productChoice = 8;
const recipeChoices = [2, 9];

export async function status(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall("tb_web_status", "string", [], [])));
}

export function choose(list, scene, { product = 0, recipe = 0 } = {}) {
  // The loading scene goes on by itself; a bubble tapped there as the next scene opens would
  // land on whatever button of that scene lies under it, a choice the test did not make.
  if (scene === loadingScene) return null;
  let chosen = null;
  for (const a of list) {
    if (a.priority < 10) break;  // menus, links and leaving: wait instead
    if (chosen && a.priority < chosen.priority) break;
    if (a.handler === "BtnClicked" && a.argument !== undefined) {
      const wanted = scene === productChoice ? product : recipeChoices.includes(scene) ? recipe : a.argument;
      if (a.argument !== wanted) continue;
    }
    if (!chosen) chosen = a;
  }
  return chosen;
}

// A finger (or the mouse) down at `from`, moved in small steps to `to`, held a moment, up.
export async function drag(page, from, to, { touch = false, steps = 20, holdMs = 200 } = {}) {
  const [x0, y0] = from;
  const [x1, y1] = to;
  const point = (f) => [x0 + (x1 - x0) * f, y0 + (y1 - y0) * f];
  if (touch) {
    const cdp = await page.context().newCDPSession(page);
    const at = ([x, y]) => [{ x, y, id: 7 }];
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: at(from) });
    for (let i = 1; i <= steps; i++) {
      await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: at(point(i / steps)) });
      await page.waitForTimeout(25);
    }
    await page.waitForTimeout(holdMs);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await cdp.detach();
  } else {
    await page.mouse.move(x0, y0);
    await page.mouse.down();
    for (let i = 1; i <= steps; i++) {
      const [x, y] = point(i / steps);
      await page.mouse.move(x, y);
      await page.waitForTimeout(25);
    }
    await page.waitForTimeout(holdMs);
    await page.mouse.up();
  }
}

// Rubbing an item about over a target (the icing cones): glide there, then swing left and
// right, as a child spreads cream, for `seconds`.
export async function rub(page, from, to, { touch = false, seconds = 4, reach = 60,
                                            glideSteps = 15 } = {}) {
  const cdp = touch ? await page.context().newCDPSession(page) : null;
  const down = async ([x, y]) => touch
    ? cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 7 }] })
    : (await page.mouse.move(x, y), page.mouse.down());
  const move = async ([x, y]) => touch
    ? cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x, y, id: 7 }] })
    : page.mouse.move(x, y);
  await down(from);
  for (let i = 1; i <= glideSteps; i++) {
    await move([from[0] + (to[0] - from[0]) * i / glideSteps,
                from[1] + (to[1] - from[1]) * i / glideSteps]);
    await page.waitForTimeout(25);
  }
  const start = Date.now();
  while (Date.now() - start < seconds * 1000) {
    const t = (Date.now() - start) / 1000;
    await move([to[0] + reach * Math.sin(t * 2 * 2 * Math.PI), to[1]]);
    await page.waitForTimeout(25);
  }
  if (touch) {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await cdp.detach();
  } else {
    await page.mouse.up();
  }
}

export async function touchAt(page, [x, y], { touch = false } = {}) {
  if (touch) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
}

// Plays until `done(scenes)` says so (scenes: every build index met, in order), or fails
// after `seconds`. `brisk`: for a page at ?speed=8, where the game answers eight times as
// fast: shorter drags and pauses. Returns the scenes met and the actions taken.
export async function play(page, { product = 0, recipe = 0, touch = false, done, seconds = 240,
                                   shots = null, brisk = false } = {}) {
  const settleMs = brisk ? 150 : 400, idleMs = brisk ? 100 : 200;
  // Each step of a drag waits for a frame to take it: fewer steps at speed.
  const dragging = brisk ? { steps: 6, holdMs: 80 } : {};
  // A rub swings 0.8 of the game's world units either way (the view is 10 units high and
  // 17.7 wide, fitted into the page), as the autoplay rubs; the icing counts each move.
  const { width, height } = page.viewportSize();
  const reach = 0.8 * Math.min(height / 10, width / 17.7);
  const scenes = [];
  const taken = [];
  const until = Date.now() + seconds * 1000;
  while (Date.now() < until) {
    // Read together: a choice made for the scene before would tap the wrong button.
    const { scene, list } = await page.evaluate(() => ({
      scene: JSON.parse(Module.ccall("tb_web_status", "string", [], [])).scene,
      list: JSON.parse(Module.ccall("tb_web_actions", "string", [], [])),
    }));
    if (scene !== scenes[scenes.length - 1]) {
      scenes.push(scene);
      if (shots) await page.screenshot({ path: join(shots, `${scenes.length - 1}_scene${scene}.png`) });
    }
    if (done(scenes)) return { scenes, taken };
    const action = choose(list, scene, { product, recipe });
    if (!action) {
      await page.waitForTimeout(idleMs);
      continue;
    }
    taken.push(`${scene}: ${action.kind} ${action.path}${action.onto ? " onto " + action.onto : ""}`);
    if (action.kind === "drag") await drag(page, action.at, action.to, { touch, ...dragging });
    else if (action.kind === "rub")
      await rub(page, action.at, action.to, { touch, reach, glideSteps: brisk ? 5 : 15 });
    else await touchAt(page, action.at, { touch });
    await page.waitForTimeout(settleMs);
  }
  throw new Error(`still playing after ${seconds} s: scenes ${scenes.join(" ")}; last actions: ` +
                  taken.slice(-5).join("; "));
}
