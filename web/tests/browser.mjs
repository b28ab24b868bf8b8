// What the browser test, the browser measurements and the screenshot maker
// share: the project's own server for the built page, Debian's
// Chromium started headless through the pinned driver on a phone-sized touch
// screen, the page opened with the test parameters, real touch events on its
// canvas, and the canvas's pixels compared with a PNG the desktop runner
// wrote, decoded by the page itself (an <img> drawn on a canvas) so no PNG
// library is needed.
import { spawn } from "node:child_process";
import { createServer } from "node:net";
import { existsSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = fileURLToPath(new URL(".", import.meta.url));
export const webDir = resolve(here, "..");
export const rootDir = resolve(webDir, "..");

const { chromium } = await import(join(webDir, "node_modules", "playwright-core", "index.mjs"));

// The page served as players get it: by the project's own server
// (web/serve.js, what ./run.sh web runs), gzip as served, on a free port of
// 127.0.0.1. Returns {url, close}.
export async function servePage(pageDir) {
  const port = await new Promise((ok, fail) => {
    const probe = createServer();
    probe.once("error", fail);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => ok(port));
    });
  });
  const child = spawn(process.execPath, [join(webDir, "serve.js"), resolve(pageDir), String(port)],
                      { stdio: ["ignore", "pipe", "pipe"] });
  let said = "";
  const url = await new Promise((ok, fail) => {
    const timer = setTimeout(() => fail(new Error(`web/serve.js did not say its address in 30 s: ${said}`)), 30000);
    const hear = (chunk) => {
      said += chunk;
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(said);
      if (m) {
        clearTimeout(timer);
        ok(m[0]);
      }
    };
    child.stdout.on("data", hear);
    child.stderr.on("data", hear);
    child.once("exit", (code) => {
      clearTimeout(timer);
      fail(new Error(`web/serve.js ended (exit ${code}): ${said}`));
    });
  });
  child.removeAllListeners("exit");
  return { url, close: () => new Promise((ok) => {
    if (child.exitCode !== null) return ok();
    child.once("exit", () => ok());
    child.kill("SIGTERM");
  }) };
}

// Debian's Chromium, headless. The driver starts the browser itself, not
// Debian's wrapper script, which looks for settings of its own; colours are
// taken as sRGB so a drawn PNG keeps its bytes.
export function chromiumPath() {
  for (const p of [process.env.BRIDE_CHROMIUM, "/usr/lib/chromium/chromium", "/usr/bin/chromium"])
    if (p && existsSync(p)) return p;
  throw new Error("Chromium is not installed: apt-get install chromium (README, the web toolchain)");
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: chromiumPath(), headless: true, timeout: 60000,
    args: ["--force-color-profile=srgb", "--disable-gpu", "--no-first-run",
           "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
           "--autoplay-policy=no-user-gesture-required"],
  });
}

// A phone: a touch screen whose CSS pixels times the device scale are the
// device screen, so a touch at a whole CSS pixel lands on a whole device pixel.
export async function phoneContext(browser, { width, height, scale }) {
  return browser.newContext({ viewport: { width: Math.round(width / scale), height: Math.round(height / scale) },
                              deviceScaleFactor: scale, hasTouch: true, isMobile: true });
}

// Waits for `test` (a function run in the page) to return something true,
// polling; on timeout fails with `what` and the page's state.
export async function waitFor(page, what, test, arg, timeoutMs = 60000) {
  try {
    const handle = await page.waitForFunction(test, arg, { timeout: timeoutMs, polling: 50 });
    return await handle.jsonValue();
  } catch (e) {
    let state = "";
    try {
      state = await page.evaluate(() => JSON.stringify(window.__bride || null));
    } catch {}
    throw new Error(`${what}: not so after ${timeoutMs / 1000} s (page state ${state}): ${e.message.split("\n")[0]}`);
  }
}

// Opens the page with the test parameters and waits until the game started.
export async function openPage(page, base, params) {
  const query = new URLSearchParams(params).toString();
  await page.goto(`${base}?${query}`, { waitUntil: "load", timeout: 60000 });
  await waitFor(page, "the game starts on the page", () => window.__bride && window.__bride.started);
}

// The page's touch screen: real touch events from the browser's input
// pipeline, at CSS pixels of the page. The browser may hold a move back to
// its next frame, so each event is followed until the page has had its
// pointer event: the game hears of it before the next step, as the runner's
// pointer lines take effect on the next frame.
export class Touch {
  constructor(page, session) {
    this.page = page;
    this.session = session;
    this.at = null;  // where the finger is while it is down
  }
  static async on(context, page) {
    return new Touch(page, await context.newCDPSession(page));
  }
  async send(type, touchPoints, pointerType) {
    // A counter of the page's pointer events, put back after a reload.
    const before = await this.page.evaluate(() => {
      if (window.__touchSeen === undefined) {
        window.__touchSeen = { pointerdown: 0, pointermove: 0, pointerup: 0 };
        for (const kind of Object.keys(window.__touchSeen))
          window.addEventListener(kind, () => ++window.__touchSeen[kind], true);
      }
      return { ...window.__touchSeen };
    });
    await this.session.send("Input.dispatchTouchEvent", { type, touchPoints });
    await waitFor(this.page, `the page gets the ${pointerType} of a ${type}`,
                  ([kind, n]) => window.__touchSeen[kind] > n, [pointerType, before[pointerType]], 10000);
  }
  async down(x, y) {
    await this.send("touchStart", [{ x, y, id: 1 }], "pointerdown");
    this.at = [x, y];
  }
  async move(x, y) {
    await this.send("touchMove", [{ x, y, id: 1 }], "pointermove");
    this.at = [x, y];
  }
  // The finger lifts at (x, y), moved there first if it is elsewhere.
  async up(x, y) {
    if (x !== undefined && this.at && (this.at[0] !== x || this.at[1] !== y)) await this.move(x, y);
    await this.send("touchEnd", [], "pointerup");
    this.at = null;
  }
  async tap(x, y) {
    await this.down(x, y);
    await this.up(x, y);
  }
}

