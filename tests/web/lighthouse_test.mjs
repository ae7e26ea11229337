// An outside judge of the game's page: Lighthouse (pinned in package.json) in headless
// Chromium, on the page served from 127.0.0.1, and Chromium's own check of whether the page
// can be installed. Plan:
// 1. Chromium is launched with a profile of its own (an off-the-record one is never
//    offered an install), through Lighthouse's launcher.
// 2. Lighthouse scores accessibility, best practices and SEO; each must be 1. The
//    performance category is left out: a page that is one canvas has no largest
//    contentful paint to score.
// 3. The same browser is asked whether it would install the page once it has drawn its
//    first picture, and whether its manifest has errors (Lighthouse 12 no longer has the
//    install checks of its former PWA category; they were Chromium's, asked directly here).
// Every audit that failed is named in the assertion. Skips (exit 77) when the page,
// Chromium or Lighthouse is not there. Env: TB_WEB_PAGE (the page folder), CHROMIUM.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { serve } from "./serve.mjs";

const here = new URL(".", import.meta.url).pathname;
const pageDir = process.env.TB_WEB_PAGE || join(here, "../../build/web/page");
const chromiumPath = process.env.CHROMIUM || "/usr/bin/chromium";

function skip(why) {
  console.log(`Lighthouse test skipped: ${why}`);
  process.exit(77);
}
if (!existsSync(join(pageDir, "index.html"))) skip(`no page at ${pageDir} (no Emscripten?)`);
if (!existsSync(chromiumPath)) skip(`no Chromium at ${chromiumPath}`);
let lighthouse, launch, chromium;
try {
  ({ default: lighthouse } = await import(join(here, "node_modules/lighthouse/core/index.js")));
  ({ launch } = await import(join(here, "node_modules/chrome-launcher/dist/index.js")));
  ({ chromium } = await import(join(here, "node_modules/playwright-core/index.mjs")));
} catch {
  skip("Lighthouse is not installed in tests/web (scripts/setup-deps installs it)");
}

let server, url, browser, profile;

before(async () => {
  ({ server, url } = await serve(pageDir));
  profile = mkdtempSync(join(tmpdir(), "tinybakery-lighthouse-"));
  const flags = ["--headless=new", "--disable-gpu", "--enable-unsafe-swiftshader",
                 "--no-first-run", "--disable-background-networking", "--disable-sync",
                 "--disable-component-update"];
  if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
  browser = await launch({ chromePath: chromiumPath, chromeFlags: flags, userDataDir: profile,
                           logLevel: "silent" });
});

after(async () => {
  await browser?.kill();
  server?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

test("Lighthouse: accessibility, best practices and SEO at 1", async () => {
  const result = await lighthouse(url, {
    port: browser.port, output: "json", logLevel: "error",
    onlyCategories: ["accessibility", "best-practices", "seo"],
    // The page is served locally: no simulated slow network, nothing to throttle.
    throttlingMethod: "provided", formFactor: "desktop", screenEmulation: { disabled: true },
  });
  const { categories, audits } = result.lhr;
  const scores = Object.fromEntries(Object.values(categories).map((c) => [c.id, c.score]));
  const failed = Object.values(categories).flatMap((c) => c.auditRefs
    .filter((ref) => ref.weight > 0 && audits[ref.id].score !== null && audits[ref.id].score < 1)
    .map((ref) => `${c.id}: ${ref.id} (${audits[ref.id].title})`));
  console.log(`figure: Lighthouse ${result.lhr.lighthouseVersion} ${JSON.stringify(scores)}`);
  assert.deepEqual(failed, []);
  assert.deepEqual(scores, { accessibility: 1, "best-practices": 1, seo: 1 });
});

test("Chromium would install the page, and its manifest has no error", async () => {
  const cdpBrowser = await chromium.connectOverCDP(`http://127.0.0.1:${browser.port}`);
  try {
    const page = await cdpBrowser.contexts()[0].newPage();
    await page.goto(url + "?ads=off");
    await page.waitForFunction(() => window.tbPage && window.tbPage.firstFrameMs > 0, null,
                               { timeout: 30000 });
    const cdp = await page.context().newCDPSession(page);
    const manifest = await cdp.send("Page.getAppManifest");
    assert.deepEqual(manifest.errors, [], "the manifest has errors");
    assert.match(manifest.url, /manifest\.webmanifest$/);
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    await page.close();
  } finally {
    await cdpBrowser.close();
  }
});
