// A static server for the page on 127.0.0.1, as any web server would serve the folder:
// files by extension type, gzip when the browser accepts it, nothing else.
// Used by the page tests and by hand: node tests/web/serve.mjs build/web/page [port]
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".pack": "application/octet-stream",
  ".json": "application/json", ".png": "image/png", ".svg": "image/svg+xml",
  ".webmanifest": "application/manifest+json",
};

// Resolves with {server, url, setRoot}; `counted` (optional) sees each response's path and
// bytes sent (-1 for a file that is not there). setRoot(folder) serves another folder at
// the same address from then on (a new build deployed).
export function serve(root, port = 0, counted = () => {}) {
  let base = resolve(root);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = normalize(join(base, path.endsWith("/") ? path + "index.html" : path));
    if (file !== base && !file.startsWith(base + sep)) {
      response.writeHead(403).end();
      return;
    }
    let body;
    try {
      body = await readFile(file);
    } catch {
      counted(path, -1);
      response.writeHead(404).end();
      return;
    }
    const headers = { "content-type": types[extname(file)] || "application/octet-stream",
                      "cache-control": "no-store" };
    if (/\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
      body = gzipSync(body, { level: 9 });
      headers["content-encoding"] = "gzip";
    }
    headers["content-length"] = body.length;
    counted(path, body.length);
    response.writeHead(200, headers).end(body);
  });
  return new Promise((done) =>
    server.listen(port, "127.0.0.1", () =>
      done({ server, url: `http://127.0.0.1:${server.address().port}/`,
             setRoot: (folder) => { base = resolve(folder); } })));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const { url } = await serve(process.argv[2] || ".", Number(process.argv[3] || 8016));
  console.log(`serving ${process.argv[2] || "."} at ${url}`);
}
