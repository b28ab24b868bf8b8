// Plays a runner script (docs/runner.md) on the page in Chromium, line by
// line, as the desktop runner plays it headless: `frame N` steps the page's
// game N engine frames (the page is opened with manual=1, so nothing else
// moves it), pointer lines become real touches on the canvas, keyboard lines
// real keys, `ads close` the player's tap on the advert's close control, and
// `screenshot NAME` hands the canvas to the caller. Only the commands a road
// for the page needs are known; any other line is an error naming it.
import { readFileSync } from "node:fs";
import { Touch, openPage, waitFor } from "./browser.mjs";

// The tokens of one script line, as the runner splits them: spaces between,
// double quotes around a token with spaces (\" and \\ inside), and a comment
// from a `#` that starts a token and is followed by a space or the line's end.
// Returns {tokens, comment}.
export function splitLine(line) {
  const tokens = [];
  let i = 0;
  while (i < line.length) {
    if (line[i] === " " || line[i] === "\t") {
      ++i;
      continue;
    }
    if (line[i] === "#" && (i + 1 === line.length || line[i + 1] === " "))
      return { tokens, comment: line.slice(i + 1).trim() };
    let tok = "";
    if (line[i] === '"') {
      ++i;
      while (i < line.length && line[i] !== '"') {
        if (line[i] === "\\" && i + 1 < line.length) ++i;
        tok += line[i++];
      }
      ++i;
    } else {
      while (i < line.length && line[i] !== " " && line[i] !== "\t") tok += line[i++];
    }
    tokens.push(tok);
  }
  return { tokens, comment: "" };
}

// A script read for the page: its options (from the `# options:` line) and
// its lines, each with its number.
export function readRoad(path) {
  const text = readFileSync(path, "utf8").split("\n");
  const options = {};
  const head = /^# options: (.*)$/.exec(text[0] || "");
  if (head) {
    const opts = splitLine(head[1]).tokens;
    for (let i = 0; i + 1 < opts.length; i += 2) options[opts[i].replace(/^--/, "")] = opts[i + 1];
  }
  const lines = [];
  text.forEach((raw, n) => {
    const { tokens, comment } = splitLine(raw);
    if (tokens.length) lines.push({ n: n + 1, tokens, comment, raw: raw.trim() });
  });
  return { path, options, lines };
}

export function screenOf(options) {
  const m = /^(\d+)x(\d+)$/.exec(options.screen || "1080x1920");
  return { width: Number(m[1]), height: Number(m[2]) };
}

// The page's URL parameters for a road's options: its seed, clock and screen,
// stepped by hand, quiet.
export function pageParams(options) {
  const { width, height } = screenOf(options);
  const params = { manual: "1", mute: "1", size: `${width}x${height}` };
  if (options.seed) params.seed = options.seed;
  if (options.now) params.now = options.now;
  return params;
}

// The centre of a full-screen advert's close control on a screen of this
// size, in device pixels: a square of 40 units, 12 units in from the top
// right corner below the camera cutout, a unit being a 360th of the widest
// 9:16 phone the screen holds (as the game's placeholders stand).
export function adCloseAt([width, height]) {
  const u = Math.min(width, (height * 9) / 16) / 360;
  const cutTop = height * 20 > width * 41 ? 32 * u : 0;
  return [width - 52 * u + 20 * u, cutTop + 12 * u + 20 * u];
}

function fail(road, line, why) {
  throw new Error(`${road.path}:${line.n}: ${line.raw}: ${why}`);
}

