#!/usr/bin/env node
// scripts/serve.js as a player starts it: on this machine alone by default,
// where the machine's network address gets no answer; with --lan on its
// networks too, which it says, and the address it prints serves the page.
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
    { what: 'by default', args: [], says: false, lanAnswers: false },
    { what: 'with --lan', args: ['--lan'], says: true, lanAnswers: true },
  ];
  for (const c of cases) {
    let server = null;
    try {
      server = await start(folder, c.args);
      const says = /anyone on them can load the page/.test(server.said);
      if (says !== c.says) throw new Error(`it ${says ? 'said' : 'did not say'} it listens on the networks: ${server.said}`);
      const here = await get('127.0.0.1', server.port);
      if (here !== 200) throw new Error(`127.0.0.1 answered ${here}`);
      if (lan) {
        const there = await get(lan, server.port);
        if ((there === 200) !== c.lanAnswers) throw new Error(`the machine's address ${lan} answered ${there}`);
        if (c.says && !server.said.includes(`http://${lan}:${server.port}/haybop.html`)) {
          throw new Error(`it did not name ${lan} for a phone: ${server.said}`);
        }
      }
      console.log(`ok: ${c.what}: ${c.says ? 'says it listens on the networks' : 'on this machine alone'}` +
                  (lan ? `, ${lan} ${c.lanAnswers ? 'serves the page' : 'gets no answer'}` : ' (no network address to try)'));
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
