#!/usr/bin/env node
// scripts/serve.js as a player starts it: on this machine alone by default;
// with --lan on its networks too, which it says, naming the address to open
// on a phone. Where it listens is read from the kernel's socket table, so
// the test sends nothing to any address but 127.0.0.1.
// Usage: serve_test.js
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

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
  fs.rmSync(folder, { recursive: true, force: true });
  return failed ? 1 : 0;
}

main().then((code) => process.exit(code), (error) => {
  console.error(error);
  process.exit(1);
});
