// The browser build's measurements, in Debian's Chromium (headless) on a
// phone-sized touch screen, against the targets the page is held to:
//  - first frame: navigation start to the first paint of the canvas
//    (__bride.firstPaintMs), on a fresh visit, several loads;
//  - the studio's frame time while the bride is being dressed: __bride.tickMs
//    (game step + draw + paint of each animation frame) over a few hundred
//    frames of real animation-frame play while items are put on by touch,
//    twice: the first time each panel's art is painted as it shows, the
//    second time it is painted already; with the taps that the slowest
//    ticks followed;
//  - an idle screen's cost: the renderer's CPU time per second of wall time
//    (the DevTools protocol's TaskDuration) on a screen left alone, and how
//    many of its ticks painted;
//  - page weight: the bytes of each file as served (gzip);
//  - memory: the wasm heap plus the JS heap.
// A measurement, not a test: it prints a table and the machine's load.
//   node web/bench/page_bench.mjs [--page DIR] [--loads N] [--idle SECONDS]
import { cpus, loadavg } from "node:os";
import { join, resolve } from "node:path";
import { launchBrowser, phoneContext, rootDir, servePage, Touch, waitFor } from "../tests/browser.mjs";
import { playRoad, readRoad, pageParams, screenOf } from "../tests/road.mjs";

const opt = { page: join(rootDir, "build-web", "page"), loads: 5, idle: 5 };
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  const key = process.argv[i].replace(/^--/, "");
  if (!(key in opt)) {
    console.error("usage: page_bench.mjs [--page DIR] [--loads N] [--idle SECONDS]");
    process.exit(2);
  }
  opt[key] = key === "page" ? resolve(process.argv[i + 1]) : Number(process.argv[i + 1]);
}

const road = readRoad(join(rootDir, "web", "tests", "page_road.bride"));
const { width, height } = screenOf(road.options);
const scale = width / 360;
const rows = [];  // [what, figure, target, verdict]
const row = (what, figure, target = "", ok = null) =>
  rows.push([what, figure, target, ok === null ? "" : ok ? "ok" : "MISSED"]);
const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};
const ms = (v) => `${v.toFixed(2)} ms`;
const mb = (v) => `${(v / 1048576).toFixed(2)} MB`;