// The canvas's pixels compared in the page with the PNG file `refPath`
// (handed to the page as a data: address, which keeps the canvas readable).
// Returns the figures: the share of pixels that differ at all, that differ
// by 1 to 4 levels (`slight`), that differ by more than `strong` levels in
// some channel, the largest difference, and `blocks`: the `block`-pixel
// squares in which more than `solid` of the pixels differ strongly (and
// `worstBlock`, the largest share of such pixels in a square), which
// text never does (a glyph set a little differently differs along its
// strokes, a missing or wrong picture differs all over). With `diffOut` the
// page also returns a PNG (base64) of the difference: the reference greyed,
// strong differences red, weaker ones yellow.
export async function compareCanvas(page, refPath, { strong = 64, block = 24, solid = 0.6, diffOut = false } = {}) {
  const refUrl = "data:image/png;base64," + readFileSync(refPath).toString("base64");
  return page.evaluate(async ({ refUrl, strong, block, solid, diffOut }) => {
    const screen = document.querySelector("canvas");
    const w = screen.width, h = screen.height;
    const img = new Image();
    img.src = refUrl;
    try {
      await img.decode();
    } catch (e) {
      return { error: `the reference could not be decoded: ${e}` };
    }
    if (img.naturalWidth !== w || img.naturalHeight !== h)
      return { error: `the reference is ${img.naturalWidth}x${img.naturalHeight}, the canvas ${w}x${h}` };
    const refCanvas = document.createElement("canvas");
    refCanvas.width = w;
    refCanvas.height = h;
    const rc = refCanvas.getContext("2d", { willReadFrequently: true });
    rc.drawImage(img, 0, 0);
    const ref = rc.getImageData(0, 0, w, h).data;
    const cur = screen.getContext("2d").getImageData(0, 0, w, h).data;
    const bw = Math.ceil(w / block), bh = Math.ceil(h / block);
    const strongIn = new Uint32Array(bw * bh);
    let differing = 0, strongly = 0, maxDiff = 0, slight = 0;
    const out = diffOut ? new Uint8ClampedArray(w * h * 4) : null;
    for (let y = 0, i = 0; y < h; ++y) {
      for (let x = 0; x < w; ++x, i += 4) {
        const d = Math.max(Math.abs(ref[i] - cur[i]), Math.abs(ref[i + 1] - cur[i + 1]),
                           Math.abs(ref[i + 2] - cur[i + 2]));
        if (d > maxDiff) maxDiff = d;
        if (d > 0) ++differing;
        if (d > 0 && d <= 4) ++slight;
        if (d > strong) {
          ++strongly;
          ++strongIn[((y / block) | 0) * bw + ((x / block) | 0)];
        }
        if (out) {
          const g = (ref[i] + ref[i + 1] + ref[i + 2]) / 12 + 160;
          if (d > strong) out.set([255, 0, 0, 255], i);
          else if (d > 0) out.set([255, 200, 0, 255], i);
          else out.set([g, g, g, 255], i);
        }
      }
    }
    const blocks = [];
    let worstBlock = 0;
    for (let by = 0; by < bh; ++by)
      for (let bx = 0; bx < bw; ++bx) {
        const bwPx = Math.min(block, w - bx * block), bhPx = Math.min(block, h - by * block);
        const share = strongIn[by * bw + bx] / (bwPx * bhPx);
        if (share > worstBlock) worstBlock = share;
        if (share > solid) blocks.push([bx * block, by * block]);
      }
    let diffPng = null;
    if (out && differing > 0) {
      const dc = document.createElement("canvas");
      dc.width = w;
      dc.height = h;
      dc.getContext("2d").putImageData(new ImageData(out, w, h), 0, 0);
      diffPng = dc.toDataURL("image/png").split(",")[1];
    }
    const n = w * h;
    return { width: w, height: h, differing: differing / n, slight: slight / n, strong: strongly / n, maxDiff,
             blocks: blocks.length, worstBlock, firstBlocks: blocks.slice(0, 5), diffPng };
  }, { refUrl, strong, block, solid, diffOut });
}

// The canvas as a PNG (base64), read from its own pixels rather than a scaled
// page screenshot.
export async function canvasPng(page) {
  return page.evaluate(() => document.querySelector("canvas").toDataURL("image/png").split(",")[1]);
}
