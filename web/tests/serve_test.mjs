// The page's server (web/serve.js) on a folder of its own: files come with
// the types browsers insist on, gzip-compressed when asked for and fresh
// after a change, and nothing outside the folder is ever served.
//   node web/tests/serve_test.mjs
import { spawn } from "node:child_process";
import { mkdtempSync, mkdirSync, rmSync, utimesSync, writeFileSync } from "node:fs";
import http from "node:http";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { gunzipSync } from "node:zlib";

const here = dirname(fileURLToPath(import.meta.url));
const root = mkdtempSync(join(tmpdir(), "bride-serve-"));
const page = join(root, "page");
mkdirSync(page);
const files = {
  "index.html": ["<!doctype html><title>Bride Studio</title>", "text/html; charset=utf-8"],
  "game.js": ["var Module;".repeat(50), "text/javascript; charset=utf-8"],
  "game.wasm": ["\0asm\x01\0\0\0", "application/wasm"],
  "game.data": ["packed content", "application/octet-stream"],
};
for (const [name, [body]] of Object.entries(files)) writeFileSync(join(page, name), body);
writeFileSync(join(root, "secret.txt"), "outside the page");

let failures = 0;
function check(ok, what) {
  if (!ok) {
    failures++;
    console.error("FAILED: " + what);
  }
}

const server = spawn(process.execPath, [join(here, "..", "serve.js"), page, "0"]);
process.on("exit", () => server.kill());  // however the test ends
const port = await new Promise((resolve, reject) => {
  let out = "";
  server.stdout.on("data", (d) => {
    out += d;
    const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
    if (m) resolve(Number(m[1]));
  });
  server.on("exit", (code) => reject(new Error("serve.js ended with " + code)));
});

// Raw paths (no URL normalising on this side), so `..` reaches the server.
function get(path, { method = "GET", gzip = true } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: "127.0.0.1", port, path, method,
                               headers: gzip ? { "Accept-Encoding": "gzip, br" } : {} }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => {
        try {
          let body = Buffer.concat(chunks);
          if (res.headers["content-encoding"] === "gzip" && body.length) body = gunzipSync(body);
          resolve({ status: res.statusCode, headers: res.headers, body: body.toString("latin1") });
        } catch (e) {
          reject(e);
        }
      });
    });
    req.on("error", reject);
    req.end();
  });
}

try {
  for (const [name, [body, type]] of Object.entries(files)) {
    for (const gzip of [true, false]) {
      const r = await get("/" + name, { gzip });
      const what = `${name} (${gzip ? "gzip" : "plain"})`;
      check(r.status === 200 && r.body === body, `${what} comes back whole`);
      check(r.headers["content-type"] === type, `${what} is served as ${type}, not ${r.headers["content-type"]}`);
      check((r.headers["content-encoding"] === "gzip") === gzip, `${what} is compressed only when asked`);
    }
  }
  const index = await get("/");
  check(index.status === 200 && index.body === files["index.html"][0], "/ is the page");
  const head = await get("/game.js", { method: "HEAD" });
  check(head.status === 200 && head.body === "" && Number(head.headers["content-length"]) > 0,
        "HEAD gives the length without the body");

  // A rebuilt file is served as it is now, not as it was first compressed.
  writeFileSync(join(page, "game.js"), "var Module = 2;");
  const later = new Date(Date.now() + 5000);
  utimesSync(join(page, "game.js"), later, later);
  check((await get("/game.js")).body === "var Module = 2;", "a changed file is served fresh");

  for (const path of ["/../secret.txt", "/%2e%2e/secret.txt", "/..%2fsecret.txt", "/./../../secret.txt",
                      "//../secret.txt", "/%2e%2e%5csecret.txt"]) {
    const r = await get(path);
    check(r.status >= 400 && !r.body.includes("outside the page"), `${path} stays inside the page (${r.status})`);
  }
  check((await get("/missing.js")).status === 404, "a missing file is 404");
  check((await get("/", { method: "POST" })).status === 405, "only GET and HEAD are served");
  check((await get("/%zz")).status === 400, "a broken address is refused");
} finally {
  server.kill();
  rmSync(root, { recursive: true, force: true });
}
if (failures) process.exit(1);
console.log("serve.js: every case passed");
