#!/usr/bin/env node
// scripts/serve.js as a player starts it: on this machine alone by default;
// with --lan on its networks too, which it says, naming the address to open
// on a phone. Where it listens is read from the kernel's socket table, so
// the test sends nothing to any address but 127.0.0.1.
// Then, in this process, how it sends the files: the compressed copy the
// browser takes, the type kept, a tag a revisit gets 304 with.
// Usage: serve_test.js
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { serve } = require('../../scripts/serve');

const script = path.join(__dirname, '..', '..', 'scripts', 'serve.js');

function lanAddress() {
  for (const list of Object.values(os.networkInterfaces())) {
    for (const entry of list || []) {
      if (!entry.internal && (entry.family === 'IPv4' || entry.family === 4)) return entry.address;
    }
  }
  return null;
}

// Starts the server and resolves, once it has said where it serves, to
// { child, said, port }.
function start(folder, args) {
  const child = spawn(process.execPath, [script, folder, '0', ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((resolve, reject) => {
    let said = '';
    const timer = setTimeout(() => reject(new Error(`it said only: ${said}`)), 20000);
    child.stdout.on('data', (data) => {
      said += data;
      const served = /127\.0\.0\.1:([0-9]+)\//.exec(said);
      // The announcement and, with --lan, its lines come in one write.
      if (served) {
        clearTimeout(timer);
        setTimeout(() => resolve({ child, said, port: Number(served[1]) }), 200);
      }
    });
    child.once('exit', (code) => reject(new Error(`it ended with ${code}: ${said}`)));
  });
}

// The local address the listening socket on port is bound to, as the kernel
// lists it ("127.0.0.1", "0.0.0.0", "::"), or null where there is no table.
function boundAddress(port) {
  const hexPort = port.toString(16).toUpperCase().padStart(4, '0');
  for (const [table, family] of [['/proc/net/tcp', 4], ['/proc/net/tcp6', 6]]) {
    let text;
    try {
      text = fs.readFileSync(table, 'utf8');
    } catch {
      continue;
    }
    for (const line of text.split('\n').slice(1)) {
      const fields = line.trim().split(/\s+/);
      // Fields: slot, local address:port, remote, state (0A is listening) ...
      if (fields.length < 4 || fields[3] !== '0A') continue;
      const [hexAddress, port16] = fields[1].split(':');
      if (port16 !== hexPort) continue;
      if (family === 6) return /^0+$/.test(hexAddress) ? '::' : hexAddress;
      const bytes = hexAddress.match(/../g).map((b) => parseInt(b, 16)).reverse();
      return bytes.join('.');
    }
  }
  return null;
}

function get(host, port) {
  return new Promise((resolve) => {
    const request = http.get({ host, port, path: '/haybop.html', timeout: 5000 }, (response) => {
      response.resume();
      resolve(response.statusCode);
    });
    request.on('timeout', () => request.destroy(new Error('timeout')));
    request.on('error', (error) => resolve(error.code || error.message));
  });
}

function fetch(port, name, headers) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: name, headers, timeout: 5000 }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

// The body as the browser would see it once it undid the encoding.
function decode(answer) {
  const coding = answer.headers['content-encoding'];
  if (coding === 'br') return zlib.brotliDecompressSync(answer.body);
  if (coding === 'gzip') return zlib.gunzipSync(answer.body);
  return answer.body;
}

async function checkEncodings(folder) {
  // A module with both copies beside it, a script with gzip alone, an icon
  // with none.
  const wasm = Buffer.concat([Buffer.from('\0asm\x01\0\0\0'), Buffer.alloc(4000, 7)]);
  const script = Buffer.from('var x = 1;\n'.repeat(300));
  const icon = Buffer.from('not really a picture');
  fs.writeFileSync(path.join(folder, 'page.wasm'), wasm);
  fs.writeFileSync(path.join(folder, 'page.wasm.br'), zlib.brotliCompressSync(wasm));
  fs.writeFileSync(path.join(folder, 'page.wasm.gz'), zlib.gzipSync(wasm));
  fs.writeFileSync(path.join(folder, 'page.js'), script);
  fs.writeFileSync(path.join(folder, 'page.js.gz'), zlib.gzipSync(script));
  fs.writeFileSync(path.join(folder, 'icon.png'), icon);
  // A copy left behind without its file is not served.
  fs.writeFileSync(path.join(folder, 'gone.js.gz'), zlib.gzipSync(script));
  const cases = [
    { name: '/page.wasm', accept: 'gzip, deflate, br', coding: 'br', type: 'application/wasm', body: wasm },
    { name: '/page.wasm', accept: 'gzip', coding: 'gzip', type: 'application/wasm', body: wasm },
    { name: '/page.wasm', accept: 'br;q=0, gzip;q=0.5', coding: 'gzip', type: 'application/wasm', body: wasm },
    { name: '/page.wasm', accept: 'br;q=0', coding: undefined, type: 'application/wasm', body: wasm },
    { name: '/page.wasm', accept: undefined, coding: undefined, type: 'application/wasm', body: wasm },
    { name: '/page.js', accept: 'br, gzip', coding: 'gzip', type: 'text/javascript; charset=utf-8', body: script },
    { name: '/page.js', accept: 'br', coding: undefined, type: 'text/javascript; charset=utf-8', body: script },
    { name: '/icon.png', accept: 'br, gzip', coding: undefined, type: 'image/png', body: icon },
    { name: '/gone.js', accept: 'gzip', status: 404 },
  ];
  const server = await serve(folder);
  const port = Number(new URL(server.url).port);
  let failed = 0;
  try {
    for (const c of cases) {
      const what = `${c.name} with Accept-Encoding ${c.accept === undefined ? 'absent' : `"${c.accept}"`}`;
      try {
        const headers = c.accept === undefined ? {} : { 'Accept-Encoding': c.accept };
        const first = await fetch(port, c.name, headers);
        if (c.status) {
          if (first.status !== c.status) throw new Error(`answered ${first.status}, not ${c.status}`);
          console.log(`ok: ${what}: ${c.status}`);
          continue;
        }
        const h = first.headers;
        if (first.status !== 200) throw new Error(`answered ${first.status}`);
        if (h['content-encoding'] !== c.coding) throw new Error(`sent ${h['content-encoding'] || 'no encoding'}, not ${c.coding || 'none'}`);
        if (h['content-type'] !== c.type) throw new Error(`typed ${h['content-type']}, not ${c.type}`);
        if (!/Accept-Encoding/i.test(h.vary || '')) throw new Error(`no Vary: Accept-Encoding (${h.vary})`);
        if (!/no-cache/.test(h['cache-control'] || '')) throw new Error(`Cache-Control ${h['cache-control']} lets a revisit skip asking`);
        if (!decode(first).equals(c.body)) throw new Error('the body is not the file');
        if (c.coding && first.body.length >= c.body.length) throw new Error(`sent ${first.body.length} bytes for ${c.body.length}`);
        const tag = h.etag;
        if (!tag) throw new Error('no ETag');
        const again = await fetch(port, c.name, { ...headers, 'If-None-Match': tag });
        if (again.status !== 304 || again.body.length) throw new Error(`a revisit with its tag got ${again.status} and ${again.body.length} bytes`);
        if (again.headers.etag !== tag) throw new Error('the 304 carries another tag');
        const stale = await fetch(port, c.name, { ...headers, 'If-None-Match': '"another"' });
        if (stale.status !== 200 || !decode(stale).equals(c.body)) throw new Error(`another tag got ${stale.status}`);
        console.log(`ok: ${what}: ${c.coding || 'as it is'}, ${c.type}, ${first.body.length} bytes, 304 with its tag`);
      } catch (error) {
        failed++;
        console.error(`FAIL: ${what}: ${error.message}`);
      }
    }
    // Each encoding is its own representation, so its own tag: a cache
    // keyed by Vary must never revalidate a gzip body with a brotli tag.
    const tags = new Set();
    for (const accept of ['br', 'gzip', 'identity']) tags.add((await fetch(port, '/page.wasm', { 'Accept-Encoding': accept })).headers.etag);
    if (tags.size !== 3) {
      failed++;
      console.error(`FAIL: the three encodings of one file share tags: ${[...tags].join(' ')}`);
    } else {
      console.log('ok: each encoding of a file has a tag of its own');
    }
  } finally {
    await server.close();
  }
  return failed;
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'haybop-serve-'));
  fs.writeFileSync(path.join(folder, 'haybop.html'), '<!doctype html>\n');
  const lan = lanAddress();
  let failed = 0;
  const cases = [
    { what: 'by default', args: [], says: false, bound: ['127.0.0.1'] },
    { what: 'with --lan', args: ['--lan'], says: true, bound: ['0.0.0.0', '::'] },
  ];
  for (const c of cases) {
    let server = null;
    try {
      server = await start(folder, c.args);
      const says = /anyone on them can load the page/.test(server.said);
      if (says !== c.says) throw new Error(`it ${says ? 'said' : 'did not say'} it listens on the networks: ${server.said}`);
      const here = await get('127.0.0.1', server.port);
      if (here !== 200) throw new Error(`127.0.0.1 answered ${here}`);
      const bound = boundAddress(server.port);
      if (bound !== null && !c.bound.includes(bound)) {
        throw new Error(`it listens on ${bound}, not ${c.bound.join(' or ')}`);
      }
      if (c.says && lan && !server.said.includes(`http://${lan}:${server.port}/haybop.html`)) {
        throw new Error(`it did not name ${lan} for a phone: ${server.said}`);
      }
      console.log(`ok: ${c.what}: ${c.says ? 'says it listens on the networks' : 'on this machine alone'}` +
                  (bound !== null ? `, bound to ${bound}` : ' (no socket table to read)'));
    } catch (error) {
      failed++;
      console.error(`FAIL: ${c.what}: ${error.message}`);
    } finally {
      if (server) server.child.kill();
    }
  }
  failed += await checkEncodings(folder);
  fs.rmSync(folder, { recursive: true, force: true });
  return failed ? 1 : 0;
}

main().then((code) => process.exit(code), (error) => {
  console.error(error);
  process.exit(1);
});
