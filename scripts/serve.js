#!/usr/bin/env node
// A static file server for the page, on 127.0.0.1 only unless asked.
//   node serve.js <folder> [port] [--lan]   serves the folder and prints its address
// --lan listens on every network of the machine, so a phone on the same
// network can load the page; it says so, with the addresses to open.
// As a module: serve(folder, port, host) resolves to { url, close, address }.
'use strict';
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
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      response.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(data);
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