// Plays `road` on `page` (already opened, or opened here on `open`), with
// `scale` device pixels to a CSS pixel. `onScreenshot(name, line)` is awaited
// at each screenshot line. `locateSlack` is how far (device pixels) an
// object named after a tap may stand from where the road taps it.
// With `followLocate` a tap on a named object goes where the page finds it
// (the road's own pixels are for its screen size only), through the page's
// letterbox, and a closed advert's close control is found from the screen's
// size; `until` stops the road at
// the screenshot of that name. With `settle` (a page on its own animation
// frames, whose touches land between the road's steps) an expected scene or
// stored value is waited for a few seconds before it counts as missed.
export async function playRoad(road, { page, context, base, scale, reload = false, onScreenshot,
                                       locateSlack = 6, followLocate = false, until = null,
                                       params = null, settle = false }) {
  const touch = await Touch.on(context, page);
  // Device pixels to the page's CSS pixels: the road's own screen divides
  // exactly by the device scale; with followLocate the page may be any shape,
  // so the canvas's letterbox is measured (object-fit: contain centres it).
  const toPage = async (x, y) => {
    if (!followLocate) return [x / scale, y / scale];
    const [left, top, bw, bh, cw, ch] = await page.evaluate(() => {
      const c = document.querySelector("canvas");
      const r = c.getBoundingClientRect();
      return [r.left, r.top, r.width, r.height, c.width, c.height];
    });
    const s = Math.min(bw / cw, bh / ch);
    return [left + (bw - cw * s) / 2 + x * s, top + (bh - ch * s) / 2 + y * s];
  };
  let shift = [0, 0];  // with followLocate: where the page found the object less where the road put it
  // What the page reads now, or with `settle` once it passes `ok` (5 s at most).
  const settled = async (read, ok) => {
    let value = await read();
    for (let tries = 0; settle && !ok(value) && tries < 50; ++tries) {
      await page.waitForTimeout(100);  // the page's own frames run meanwhile
      value = await read();
    }
    return value;
  };
  for (const line of road.lines) {
    const [cmd, ...args] = line.tokens;
    const sub = args[0];
    if (cmd === "open") {
      if (args.length !== 1 || args[0] !== "Splash") fail(road, line, "the page always opens on the splash");
      if (reload) {
        await page.reload({ waitUntil: "load", timeout: 60000 });
        await waitFor(page, "the game starts again after the reload", () => window.__bride && window.__bride.started);
      } else {
        await openPage(page, base, params || pageParams(road.options));
      }
    } else if (cmd === "frame") {
      const n = args.length ? Number(args[0]) : 1;
      if (!Number.isInteger(n) || n < 1) fail(road, line, "frame takes a whole number of frames");
      await page.evaluate((n) => window.__brideStep(n), n);
    } else if (cmd === "pointer" && ["down", "move", "up"].includes(sub)) {
      let x = Number(args[1]), y = Number(args[2]);
      if (sub === "down") shift = [0, 0];
      if (line.comment) {
        const at = await page.evaluate((name) => window.__brideLocate(name), line.comment);
        if (!at) fail(road, line, `the page shows no active ${line.comment}`);
        if (followLocate) {
          shift = [at[0] - x, at[1] - y];
        } else if (Math.abs(at[0] - x) > locateSlack || Math.abs(at[1] - y) > locateSlack) {
          fail(road, line, `on the page ${line.comment} stands at ${at[0].toFixed(1)} ${at[1].toFixed(1)}, not where the road taps it`);
        }
      }
      // A finger that went down on a found object moves on from there.
      x += shift[0];
      y += shift[1];
      const [cx, cy] = await toPage(x, y);
      if (sub === "down") await touch.down(cx, cy);
      else if (sub === "move") await touch.move(cx, cy);
      else await touch.up(cx, cy);
    } else if (cmd === "ads" && (sub === "hold" || (sub === "video" && args[1] === "hold"))) {
      // The page holds every advert until the player closes it.
    } else if (cmd === "ads" && sub === "close") {
      const m = /^tap (\S+) (\S+)$/.exec(line.comment);
      if (!m) fail(road, line, "say where the player taps the close control: `# tap X Y`");
      const [x, y] = followLocate ? adCloseAt(await page.evaluate(() => {
        const c = document.querySelector("canvas");
        return [c.width, c.height];
      })) : [m[1], m[2]];
      await touch.tap(...(await toPage(Number(x), Number(y))));
    } else if (cmd === "keyboard") {
      const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
      if (focused !== "keys") fail(road, line, `the page's text field has not got the keyboard (the focus is on ${focused || "nothing"})`);
      if (sub === "text") await page.keyboard.type(args[1]);
      else if (sub === "erase") await page.keyboard.press("Backspace");
      else if (sub === "close") await page.keyboard.press("Enter");
      else fail(road, line, "unknown keyboard command");
    } else if (cmd === "screenshot") {
      if (onScreenshot) await onScreenshot(args[0], line);
      if (until === args[0]) return;
    } else if (cmd === "expect" && args[0] === "scene") {
      const scene = await settled(() => page.evaluate(() => window.__bride.scene), (v) => v === args[2]);
      if (scene !== args[2]) fail(road, line, `the page shows ${scene}`);
    } else if (cmd === "expect" && args[0].startsWith("pref.")) {
      const key = args[0].slice(5), want = args.slice(2).join(" ");
      const matches = (got) => got === want || (want === "absent" && (got === null || got === "" || got === "0"));
      const got = await settled(() => page.evaluate((k) => window.__bridePref(k), key), matches);
      if (!matches(got)) fail(road, line, `the page's store holds ${JSON.stringify(got)}`);
    } else if (cmd === "expect" || cmd === "print") {
      // What only the runner can read (the game record, controllers' fields)
      // is checked by the runner's own run of the road.
    } else {
      fail(road, line, "not a line the page's road knows how to play");
    }
  }
}
