// A static server on 127.0.0.1 for a built site folder, on a free port, as
// plain as a web host: no compression, no caching. Kinds of path prefix serve
// the folder elsewhere, or make a damaged copy of it for tests:
//   /at-NAME/...         the folder under a path of its own
//   /without-NAME/...    the file NAME is missing (404)
//   /truncated-NAME/...  the file NAME stops halfway, as a broken download
// `offline = true` makes it drop every request, as a line that has gone
// away, and `asked` lists what it was asked meanwhile.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.css': 'text/css', '.png': 'image/png', '.json': 'application/json',
  '.ico': 'image/x-icon', '.webmanifest': 'application/manifest+json', '.txt': 'text/plain; charset=utf-8',
  '.md': 'text/markdown; charset=utf-8', '.opus': 'audio/ogg', '.zip': 'application/zip',
};

export function startServer(dir) {
  const root = path.resolve(dir);
  const state = { offline: false, asked: [] };
  const server = http.createServer((req, res) => {
    if (state.offline) {
      state.asked.push(req.url);
      req.socket.destroy();
      return;
    }
    let url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    let damage = null;
    const variant = /^\/(at|without|truncated)-([^/]+)(\/.*)$/.exec(url);
    if (variant) {
      damage = { kind: variant[1], name: variant[2] };
      url = variant[3];
    }
    if (url.endsWith('/')) url += 'index.html';
    const file = path.join(root, path.normalize(url));
    const name = path.basename(file);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile() ||
        (damage?.kind === 'without' && damage.name === name)) {
      res.writeHead(404).end('not found');
      return;
    }
    let body = fs.readFileSync(file);
    if (damage?.kind === 'truncated' && damage.name === name) body = body.subarray(0, body.length >> 1);
    res.writeHead(200, {
      'Content-Type': kTypes[path.extname(file)] ?? 'application/octet-stream',
      'Content-Length': body.length, 'Cache-Control': 'no-store',
    });
    res.end(body);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve(Object.assign(state, {
        url: `http://127.0.0.1:${server.address().port}`,
        close: () => new Promise((done) => { server.closeAllConnections?.(); server.close(done); }),
      }));
    });
  });
}
