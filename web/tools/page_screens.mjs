// Pictures of the game in the browser for docs/screens/browser/: the real
// page in Debian's Chromium (headless) on two phone shapes and a tablet,
// playing the browser test's road (web/tests/page_road.bride) with its taps
// going wherever the page finds their objects on that screen. Each picture
// is the canvas's own pixels at half the screen's size, as the desktop's
// docs pictures are.
//   node web/tools/page_screens.mjs [--page DIR] [--out DIR]
import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { launchBrowser, phoneContext, rootDir, servePage } from "../tests/browser.mjs";
import { pageParams, playRoad, readRoad } from "../tests/road.mjs";

const opt = { page: join(rootDir, "build-web", "page"), out: join(rootDir, "docs", "screens", "browser") };
for (let i = 2; i + 1 < process.argv.length; i += 2) opt[process.argv[i].replace(/^--/, "")] = resolve(process.argv[i + 1]);

// Which of the road's moments are kept, in order, and their file names.
const kept = { "splash.png": "01_splash", "menu_sound_off.png": "02_menu", "themes.png": "03_themes",
               "contestant.png": "04_contestant", "versus.png": "05_versus", "studio_dress.png": "06_studio_dress",
               "contest.png": "07_contest_won" };
const shapes = [{ name: "phone_1080x2400", width: 1080, height: 2400, scale: 3 },
                { name: "phone_1080x1920", width: 1080, height: 1920, scale: 3 },
                { name: "tablet_1536x2048", width: 1536, height: 2048, scale: 2 }];

const road = readRoad(join(rootDir, "web", "tests", "page_road.bride"));
const server = await servePage(opt.page);
const browser = await launchBrowser();
try {
  for (const shape of shapes) {
    const dir = join(opt.out, shape.name);
    mkdirSync(dir, { recursive: true });
    const context = await phoneContext(browser, shape);
    const page = await context.newPage();
    const params = { ...pageParams(road.options), size: `${shape.width}x${shape.height}` };
    const onScreenshot = async (name) => {
      if (!kept[name]) return;
      const png = await page.evaluate(() => {
        const screen = document.querySelector("canvas");
        const half = document.createElement("canvas");
        half.width = Math.round(screen.width / 2);
        half.height = Math.round(screen.height / 2);
        const g = half.getContext("2d");
        g.imageSmoothingQuality = "high";
        g.drawImage(screen, 0, 0, half.width, half.height);
        return half.toDataURL("image/png").split(",")[1];
      });
      const file = join(dir, `${kept[name]}.png`);
      writeFileSync(file, Buffer.from(png, "base64"));
      console.log(`page screens: ${file}`);
    };
    await playRoad(road, { page, context, base: server.url, scale: shape.scale, params, followLocate: true, onScreenshot });
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
