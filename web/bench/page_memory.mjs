// The browser build's memory along the page's road (web/tests/page_road.bride)
// in Debian's Chromium (headless): at each of the road's screenshots, the wasm
// heap's size, the bytes the allocator has in use and free, and what the
// paintings and their ready copies hold. A measurement, not a test.
//   node web/bench/page_memory.mjs [--page DIR] [--loop]
// With --loop the page runs on its animation frames as a player's would
// (the road's frames stepped on top), otherwise one frame per step.
import { join, resolve } from "node:path";
import { launchBrowser, phoneContext, rootDir, servePage } from "../tests/browser.mjs";
import { pageParams, playRoad, readRoad, screenOf } from "../tests/road.mjs";

let pageDir = join(rootDir, "build-web", "page"), loop = false;
for (let i = 2; i < process.argv.length; ++i) {
  if (process.argv[i] === "--page" && i + 1 < process.argv.length) pageDir = resolve(process.argv[++i]);
  else if (process.argv[i] === "--loop") loop = true;
  else {
    console.error("usage: page_memory.mjs [--page DIR] [--loop]");
    process.exit(2);
  }
}
const road = readRoad(join(rootDir, "web", "tests", "page_road.bride"));
const { width, height } = screenOf(road.options);
const scale = width / 360;
const server = await servePage(pageDir);
const browser = await launchBrowser();
try {
  const context = await phoneContext(browser, { width, height, scale });
  const page = await context.newPage();
  const { manual, ...looping } = pageParams(road.options);
  console.log(`memory along the road, ${width}x${height}, ${loop ? "animation frames" : "stepped"} (MB)`);
  console.log("  " + ["moment", "heap", "in use", "free", "paintings", "copies"].map((h, i) => h.padEnd(i ? 10 : 20)).join(""));
  await playRoad(road, {
    page, context, base: server.url, scale, followLocate: loop, params: loop ? looping : null, settle: loop,
    onScreenshot: async (name) => {
      const m = await page.evaluate(() => window.__brideMemory());
      const cols = [m.heap, m.used, m.free, m.paintings, m.copies].map((v) => v.toFixed(1).padEnd(10));
      console.log("  " + name.replace(/\.png$/, "").padEnd(20) + cols.join(""));
    },
  });
} finally {
  await browser.close();
  await server.close();
}
