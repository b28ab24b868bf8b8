// The browser build in a real Chromium: a phone-sized touch screen plays a
// first visit on the page (the splash to the menu, the sound turned off,
// taps to the theme board, a name typed, the studio, a dress put on, a
// contest won and its gems stored), then loads the page again and finds the
// gems and the sound setting kept; then plays the road's start on a page of
// another shape, the screen letterboxed into it. At every screenshot line of
// the road the canvas's own pixels are compared with the desktop runner's
// screenshot of the same moment (web/tests/page_road.bride and
// page_reload.bride, played by `bride run` on one store folder with the same
// seed, clock and inputs at the same frames).
//
// What counts as the same picture: the desktop sets text with SDL2_ttf and
// the browser with stb_truetype, so glyph edges differ; the rest is the same
// code on the same numbers, but floating-point functions of the two C
// libraries (sin, cos and the like) may round their last bit differently, so
// painted art may differ by a few levels. So a screenshot passes when at
// most kStrongShare of its pixels differ by more than kStrongLevels in a
// channel (glyph edges), and no kBlock-pixel square has more than kSolid of
// its pixels so different (a glyph's strokes never fill a square; a missing,
// moved or wrong picture does: a 40-pixel patch of wrong colour fails). The
// figures are printed for every screenshot (one run: at most 0.095% of
// pixels beyond 64 levels, most differing pixels within 4 levels, at most
// 37% of a square beyond 64 levels), and for a failing one the page's
// picture and a difference picture are kept in the output folder.
//
//   node web/tests/page_test.mjs --page build-web/page --bride build/bride --out build-web/page-test
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, rmSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { compareCanvas, launchBrowser, phoneContext, rootDir, servePage, waitFor } from "./browser.mjs";
import { playRoad, readRoad, screenOf } from "./road.mjs";

const kStrongLevels = 64;
const kStrongShare = 0.005;
const kBlock = 16;
const kSolid = 0.6;

function args() {
  const out = { page: join(rootDir, "build-web", "page"), bride: join(rootDir, "build", "bride"),
                out: join(rootDir, "build-web", "page-test") };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, "");
    if (!(key in out) || i + 1 >= argv.length) {
      console.error("usage: page_test.mjs [--page DIR] [--bride EXE] [--out DIR]");
      process.exit(2);
    }
    out[key] = resolve(argv[i + 1]);
  }
  return out;
}

// The desktop runner, built first if this checkout has none yet.
function desktopRunner(path) {
  if (existsSync(path)) return path;
  const build = join(rootDir, "build");
  console.log(`page test: ${path} is missing; building the desktop runner in ${build}`);
  const steps = [["cmake", ["-S", rootDir, "-B", build, "-DCMAKE_BUILD_TYPE=Release"]],
                 ["cmake", ["--build", build, "--target", "bride", "-j4"]]];
  for (const [cmd, cmdArgs] of steps) {
    const r = spawnSync(cmd, cmdArgs, { stdio: "inherit" });
    if (r.status !== 0) throw new Error(`${cmd} ${cmdArgs.join(" ")} failed`);
  }
  return join(build, "bride");
}

// The reference pictures: both roads played by the desktop runner, one after
// the other on one store folder, as the page plays them.
function referenceShots(bride, roads, refDir) {
  const data = join(refDir, "store");
  rmSync(refDir, { recursive: true, force: true });
  mkdirSync(data, { recursive: true });
  for (const road of roads) {
    const r = spawnSync(bride, ["run", "--data", data, road.path], { cwd: refDir, encoding: "utf8" });
    if (r.status !== 0)
      throw new Error(`the desktop runner failed on ${road.path} (exit ${r.status}):\n${r.stdout}${r.stderr}`);
  }
}

function pct(v) {
  return (100 * v).toFixed(3) + "%";
}