const server = await servePage(opt.page);
const browser = await launchBrowser();
const version = browser.version();
const loadBefore = loadavg();
try {
  // --- First frame and page weight: fresh visits (an empty cache and store).
  const firsts = [];
  let weight = null;
  for (let i = 0; i < opt.loads; ++i) {
    const context = await phoneContext(browser, { width, height, scale });
    const page = await context.newPage();
    // What came over the wire for each file (compressed, headers included).
    const net = await context.newCDPSession(page);
    const urls = new Map(), bytes = new Map();
    net.on("Network.responseReceived", (e) => urls.set(e.requestId, e.response.url));
    net.on("Network.loadingFinished", (e) => bytes.set(e.requestId, e.encodedDataLength));
    await net.send("Network.enable");
    const params = new URLSearchParams({ seed: road.options.seed, now: road.options.now, size: `${width}x${height}`, mute: "1" });
    await page.goto(`${server.url}?${params}`, { waitUntil: "load" });
    firsts.push(await waitFor(page, "the canvas paints", () => window.__bride && window.__bride.firstPaintMs > 0 &&
                              window.__bride.firstPaintMs));
    if (!weight) weight = new Map([...bytes].map(([id, n]) => [new URL(urls.get(id) || "x:/?").pathname, n]));
    await context.close();
  }
  if (firsts.length) {
    row("first frame after load (median)", ms(quantile(firsts, 0.5)), "<= 2000 ms", quantile(firsts, 0.5) <= 2000);
    row("  each load", firsts.map((v) => v.toFixed(0)).join(", ") + " ms");
  }
  const kinds = { wasm: 0, data: 0, js: 0, html: 0, other: 0 };
  for (const [path, bytes] of weight || []) {
    const ext = (/\.([a-z]+)$/.exec(path.endsWith("/") ? "index.html" : path) || [])[1];
    kinds[ext in kinds ? ext : "other"] += bytes;
  }
  const total = Object.values(kinds).reduce((a, b) => a + b, 0);
  for (const k of Object.keys(kinds)) if (kinds[k]) row(`page weight, ${k} (as served)`, mb(kinds[k]));
  if (weight) row("page weight, total", mb(total), "<= 6 MB", total <= 6 * 1048576);

  // --- The studio, on the browser's animation frames: the road to it is
  // stepped through quickly (__brideStep runs frames on top of the loop's;
  // a held advert waits for its close however many frames pass), then
  // items are put on by touch while the loop plays alone.
  const context = await phoneContext(browser, { width, height, scale });
  const page = await context.newPage();
  const { manual, ...looping } = pageParams(road.options);
  await playRoad(road, { page, context, base: server.url, scale, until: "studio.png", params: looping,
                         followLocate: true, settle: true });
  const touch = await Touch.on(context, page);
  const frames = () => page.evaluate(() => window.__bride.frames);
  const afterFrames = async (n) => {
    const until = (await frames()) + n;
    await waitFor(page, `${n} animation frames pass`, (u) => window.__bride.frames >= u, until);
  };
  const tap = async (name) => {
    const at = await page.evaluate((n) => window.__brideLocate(n), name);
    if (!at) throw new Error(`the studio shows no ${name} to tap`);
    await touch.down(at[0] / scale, at[1] / scale);
    await afterFrames(2);
    await touch.up(at[0] / scale, at[1] / scale);
  };
  // Every category's panel in turn and a few of its free items, each tap
  // given a few frames; then the same again, when their art is painted
  // already. The ticks of each round are kept apart.
  const dressing = [["Dress_Panel_Button", "Dress_1", "Dress_3", "Dress_4"],
                    ["Hair_Panel_Button", "Hair_1", "Hair_2", "Hair_3"],
                    ["Lipstick_Panel_Button", "Lipstick_1", "Lipstick_2", "Lipstick_4"],
                    ["Earrings_Panel_Button", "Earring_1", "Earring_2", "Earring_3"],
                    ["Necklace_Panel_Button", "Necklace_1", "Necklace_2", "Necklace_3"]];
  const onScreen = async (name) => {
    const at = await page.evaluate((n) => window.__brideLocate(n), name);
    return at && at[0] > 0 && at[0] < width && at[1] > 0 && at[1] < height;
  };
  const rounds = [];
  for (let round = 0; round < 2; ++round) {
    const start = await frames();
    const taps = [];
    const tickTimes = [];
    // The page keeps the last 600 ticks: they are taken out as they come.
    const slowest = [];  // the slowest tick after each tap, with the tap
    const collect = async (after) => {
      const got = await page.evaluate(() => window.__bride.tickMs.splice(0));
      tickTimes.push(...got);
      if (after && got.length) slowest.push([after, Math.max(...got)]);
    };
    await page.evaluate(() => window.__bride.tickMs.splice(0));
    for (const [panel, ...items] of dressing) {
      if (!(await onScreen(panel))) continue;
      await collect();
      await tap(panel);
      taps.push(panel);
      await afterFrames(90);  // the panel slides in
      await collect(panel);
      for (const item of items) {
        if (!(await onScreen(item))) continue;
        await tap(item);
        taps.push(item);
        await afterFrames(30);
        await collect(item);
      }
    }
    rounds.push({ ticks: tickTimes, frames: (await frames()) - start, taps, slowest });
  }
  for (const [i, r] of rounds.entries()) {
    const p95 = quantile(r.ticks, 0.95);
    const what = i === 0 ? "first dressing (art painted as shown)" : "second dressing (art painted)";
    row(`studio tick, ${what}, p50`, ms(quantile(r.ticks, 0.5)));
    row(`studio tick, ${what}, p95`, ms(p95), "<= 16 ms", p95 <= 16);
    row(`  ticks, worst, taps`, `${r.ticks.length} ticks over ${r.frames} frames, worst ${ms(Math.max(...r.ticks))}, ` +
        `${r.taps.length} taps (${r.taps.filter((t) => !t.endsWith("Button")).length} items)`);
    const worst = [...r.slowest].sort((a, b) => b[1] - a[1]).slice(0, 3);
    row(`  slowest after`, worst.map(([t, v]) => `${t} ${v.toFixed(1)} ms`).join(", "));
  }

  // --- An idle screen: the studio left alone once the last tap settled.
  await afterFrames(180);
  const cdp = await context.newCDPSession(page);
  await cdp.send("Performance.enable");
  const metric = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
  const before = await metric();
  const b0 = await page.evaluate(() => [window.__bride.frames, window.__bride.painted]);
  await page.waitForTimeout(opt.idle * 1000);  // a measured span of wall time, not a wait for the game
  const after = await metric();
  const b1 = await page.evaluate(() => [window.__bride.frames, window.__bride.painted]);
  const busy = (after.TaskDuration - before.TaskDuration) / opt.idle;
  row("idle studio: renderer CPU per second", `${(busy * 1000).toFixed(1)} ms/s`, "next to nothing");
  row("idle studio: script per second", `${(((after.ScriptDuration - before.ScriptDuration) / opt.idle) * 1000).toFixed(1)} ms/s`);
  row("idle studio: ticks that painted", `${b1[1] - b0[1]} of ${b1[0] - b0[0]}`);

  // --- Memory: the wasm heap and the JS heap.
  const heap = await cdp.send("Runtime.getHeapUsage");
  const wasm = await page.evaluate(() => (typeof wasmMemory !== "undefined" ? wasmMemory.buffer.byteLength : HEAPU8.length));
  row("memory: wasm heap", mb(wasm));
  row("memory: JS heap used / total", `${mb(heap.usedSize)} / ${mb(heap.totalSize)}`);
  row("memory: wasm + JS heap", mb(wasm + heap.totalSize), "<= 200 MB", wasm + heap.totalSize <= 200 * 1048576);
} finally {
  await browser.close();
  await server.close();
}

const head = ["measure", "figure", "target", ""];
const all = [head, ...rows];
const widths = head.map((_, c) => Math.max(...all.map((r) => r[c].length)));
console.log(`browser measurements: Chromium ${version} headless, ${width}x${height} at ${scale}x, ` +
            `load ${loadBefore.map((v) => v.toFixed(2)).join(" ")} before, ${loadavg().map((v) => v.toFixed(2)).join(" ")} after (1, 5, 15 min) on ${cpus().length} cores`);
for (const r of all) console.log("  " + r.map((v, c) => v.padEnd(widths[c])).join("  "));
