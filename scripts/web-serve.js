#!/usr/bin/env node
// Serves the web build's folder: the right types for wasm and the manifest, the gzipped copies
// web.sh wrote where the browser takes them, and no caching of the page and its service worker
// (which does the caching itself).  node scripts/web-serve.js DIR PORT [HOST]
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const root = path.resolve(process.argv[2] || 'build-web/site');
const port = Number(process.argv[3] || 8080);
const host = process.argv[4] || '127.0.0.1';
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.svg': 'image/svg+xml', '.css': 'text/css; charset=utf-8', '.txt': 'text/plain; charset=utf-8',
};

const server = http.createServer((req, res) => {
  let rel;
  try {
    rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  } catch (e) {
    res.writeHead(400).end();
    return;
  }
  if (rel.endsWith('/')) rel += 'index.html';
  const file = path.join(root, path.normalize(rel));
  if (!file.startsWith(root + path.sep)) {  // nothing outside the folder
    res.writeHead(403).end();
    return;
  }
  fs.stat(file, (err, st) => {
    if (err || !st.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    const headers = {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': /(index\.html|sw\.js)$/.test(file) ? 'no-cache' : 'max-age=60',
      'Vary': 'Accept-Encoding',
    };
    let send = file;
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '') && fs.existsSync(file + '.gz')) {
      send = file + '.gz';
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = fs.statSync(send).size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') return res.end();
    fs.createReadStream(send).pipe(res);
    if (process.env.CELLKEEP_SERVE_LOG) console.log(`sent ${rel} ${headers['Content-Length']}`);
  });
});
server.listen(port, host, () => {
  console.log(`Cellkeep is served at http://${host === '0.0.0.0' ? '127.0.0.1' : host}:${server.address().port}/ (Ctrl-C stops)`);
});
