#!/usr/bin/env node
// A static file server for the page, on 127.0.0.1 only unless asked.
//   node serve.js <folder> [port] [--lan]   serves the folder and prints its address
// --lan listens on every network of the machine, so a phone on the same
// network can load the page; it says so, with the addresses to open.
// Each file goes as its .br or .gz copy beside it where the browser takes
// that encoding, with an ETag, so a revisit that changed nothing gets 304.
// As a module: serve(folder, port, host) resolves to { url, close, address }.
'use strict';
const crypto = require('crypto');
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.ico': 'image/x-icon',
  '.css': 'text/css; charset=utf-8',
};

// The compressed copy beside the file (made by scripts/web) that the
// browser's Accept-Encoding takes, brotli first; null for the file itself.
const CODINGS = [{ name: 'br', suffix: '.br' }, { name: 'gzip', suffix: '.gz' }];
function chooseCoding(accept, file) {
  if (!accept) return null;
  const taken = new Set();
  for (const part of accept.split(',')) {
    const [token, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => /^\s*q\s*=\s*([0-9.]+)\s*$/.exec(p)).find(Boolean);
    if (!q || Number(q[1]) > 0) taken.add(token.trim());
  }
  for (const coding of CODINGS) {
    if (taken.has(coding.name) && fs.existsSync(file + coding.suffix)) return coding;
  }
  return null;
}

// Whether If-None-Match names the tag (or is "*").
function matches(header, tag) {
  if (!header) return false;
  return header.split(',').some((t) => {
    const each = t.trim().replace(/^W\//, '');
    return each === tag || each === '*';
  });
}

function serve(folder, port = 0, host = '127.0.0.1') {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch (error) {
      response.writeHead(400).end();
      return;
    }
    if (name === '/') name = '/haybop.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    if (!fs.existsSync(file)) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const coding = chooseCoding(request.headers['accept-encoding'], file);
    fs.readFile(coding ? file + coding.suffix : file, (error, data) => {
      if (error) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      // A tag per encoding, as each is a representation of its own; with
      // no-cache a revisit asks again and gets 304 while nothing changed.
      const tag = `"${crypto.createHash('sha256').update(data).digest('base64url').slice(0, 22)}"`;
      const headers = {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        ETag: tag,
        Vary: 'Accept-Encoding',
      };
      if (coding) headers['Content-Encoding'] = coding.name;
      if (matches(request.headers['if-none-match'], tag)) {
        delete headers['Content-Type'];
        delete headers['Content-Encoding'];
        response.writeHead(304, headers).end();
        return;
      }
      headers['Content-Length'] = data.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const url = `http://127.0.0.1:${server.address().port}/`;
      resolve({ url, address: server.address(), close: () => new Promise((done) => server.close(done)) });
    });
  });
}

module.exports = { serve };

// The machine's own addresses on its networks, for a phone to open.
function lanAddresses() {
  const found = [];
  for (const list of Object.values(require('os').networkInterfaces())) {
    for (const entry of list || []) {
      if (!entry.internal && (entry.family === 'IPv4' || entry.family === 4)) found.push(entry.address);
    }
  }
  return found;
}

if (require.main === module) {
  const args = process.argv.slice(2);
  const lan = args.includes('--lan');
  const [folder, port] = args.filter((arg) => arg !== '--lan');
  if (!folder || (port !== undefined && !/^[0-9]+$/.test(port))) {
    console.error('usage: serve.js <folder> [port] [--lan]');
    process.exit(2);
  }
  serve(folder, Number(port || 0), lan ? '0.0.0.0' : '127.0.0.1').then(({ url, address }) => {
    console.log(`Haybop is served at ${url}haybop.html  (Ctrl+C stops it)`);
    if (lan) {
      console.log('Listening on this machine\'s networks too: anyone on them can load the page.');
      for (const ip of lanAddresses()) console.log(`  on a phone on the same network: http://${ip}:${address.port}/haybop.html`);
    }
  }, (error) => {
    console.error(`cannot serve ${folder}: ${error.message}`);
    process.exit(1);
  });
}
