// How long a child waits for the web page on a slow network: headless Chromium with its
// network held to a given speed and latency (the CDP's own emulation, applied to every
// request of the page), the page served from 127.0.0.1 with gzip as a static host does,
// a fresh profile each time (nothing cached, no service worker). Plan, for each run:
// 1. open the page and wait for the first picture, then for every pack;
// 2. read the page's own record: the bytes that had come down by the first picture
//    (Resource Timing), its time, and when each pack was unpacked;
// 3. print the median of the runs as "figure:" lines.
//
// usage: node bench/web_first_picture.mjs [PAGE_DIR] [--mbit 1.5] [--latency 150] [--runs 3]
import { existsSync } from "node:fs";
import { join } from "node:path";
import { serve } from "../tests/web/serve.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? Number(args[at + 1]) : fallback;
};
const pageDir = args.find((a, i) => !a.startsWith("--") && !(i > 0 && args[i - 1].startsWith("--"))) ||
                "build/web/page";
const mbit = option("--mbit", 1.5), latency = option("--latency", 150), runs = option("--runs", 3);
const here = new URL(".", import.meta.url).pathname;
if (!existsSync(join(pageDir, "index.html"))) {
  console.error(`no page at ${pageDir}`);
  process.exit(1);
}
const { chromium } = await import(join(here, "../tests/web/node_modules/playwright-core/index.mjs"));

const { server, url } = await serve(pageDir);
const flags = ["--disable-gpu", "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync"];
if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
                                        args: flags });
const results = [];
for (let run = 0; run < runs; run++) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 },
                                             serviceWorkers: "block" });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", {
    offline: false, latency, downloadThroughput: (mbit * 1e6) / 8, uploadThroughput: (mbit * 1e6) / 8,
  });
  await page.goto(url + "?ads=off");
  await page.waitForFunction(() => window.tbPage && window.tbPage.firstFrameMs > 0, null,
                             { timeout: 120000, polling: 50 });
  await page.waitForFunction(() => window.tbPage.allPacksIn, null, { timeout: 300000, polling: 100 });
  results.push(await page.evaluate(() => ({
    bytes: window.tbPage.bytesBeforeFirstPicture, first: window.tbPage.firstFrameMs,
    packs: window.tbPage.packTimes,
  })));
  await context.close();
}
await browser.close();
server.close();

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const seconds = (ms) => (ms / 1000).toFixed(1) + " s";
console.log(`figure: network ${mbit} Mbit/s, ${latency} ms latency, gzip; median of ${runs} runs`);
console.log(`figure: bytes before the first picture ${median(results.map((r) => r.bytes))}`);
console.log(`figure: first picture at ${seconds(median(results.map((r) => r.first)))}`);
for (const pack of Object.keys(results[0].packs))
  console.log(`figure: pack ${pack} in at ${seconds(median(results.map((r) => r.packs[pack])))}`);
