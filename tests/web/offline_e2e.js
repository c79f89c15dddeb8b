#!/usr/bin/env node
// The page as an installed app keeps it: after one visit it starts and
// plays its title, instructions and menu with the server stopped; a new
// build on the server is picked up by itself, whole, and the old one's
// cache dropped. Served from a copy of the page folder, on 127.0.0.1.
// Usage: offline_e2e.js <page folder> <haybop_webref>
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser, findChromium, waitFor } = require('./cdp');
const { serve } = require('../../scripts/serve');
const { drawReferences, openPage, expectCard, step } = require('./session');

const SKIP = 77;
const WIDTH = 1280;
const HEIGHT = 720;
const HUNDREDTHS = 0;
const [pageDir, webref] = process.argv.slice(2);
if (!pageDir || !webref) {
  console.error('usage: offline_e2e.js <page folder> <haybop_webref>');
  process.exit(2);
}

let passed = 0;
let failed = 0;
async function check(what, body) {
  try {
    const said = await body();
    passed++;
    console.log(`ok: ${said || what}`);
  } catch (error) {
    failed++;
    console.error(`FAIL: ${what}: ${error.message}`);
  }
}

// The page's caches and the build its worker keeps, once it controls the page.
async function workerState(page) {
  return page.evaluate(`navigator.serviceWorker.ready.then(async () => ({
    controlled: !!navigator.serviceWorker.controller,
    caches: await caches.keys(),
  }))`);
}

async function main() {
  const chromium = findChromium();
  if (!chromium) {
    console.log('SKIP: no Chromium found (scripts/deps browser installs Debian\'s chromium)');
    return SKIP;
  }
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'haybop-offline-'));
  const folder = path.join(work, 'page');
  fs.cpSync(pageDir, folder, { recursive: true });
  const { pictures } = drawReferences(webref, HUNDREDTHS, work);
  let server = await serve(folder);
  const url = `${server.url}haybop.html`;
  const port = Number(new URL(server.url).port);
  const browser = Browser.launch(chromium, { width: WIDTH, height: HEIGHT });
  let serverUp = true;
  try {
    let page = await openPage(browser, url, HUNDREDTHS, { width: WIDTH, height: HEIGHT });
    let first = null;
    await check('the first visit leaves the page in a cache of its build', async () => {
      await expectCard(page, 'start', 30);
      first = await waitFor('the worker and its cache', 30, async () => {
        const state = await workerState(page);
        return { ...state, ok: state.controlled && state.caches.length === 1, why: JSON.stringify(state) };
      });
      return `the first visit left the cache ${first.caches[0]}`;
    });
    await page.send('Page.close').catch(() => {});

    await server.close();
    serverUp = false;
    await check('with the server stopped the page starts and plays its title, instructions and menu', async () => {
      page = await openPage(browser, url, HUNDREDTHS, { width: WIDTH, height: HEIGHT });
      await expectCard(page, 'start', 30);
      await step(page, pictures, 'title', 30, ' ');
      await step(page, pictures, 'instructions', 15, 'i');
      await step(page, pictures, 'menu', 15, 'x');
      if (page.errors.length) throw new Error(`it threw: ${page.errors.join('; ')}`);
      return 'with the server stopped the page started and played its title, instructions and menu, pixel for pixel';
    });
    await page.send('Page.close').catch(() => {});

    // A new build: another page file, and a worker naming another build.
    const html = path.join(folder, 'haybop.html');
    fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace('</body>', '<!-- the next build -->\n</body>'));
    const sw = path.join(folder, 'haybop-sw.js');
    fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(/const BUILD = '([^']*)'/, "const BUILD = 'next$1'"));
    for (const stale of fs.readdirSync(folder).filter((name) => /\.(gz|br)$/.test(name))) fs.rmSync(path.join(folder, stale));
    server = await serve(folder, port);
    serverUp = true;
    await check('a new build takes over by itself, whole, and the old cache goes', async () => {
      page = await openPage(browser, url, HUNDREDTHS, { width: WIDTH, height: HEIGHT });
      await expectCard(page, 'start', 30);
      const next = await waitFor('the new build\'s cache alone', 30, async () => {
        const state = await page.evaluate('caches.keys()');
        return { ok: state.length === 1 && state[0] !== first.caches[0], why: JSON.stringify(state), name: state[0] };
      });
      await page.send('Page.close').catch(() => {});
      await server.close();
      serverUp = false;
      page = await openPage(browser, url, HUNDREDTHS, { width: WIDTH, height: HEIGHT });
      await expectCard(page, 'start', 30);
      const marked = await page.evaluate("document.documentElement.outerHTML.includes('the next build')");
      if (!marked) throw new Error('the page still came from the old build');
      await step(page, pictures, 'title', 30, ' ');
      return `the new build's cache ${next.name} replaced ${first.caches[0]}, and the page came from it offline`;
    });
  } catch (error) {
    failed++;
    console.error(`FAIL: ${error.message}`);
  } finally {
    await browser.close();
    if (serverUp) await server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  return failed ? 1 : 0;
}

main().then((code) => process.exit(code), (error) => {
  console.error(error);
  process.exit(1);
});
