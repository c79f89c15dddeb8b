#!/usr/bin/env node
// Replays in the page, in headless Chromium. Every golden replay, carried
// by a link (#replay= and the text raw-deflated in base64url), is watched
// four times faster (F) and must end with each of its turns as recorded:
// the same checksums in WebAssembly as on the virtual platform. The ended
// card then offers "copy a link to this match", whose link carries the same
// replay, and "watch again", which watches it again. A link that carries
// no replay, one that inflates far beyond any replay, and one whose replay
// is damaged each get one line on the card.
//
// Usage: replay_e2e.js <page folder> <replays folder>
// Exits 77 (skipped) when no Chromium is installed.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { Browser, findChromium, waitFor } = require('./cdp');
const { serve } = require('../../scripts/serve');
const { openPage, expectCard } = require('./session');

const SKIP = 77;
const WIDTH = 1024, HEIGHT = 768;

const [pageDir, replaysDir] = process.argv.slice(2);
if (!pageDir || !replaysDir) {
  console.error('usage: replay_e2e.js <page folder> <replays folder>');
  process.exit(2);
}

let failed = 0;
async function check(what, body) {
  try {
    const said = await body();
    console.log(`ok: ${typeof said === 'string' ? said : what}`);
  } catch (error) {
    failed++;
    console.error(`FAIL: ${what}: ${error.message}`);
  }
}

function linkCode(text) {
  return zlib.deflateRawSync(Buffer.from(text)).toString('base64url');
}

function turnsText(turns) {
  return `${turns} ${turns === 1 ? 'turn' : 'turns'}`;
}

function note(page) {
  return page.evaluate(`(() => { const n = document.getElementById('replay-note'); return n && !n.hidden ? n.textContent : ''; })()`);
}

// The next "replay:" line on the page's console after the first `seen` of them.
async function replayLine(page, seen, seconds) {
  const line = await waitFor('the replay\'s last line', seconds, () => {
    const lines = page.console.filter((l) => l.startsWith('replay: '));
    return lines.length > seen ? { ok: true, line: lines[seen] } : { ok: false, why: page.console.slice(-3).join(' | ') };
  });
  return line.line.slice('replay: '.length);
}

// F once the game shows its picture, so the page hands the key on.
async function fastOnceShown(page) {
  await waitFor('the game\'s picture', 30, () => page.evaluate(`!document.getElementById('picture').hidden`));
  await page.press('f');
}

async function watch(browser, url, turns, name) {
  const page = await openPage(browser, url, 0, { width: WIDTH, height: HEIGHT });
  try {
    await waitFor(`${name}: the replay ready on the start card`, 30,
                  () => page.evaluate(`!!document.body && document.body.getAttribute('data-replay') === 'ready'`));
    await page.press(' ');
    await fastOnceShown(page);
    const said = await replayLine(page, 0, 240);
    const want = `The replay has ended: ${turnsText(turns)}, each as recorded.`;
    if (said !== want) throw new Error(`${name}: the page said "${said}", not "${want}"`);
    if (page.errors.length) throw new Error(`${name}: the page threw: ${page.errors.join('; ')}`);
    return page;
  } catch (error) {
    await page.close?.();
    throw error;
  }
}

async function main() {
  const chromium = findChromium();
  if (!chromium) {
    console.log('SKIP: no Chromium found');
    return SKIP;
  }
  const files = fs.readdirSync(replaysDir).filter((f) => f.endsWith('.replay')).sort();
  const server = await serve(pageDir);
  const browser = Browser.launch(chromium, { width: WIDTH, height: HEIGHT });
  try {
    let kept = null;
    for (const file of files) {
      const text = fs.readFileSync(path.join(replaysDir, file), 'utf8');
      const turns = Number(/^end (\d+)$/m.exec(text)[1]);
      await check(`${file} in the page`, async () => {
        const page = await watch(browser, `${server.url}haybop.html#replay=${linkCode(text)}`, turns, file);
        // The shortest match with a turn is watched again below.
        if (turns > 0 && (!kept || turns < kept.turns)) kept = { page, text, turns, file };
        return `${file}: ${turnsText(turns)}, each as recorded, in WebAssembly`;
      });
    }

    if (kept) {
      const { page, text, turns, file } = kept;
      await check('the ended card copies a link that carries the match', async () => {
        await expectCard(page, 'ended', 10);
        await page.evaluate(`document.getElementById('copy-link').click()`);
        const said = await waitFor('the link', 10, async () => { const n = await note(page); return { ok: /#replay=|copied/.test(n), why: n, n }; });
        // Copied, or shown where the clipboard is out of reach; kept on the button either way.
        const link = await page.evaluate(`document.getElementById('copy-link').getAttribute('data-link') || ''`);
        if (!said.n.includes('copied') && said.n !== link) throw new Error(`the card says "${said.n}"`);
        const code = link.split('#replay=')[1];
        if (!code) throw new Error(`no link to read: "${said.n}"`);
        const carried = zlib.inflateRawSync(Buffer.from(code, 'base64url')).toString();
        if (carried !== text) throw new Error('the link carries another replay');
        return `the link carries ${file} whole`;
      });
      await check('"watch again" watches the match again', async () => {
        const seen = page.console.filter((l) => l.startsWith('replay: ')).length;
        await page.evaluate(`(() => { const b = document.getElementById('watch-again');
          b.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true })); })()`);
        await fastOnceShown(page);
        const said = await replayLine(page, seen, 240);
        const want = `The replay has ended: ${turnsText(turns)}, each as recorded.`;
        if (said !== want) throw new Error(`the page said "${said}"`);
        return `watched ${file} again: ${turnsText(turns)}, each as recorded`;
      });
    }

    // Not base64url at all, and 8 MB of one letter inflating from a few KB.
    const bomb = zlib.deflateRawSync(Buffer.alloc(8 << 20, 'k')).toString('base64url');
    for (const [what, code] of [['no replay', 'not*a*replay'], ['far too much', bomb]]) {
      await check(`a link that carries ${what} is one line`, async () => {
        const page = await openPage(browser, `${server.url}haybop.html#replay=${code}`, 0, { width: WIDTH, height: HEIGHT });
        const said = await waitFor('the line', 30, async () => { const n = await note(page); return { ok: n !== '', n }; });
        if (said.n !== 'This link carries no replay that can be read.') throw new Error(`it said "${said.n}"`);
        if (page.errors.length) throw new Error(`the page threw: ${page.errors.join('; ')}`);
        return `a link with ${what}: ${said.n}`;
      });
    }
    await check('a damaged replay is one line, and nothing is played', async () => {
      const damaged = 'haybop-replay 1\ngame 1.0\nkey 5 0 0d\nkey 4 0 0d\nend 0\n';
      const page = await openPage(browser, `${server.url}haybop.html#replay=${linkCode(damaged)}`, 0, { width: WIDTH, height: HEIGHT });
      await waitFor('the replay ready', 30, () => page.evaluate(`!!document.body && document.body.getAttribute('data-replay') === 'ready'`));
      await page.press(' ');
      const said = await replayLine(page, 0, 30);
      const want = 'This replay cannot be watched: damaged at line 4: a key out of order';
      if (said !== want) throw new Error(`it said "${said}"`);
      await expectCard(page, 'ended', 10);
      if ((await note(page)) !== want) throw new Error('the ended card does not say it');
      return want;
    });
  } finally {
    await browser.close();
    server.close();
  }
  if (failed) {
    console.error(`${failed} check(s) failed`);
    return 1;
  }
  return 0;
}

main().then((code) => process.exit(code), (error) => {
  console.error(error);
  process.exit(1);
});
