// Serves the built page (build-web/page/) on 127.0.0.1 for ./run.sh web:
//   node web/serve.js DIR [PORT]     (PORT 0: any free one)
// Files go out gzip-compressed when the browser takes it (compressed once and
// kept while the file is unchanged), with the types browsers insist on (the
// wasm's, for streaming compilation), and never cached, so a rebuild shows at
// the next reload. Only files inside DIR are served.
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const root = path.resolve(process.argv[2] || ".");
const port = Number(process.argv[3] || 8080);
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error("serve.js: the port is a whole number from 0 to 65535");
  process.exit(2);
}

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".json": "application/json",
};

const packed = new Map();  // path -> { mtimeMs, size, gzip }
function gzipped(file, stat) {
  const known = packed.get(file);
  if (known && known.mtimeMs === stat.mtimeMs && known.size === stat.size) return known.gzip;
  const gzip = zlib.gzipSync(fs.readFileSync(file), { level: 9 });
  packed.set(file, { mtimeMs: stat.mtimeMs, size: stat.size, gzip: gzip });
  return gzip;
}

const server = http.createServer(function (req, res) {
  if (req.method !== "GET" && req.method !== "HEAD") {
    res.writeHead(405, { Allow: "GET, HEAD" });
    return res.end();
  }
  let rel;
  try {
    rel = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
  } catch (e) {
    res.writeHead(400);
    return res.end();
  }
  if (rel.endsWith("/")) rel += "index.html";
  const file = path.join(root, path.normalize(rel));
  if (file !== root && !file.startsWith(root + path.sep)) {
    res.writeHead(403);
    return res.end();
  }
  fs.stat(file, function (err, stat) {
    if (err || !stat.isFile()) {
      res.writeHead(404, { "Content-Type": "text/plain; charset=utf-8" });
      return res.end("not found\n");
    }
    const headers = {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache",
      "X-Content-Type-Options": "nosniff",
      Vary: "Accept-Encoding",
    };
    let body;
    try {
      if (/\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
        body = gzipped(file, stat);
        headers["Content-Encoding"] = "gzip";
      } else {
        body = fs.readFileSync(file);
      }
    } catch (e) {
      res.writeHead(500);
      return res.end();
    }
    headers["Content-Length"] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === "HEAD" ? undefined : body);
  });
});

server.on("error", function (e) {
  console.error("serve.js: cannot serve on 127.0.0.1:" + port + ": " + e.message);
  process.exit(1);
});
server.listen(port, "127.0.0.1", function () {
  console.log("Bride Studio is served at http://127.0.0.1:" + server.address().port +
              "/ (Ctrl-C stops)");
});