async function main() {
  const opt = args();
  if (!existsSync(join(opt.page, "index.html")))
    throw new Error(`no page at ${opt.page}: build it first (./run.sh web, or cmake --build build-web)`);
  const bride = desktopRunner(opt.bride);
  const here = new URL(".", import.meta.url).pathname;
  const roads = [readRoad(join(here, "page_road.bride")), readRoad(join(here, "page_reload.bride"))];
  const refDir = join(opt.out, "reference"), keptDir = join(opt.out, "page");
  referenceShots(bride, roads, refDir);
  rmSync(keptDir, { recursive: true, force: true });
  mkdirSync(keptDir, { recursive: true });

  const { width, height } = screenOf(roads[0].options);
  const scale = width / 360;  // a phone 360 CSS pixels wide
  const server = await servePage(opt.page);
  const browser = await launchBrowser();
  const rows = [], problems = [];
  try {
    const context = await phoneContext(browser, { width, height, scale });
    const page = await context.newPage();
    const consoleLines = [];
    page.on("console", (m) => consoleLines.push(m.text()));
    page.on("pageerror", (e) => problems.push(`the page threw: ${e.message}`));
    const compare = async (shown, name, line, where = "") => {
      const r = await compareCanvas(shown, join(refDir, name), { strong: kStrongLevels, block: kBlock,
                                                                 solid: kSolid, diffOut: true });
      const label = where ? `${name} (${where})` : name;
      if (r.error) throw new Error(`${label} (line ${line.n}): ${r.error}`);
      const ok = r.strong <= kStrongShare && r.blocks === 0;
      rows.push([label, pct(r.differing), pct(r.slight), pct(r.strong), String(r.maxDiff),
                 `${(100 * r.worstBlock).toFixed(0)}%`, String(r.blocks), ok ? "ok" : "DIFFERS"]);
      const kept = (suffix) => join(keptDir, name.replace(/\.png$/, `${where ? "-other" : ""}${suffix}.png`));
      if (r.diffPng) writeFileSync(kept("-diff"), Buffer.from(r.diffPng, "base64"));
      if (!ok) {
        const png = await shown.evaluate(() => document.querySelector("canvas").toDataURL("image/png").split(",")[1]);
        writeFileSync(kept(""), Buffer.from(png, "base64"));
        problems.push(`${label}: ${pct(r.strong)} of the pixels differ by more than ${kStrongLevels} levels ` +
                      `(at most ${pct(kStrongShare)}), ${r.blocks} squares differ all over` +
                      (r.blocks ? ` (first at ${r.firstBlocks.map((b) => b.join(",")).join(" ")})` : "") +
                      `; the page's picture and the difference are in ${keptDir}`);
      }
    };
    const onScreenshot = (name, line) => compare(page, name, line);
    try {
      await playRoad(roads[0], { page, context, base: server.url, scale, onScreenshot });
      // The page writes its store back after each frame that committed to
      // it; a reload comes once that write-back is done, as a player's does.
      await waitFor(page, "the page's store is written back", () =>
        window.__bride.saves > 0 && !window.__bride.saving);
      await playRoad(roads[1], { page, context, base: server.url, scale, reload: true, onScreenshot });
      // The same screen on a page of another shape (412x869 CSS pixels at
      // 2.625x: a phone whose browser bars take some of its height): the
      // canvas is letterboxed into it, with bars at the sides, and taps go
      // through the letterbox to where the page finds each object, up to the
      // sound turned off.
      const other = await browser.newContext({ viewport: { width: 412, height: 869 }, deviceScaleFactor: 2.625,
                                              hasTouch: true, isMobile: true });
      const letterboxed = await other.newPage();
      letterboxed.on("pageerror", (e) => problems.push(`the letterboxed page threw: ${e.message}`));
      await playRoad(roads[0], { page: letterboxed, context: other, base: server.url, scale, followLocate: true,
                                 until: "menu_sound_off.png",
                                 onScreenshot: (name, line) => compare(letterboxed, name, line, "412x869 page") });
      await other.close();
    } catch (e) {
      problems.push(e.message);
    }
    if (problems.length && consoleLines.length)
      console.log("page console (last lines):\n  " + consoleLines.slice(-15).join("\n  "));
  } finally {
    await browser.close();
    await server.close();
  }

  const head = ["screenshot", "differ", "by 1-4", `by >${kStrongLevels}`, "max", "worst square", "solid squares", ""];
  const all = [head, ...rows];
  const widths = head.map((_, c) => Math.max(...all.map((r) => r[c].length)));
  console.log(`page test: ${width}x${height} device pixels (${360}x${height / scale} CSS at ${scale}x), ` +
              `tolerance: at most ${pct(kStrongShare)} of pixels off by more than ${kStrongLevels} levels, ` +
              `no ${kBlock}-pixel square more than ${kSolid * 100}% so`);
  for (const r of all) console.log("  " + r.map((v, c) => v.padEnd(widths[c])).join("  "));
  if (problems.length) {
    for (const p of problems) console.error("page test: " + p);
    process.exit(1);
  }
  console.log("page test: the page in Chromium shows what the desktop runner shows");
}

main().catch((e) => {
  console.error("page test: " + (e && e.message ? e.message : e));
  process.exit(1);
});
