// A small client of the Chrome DevTools protocol over --remote-debugging-pipe:
// no port, no web socket and no package to install. Starts a headless
// Chromium, opens a page and sends it commands.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

// The Chromium to use: $HAYBOP_CHROMIUM, else the first on PATH.
function findChromium() {
  if (process.env.HAYBOP_CHROMIUM) return process.env.HAYBOP_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (error) {
        // not here
      }
    }
  }
  return null;
}

class Browser {
  static launch(executable, { width = 1280, height = 960, flags: extra = [] } = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'haybop-chromium-'));
    const flags = [
      '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--mute-audio', `--window-size=${width},${height}`,
      '--remote-debugging-pipe', `--user-data-dir=${profile}`, ...extra,
    ];
    // Chromium will not start as root with its sandbox; other users keep it.
    if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
    const child = spawn(executable, flags, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    return new Browser(child, profile);
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 0;
    this.waiting = new Map();
    this.listeners = new Set();
    this.log = '';
    this.exited = new Promise((resolve) => child.once('exit', resolve));
    child.stderr.on('data', (data) => {
      this.log = (this.log + data).slice(-20000);
    });
    child.once('exit', () => {
      for (const { reject } of this.waiting.values()) reject(new Error(`the browser ended\n${this.log}`));
      this.waiting.clear();
    });
    let pending = Buffer.alloc(0);
    child.stdio[4].on('data', (data) => {
      pending = Buffer.concat([pending, data]);
      let end;
      while ((end = pending.indexOf(0)) >= 0) {
        const message = JSON.parse(pending.subarray(0, end).toString());
        pending = pending.subarray(end + 1);
        const call = message.id !== undefined && this.waiting.get(message.id);
        if (call) {
          this.waiting.delete(message.id);
          if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
          else call.resolve(message.result);
        } else {
          for (const listener of this.listeners) listener(message);
        }
      }
    });
    child.stdio[3].on('error', () => {});
  }

  send(method, params = {}, sessionId = undefined) {
    const id = ++this.nextId;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    return new Page(this, sessionId);
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), this.exited]);
    } catch (error) {
      // it is going anyway
    }
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
    await this.exited;
    clearTimeout(timer);
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

// DOM key names, codes and Windows key codes of the keys the tests type.
const KEYS = {
  Enter: { key: 'Enter', code: 'Enter', keyCode: 13, text: '\r' },
  ArrowUp: { key: 'ArrowUp', code: 'ArrowUp', keyCode: 38 },
  ArrowDown: { key: 'ArrowDown', code: 'ArrowDown', keyCode: 40 },
  F10: { key: 'F10', code: 'F10', keyCode: 121 },
  Backspace: { key: 'Backspace', code: 'Backspace', keyCode: 8 },
  ' ': { key: ' ', code: 'Space', keyCode: 32, text: ' ' },
  '-': { key: '-', code: 'Minus', keyCode: 189, text: '-' },
};

function describeKey(name) {
  if (KEYS[name]) return KEYS[name];
  // The keypad, as the browser reports it with Num Lock on.
  if (/^Numpad[0-9]$/.test(name)) {
    const digit = name.slice(6);
    return { key: digit, code: name, keyCode: 96 + Number(digit), text: digit, location: 3 };
  }
  if (name === 'NumpadEnter') return { key: 'Enter', code: 'NumpadEnter', keyCode: 13, text: '\r', location: 3 };
  if (name === 'NumpadDecimal') return { key: '.', code: 'NumpadDecimal', keyCode: 110, text: '.', location: 3 };
  if (/^[0-9]$/.test(name)) return { key: name, code: `Digit${name}`, keyCode: name.charCodeAt(0), text: name };
  if (/^[a-z]$/.test(name)) {
    const upper = name.toUpperCase();
    return { key: name, code: `Key${upper}`, keyCode: upper.charCodeAt(0), text: name };
  }
  if (name === '.') return { key: '.', code: 'Period', keyCode: 190, text: '.' };
  throw new Error(`no such key in the test's table: ${name}`);
}

class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.console = [];
    this.errors = [];
    // Every answer the page got (with Network enabled): { url, status,
    // bytes }, bytes being what came over the wire, headers and all, once
    // it has all come.
    this.responses = [];
    const byRequest = new Map();
    browser.listeners.add((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === 'Network.responseReceived') {
        const answer = { url: message.params.response.url, status: message.params.response.status, bytes: null };
        byRequest.set(message.params.requestId, answer);
        this.responses.push(answer);
      } else if (message.method === 'Network.loadingFinished') {
        const answer = byRequest.get(message.params.requestId);
        if (answer) answer.bytes = message.params.encodedDataLength;
      }
      if (message.method === 'Runtime.consoleAPICalled') {
        this.console.push(message.params.args.map((arg) => arg.value ?? arg.description).join(' '));
      } else if (message.method === 'Runtime.exceptionThrown') {
        const details = message.params.exceptionDetails;
        this.errors.push((details.exception && details.exception.description) || details.text);
      }
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  // The value of an expression in the page (awaited when it is a promise).
  async evaluate(expression) {
    const result = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (result.exceptionDetails) {
      throw new Error(`in the page: ${result.exceptionDetails.exception?.description || result.exceptionDetails.text}`);
    }
    return result.result.value;
  }

  async press(name, modifiers = 0) {
    const key = describeKey(name);
    const common = { key: key.key, code: key.code, windowsVirtualKeyCode: key.keyCode, modifiers, location: key.location || 0 };
    await this.send('Input.dispatchKeyEvent', { type: key.text && !modifiers ? 'keyDown' : 'rawKeyDown', ...common, text: modifiers ? undefined : key.text });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
  }

  async type(...names) {
    for (const name of names) await this.press(name);
  }

  // A finger on the screen: down at (x, y), along a path, up.
  async touch(type, x, y) {
    const touchPoints = type === 'touchEnd' ? [] : [{ x, y, radiusX: 4, radiusY: 4, force: 1, id: 1 }];
    await this.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  async tap(x, y) {
    await this.touch('touchStart', x, y);
    await this.touch('touchEnd');
  }

  async swipe(from, to, steps = 8) {
    await this.touch('touchStart', from.x, from.y);
    for (let i = 1; i <= steps; i++) {
      await this.touch('touchMove', from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    }
    await this.touch('touchEnd');
  }

  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }
}

// Polls check() until it gives a truthy value or seconds pass; the last
// value and what went wrong go into the error.
async function waitFor(what, seconds, check) {
  const deadline = Date.now() + seconds * 1000;
  let last;
  for (;;) {
    last = await check();
    if (last && last.ok !== false) return last;
    if (Date.now() > deadline) {
      throw new Error(`${what}: not within ${seconds} s${last && last.why ? `: ${last.why}` : ''}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

module.exports = { Browser, Page, findChromium, waitFor };
