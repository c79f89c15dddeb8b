#!/usr/bin/env node
// The page in a real browser, as a player meets it: headless Chromium loads
// the served page, a key on its start card starts the game, and the test
// types what a player would: I for the instructions, a key, the options
// menu, Alt+Enter twice, a two-player shot of 45 degrees (a slip taken back
// with Backspace) at speed 100 (on the keypad), a flood of stray letters and
// F10, a key. At each
// step the canvas must hold, pixel for pixel, what the virtual platform
// draws from the same keys and the same time of day (haybop_webref); the
// title must also reach the screen crisp at 4:3; the cow must leave its
// crater; the samples rendered for the audio output must open with the title's
// fanfare; after the exit notice the page must say that the game has ended,
// and a key there must start the game again; and no tone change may come
// before its place on the game's timeline (a Delay that ended early).
//
// A check that fails does not stop the test: it says why and the test goes
// on to the next, so one run reports every check; it fails at the end.
//
// Usage: web_e2e.js <page folder> <haybop_webref> <probe.py> [screenshot.png]
// Exits 77 (skipped) when no Chromium is installed.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser, findChromium, waitFor } = require('./cdp');
const { decodePng } = require('./png');
const { serve } = require('../../scripts/serve');
const { drawReferences, openPage, expectCard, step, recordedAudio } = require('./session');

const SKIP = 77;
const WIDTH = 1280, HEIGHT = 720;
// The time of day the page's clock is held at, and so the match's seed.
const HUNDREDTHS = 12 * 360000 + 34 * 6000 + 56 * 100 + 78;

const [pageDir, webref, probe, screenshotPath] = process.argv.slice(2);
if (!pageDir || !webref || !probe) {
  console.error('usage: web_e2e.js <page folder> <haybop_webref> <probe.py> [screenshot.png]');
  process.exit(2);
}

let passed = 0, failed = 0;
let current = null;  // the page the checks look at, for a failure's screenshot

// Runs one check: it passes with the text body returns (or what), or fails
// with the reason it threw, and the test goes on either way.
async function check(what, body) {
  try {
    const said = await body();
    passed++;
    console.log(`ok: ${typeof said === 'string' ? said : what}`);
  } catch (error) {
    failed++;
    console.error(`FAIL: ${what}: ${error.message}`);
    const page = current;
    if (page && failed === 1) {
      // The first failure's page, which the later ones may only follow from.
      const shot = path.join(os.tmpdir(), 'haybop-web-failure.png');
      fs.writeFileSync(shot, await page.screenshot().catch(() => Buffer.alloc(0)));
      console.error(`(the page at the first failure: ${shot})`);
    }
  }
}

// After a page's checks failed: what it said and threw, to read beside them.
function reportPage(page) {
  if (!failed) return;
  if (page.console.length) console.error(`--- the page's console\n${page.console.join('\n')}`);
  if (page.errors.length) console.error(`--- the page's errors\n${page.errors.join('\n')}`);
}

function expectNoErrors(page) {
  if (page.errors.length) throw new Error(`the page threw: ${page.errors.join('; ')}`);
}

// The picture on the screen: at 4:3, centred in the window as far as the
// corner button lets it, every game pixel's centre showing its colour.
async function expectOnScreen(page, want) {
  const box = await page.evaluate(`(() => { const r = document.getElementById('picture').getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height }; })()`);
  const ratio = box.width / box.height;
  if (Math.abs(ratio - 4 / 3) > 0.01) throw new Error(`the picture is ${box.width} x ${box.height}, not 4:3`);
  if (box.width < WIDTH * 0.9 && box.height < HEIGHT * 0.9) throw new Error(`the picture (${box.width} x ${box.height}) does not fill the window`);
  if (Math.abs(box.x + box.width / 2 - WIDTH / 2) > 1) throw new Error(`the picture is not centred: ${JSON.stringify(box)}`);
  const shot = decodePng(await page.screenshot());
  let differ = 0, first = null;
  for (let gy = 0; gy < want.height; gy++) {
    for (let gx = 0; gx < want.width; gx++) {
      const sx = Math.floor(box.x + (gx + 0.5) * box.width / want.width);
      const sy = Math.floor(box.y + (gy + 0.5) * box.height / want.height);
      const s = (sy * shot.width + sx) * 4, w = (gy * want.width + gx) * 4;
      if (shot.rgba[s] !== want.rgba[w] || shot.rgba[s + 1] !== want.rgba[w + 1] || shot.rgba[s + 2] !== want.rgba[w + 2]) {
        differ++;
        if (first === null) first = `(${gx}, ${gy})`;
      }
    }
  }
  if (differ) throw new Error(`on the screen ${differ} game pixels show another colour, the first at ${first}`);
  return `the title on the screen at 4:3 (${box.width} x ${box.height} in ${WIDTH} x ${HEIGHT}), crisp`;
}

// A crater: hills (index 10's colour) of one picture turned to sky (index 1's) in the other.
function expectCrater(before, after, sky, hills) {
  let turned = 0;
  for (let i = 0; i < before.rgba.length; i += 4) {
    if (before.rgba.readUInt32LE(i) === hills && after.rgba.readUInt32LE(i) === sky) turned++;
  }
  if (turned < 20) throw new Error(`the shot turned only ${turned} pixels of hills into sky`);
  return `the cow left a crater of ${turned} pixels where the game's rules put it`;
}

// The title's fanfare, from what the page's sound rendered for the output.
async function expectFanfare(page, work) {
  const audio = await recordedAudio(page);
  if (audio.rate !== 48000) throw new Error(`the audio output runs at ${audio.rate} Hz, not 48000`);
  const recording = path.join(work, 'audio.f32');
  fs.writeFileSync(recording, audio.samples);
  if (process.env.HAYBOP_KEEP_AUDIO) fs.copyFileSync(recording, process.env.HAYBOP_KEEP_AUDIO);
  try {
    execFileSync('python3', [probe, 'fanfare', recording, 'f32', '48000'], { stdio: 'pipe' });
  } catch (error) {
    // The recording is what the page's sound rendered, block by block at its
    // frame: a quantum the browser never asked it for is the browser's audio
    // glitch (silence on a real device too), said apart from the game's.
    const skips = await page.evaluate('haybopTest.audioSkips');
    const glitch = skips.length ? ` (the browser never asked the page's sound for these quanta, a glitch of its audio: ${JSON.stringify(skips)})` : '';
    throw new Error(`the title's fanfare did not sound as it should: ${error.stdout}${error.stderr}${glitch}`);
  }
}

// Every Delay ends no sooner than its place on the game's timeline, so a
// tone change, stamped with the timeline's time, never reaches the sound
// before that time: the page's own clock, read as the change is handed on
// (hooks.js). Only lateness is allowed, so a busy machine cannot fail it.
async function expectNoDelayEndedEarly(page) {
  const changes = await page.evaluate('haybopTest.toneChanges');
  if (changes.length < 20) throw new Error(`only ${changes.length} tone changes were seen on their way to the sound`);
  // The clock's own grain, so that reading it twice is no fault.
  const graceUs = 250;
  const early = changes.filter((c) => c.gameUs > c.nowUs + graceUs);
  if (early.length) {
    const most = Math.max(...early.map((c) => c.gameUs - c.nowUs));
    throw new Error(`${early.length} of ${changes.length} tone changes came before their time on the game's timeline, ` +
                    `up to ${(most / 1000).toFixed(2)} ms: a Delay ended early`);
  }
  return `none of ${changes.length} tone changes came before its time on the game's timeline`;
}

// The page as an app: its manifest parses with the fields an install needs,
// each icon it and the page name is an image of its stated size, and no
// request of the page went unanswered.
async function expectInstallable(page) {
  const { url, errors, data } = await page.send('Page.getAppManifest');
  if (!url) throw new Error('the page names no manifest');
  if (errors.length) throw new Error(`the manifest has errors: ${errors.map((e) => e.message).join('; ')}`);
  const manifest = JSON.parse(data);
  const want = { name: 'Haybop', display: 'standalone', orientation: 'landscape' };
  for (const [field, value] of Object.entries(want)) {
    if (manifest[field] !== value) throw new Error(`the manifest's ${field} is ${JSON.stringify(manifest[field])}, not ${value}`);
  }
  if (!/^#[0-9a-f]{6}$/i.test(manifest.theme_color || '')) throw new Error(`no theme colour: ${manifest.theme_color}`);
  const icons = (manifest.icons || []).map((icon) => ({ src: new URL(icon.src, url).href, sizes: icon.sizes }));
  if (!icons.some((icon) => Number(icon.sizes.split('x')[0]) >= 144)) throw new Error('no icon of 144 pixels or more');
  const favicon = await page.evaluate(`(() => { const l = document.querySelector('link[rel=icon]'); return l && { src: l.href, sizes: l.sizes.value }; })()`);
  if (!favicon) throw new Error('the page names no favicon');
  for (const icon of [...icons, favicon]) {
    const got = await page.evaluate(`fetch(${JSON.stringify(icon.src)}).then(async (r) => {
      if (!r.ok) return 'HTTP ' + r.status;
      const b = await createImageBitmap(await r.blob());
      return b.width + 'x' + b.height; }).catch((e) => String(e))`);
    if (got !== icon.sizes) throw new Error(`the icon ${icon.src} is ${got}, not ${icon.sizes}`);
  }
  const failed = page.responses.filter((r) => r.status >= 400);
  if (failed.length) throw new Error(`requests failed: ${failed.map((r) => `${r.url} ${r.status}`).join(', ')}`);
  if (!page.responses.some((r) => r.url.endsWith('/haybop.wasm'))) throw new Error('the page\'s requests went unseen');
  return `the manifest and ${icons.length + 1} icons, and all ${page.responses.length} requests answered`;
}

async function main() {
  const chromium = findChromium();
  if (!chromium) {
    console.log('SKIP: no Chromium found (scripts/deps web installs Debian\'s chromium; HAYBOP_CHROMIUM names another)');
    return SKIP;
  }
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'haybop-web-'));
  const { pictures } = drawReferences(webref, HUNDREDTHS, work);
  const server = await serve(pageDir);
  const browser = Browser.launch(chromium, { width: WIDTH, height: HEIGHT });
  let page;
  try {
    page = current = await openPage(browser, `${server.url}haybop.html`, HUNDREDTHS, { width: WIDTH, height: HEIGHT });
    await check('the start card', () => expectCard(page, 'start', 30));
    await check('the title picture, pixel for pixel', () => step(page, pictures, 'title', 30, ' '));
    await check('the title on the screen at 4:3', () => expectOnScreen(page, pictures.title));
    // A tall window: the picture keeps 4:3, with bars above and below, and
    // stays clear of the full-screen button in the corner.
    await check('in a tall window the picture is letterboxed', async () => {
      await page.send('Emulation.setDeviceMetricsOverride', { width: 600, height: 900, deviceScaleFactor: 1, mobile: false });
      try {
        const tall = await waitFor('the picture in a tall window', 10, () => page.evaluate(`(() => {
          const r = document.getElementById('picture').getBoundingClientRect();
          const b = document.getElementById('fullscreen').getBoundingClientRect();
          const clear = r.right <= b.left || r.bottom <= b.top;
          return { ok: r.width <= 600 && Math.abs(r.width / r.height - 4 / 3) < 0.01 && clear &&
                   Math.abs(r.top + r.height / 2 - 450) < 20 && Math.abs(r.left + r.width / 2 - 300) <= 1,
                   why: JSON.stringify({ x: r.left, y: r.top, width: r.width, height: r.height }), width: r.width, height: r.height };
        })()`));
        return `in a tall window (600 x 900) the picture is ${tall.width} x ${tall.height}, letterboxed`;
      } finally {
        await page.send('Emulation.setDeviceMetricsOverride', { width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, mobile: false });
      }
    });
    await check('the page is installable: a manifest, its icons and a favicon, and no request failed',
                () => expectInstallable(page));
    await check('the page read its artwork files', () => {
      const artwork = page.console.filter((line) => /FARM\.(SHP|PAL)/.test(line));
      if (artwork.length) throw new Error(`it said: ${artwork.join('; ')}`);
    });
    if (screenshotPath) fs.writeFileSync(screenshotPath, await page.screenshot());

    await check('the instructions picture, pixel for pixel', () => step(page, pictures, 'instructions', 15, 'i'));
    await check('the menu picture, pixel for pixel', () => step(page, pictures, 'menu', 15, 'x'));
    await check('Alt+Enter toggles full screen and the Ctrl keys the volume, and the game sees none of them', async () => {
      // Alt+Enter: full screen and back, and the menu does not see the Enter.
      for (const want of [true, false]) {
        await page.press('Enter', 1);
        await waitFor(`full screen ${want ? 'on' : 'off'}`, 10, () => page.evaluate(`!!document.fullscreenElement === ${want}`));
      }
      // Ctrl+Minus and Ctrl+0: the volume, shown in the title, and again
      // not the game's.
      const CTRL = 2;
      for (const [key, want] of [['-', 'Haybop - volume 50%'], ['0', 'Haybop - muted'], ['0', 'Haybop - volume 50%']]) {
        await page.press(key, CTRL);
        await waitFor(`the title "${want}"`, 10, () => page.evaluate(`document.title === ${JSON.stringify(want)}`));
      }
      await step(page, pictures, 'menu', 15);
    });
    await check('the dan-angle picture, pixel for pixel', () => step(page, pictures, 'dan-angle', 15, 'ArrowUp', 'Enter'));
    // A slip taken back with Backspace, and the speed on the keypad.
    await check('the dan-speed picture, pixel for pixel',
                () => step(page, pictures, 'dan-speed', 15, '4', '6', 'Backspace', '5', 'Enter'));
    await check('the stan-angle picture, pixel for pixel',
                () => step(page, pictures, 'stan-angle', 60, 'Numpad1', 'Numpad0', 'Numpad0', 'NumpadEnter'));
    await check('the cow left a crater', () => {
      const sky = pictures.title.rgba.readUInt32LE((100 + 180 * 640) * 4);  // open sky left of the letters
      const hills = pictures['dan-speed'].rgba.readUInt32LE((320 + 349 * 640) * 4);  // the bottom row is hills
      return expectCrater(pictures['dan-speed'], pictures['stan-angle'], sky, hills);
    });

    await check('the title\'s fanfare opened with 380 Hz and 280 Hz in the samples rendered for the output',
                () => expectFanfare(page, work));
    await check('no Delay ended early', () => expectNoDelayEndedEarly(page));

    // 500 stray letters at the prompt, which refuses each with its buzz, and
    // F10 at their heels, into a full keyboard buffer: F10 alone is kept.
    await check('after a flood of 500 letters, F10 and the console picture, pixel for pixel',
                () => step(page, pictures, 'console', 15, ...Array(500).fill('x'), 'F10'));
    await check('the exit notice reached the console', () => {
      if (!page.console.some((line) => line.includes('Attn : Haybop'))) throw new Error('it did not');
    });
    await check('the browser\'s own reaction was prevented for every key the game took', async () => {
      const keys = await page.evaluate('haybopTest.keys');
      const free = keys.filter((key) => !key.prevented);
      if (free.length) throw new Error(`the browser also reacted to ${free.map((key) => key.code).join(', ')}`);
      return `the browser's own reaction was prevented for all ${keys.length} keys the game took`;
    });
    await check('F10, the exit notice, a key and the page that says the game has ended', async () => {
      await page.press(' ');
      await expectCard(page, 'ended', 15);
      const hidden = await page.evaluate("document.getElementById('picture').hidden");
      if (!hidden) throw new Error('the picture stayed on the page after the game ended');
    });
    await check('a key on that page starts the game again, up to its title', () => step(page, pictures, 'title', 30, ' '));
    await check('the page threw nothing', () => expectNoErrors(page));
    reportPage(page);

    // Where the browser has no AudioWorklet the page plays the same sound
    // from its own thread.
    const firstVisit = page;
    page = current = await openPage(browser, `${server.url}haybop.html`, HUNDREDTHS,
                                    { width: WIDTH, height: HEIGHT, worklet: false, bypassWorker: true });
    // That page is a revisit: what the first one fetched is in the
    // browser's cache and the server answers 304 to each of its tags (past
    // the service worker, which would answer from its own cache).
    await check('the first visit came compressed and a revisit transfers under 10 KB', async () => {
      await expectCard(page, 'start', 30);
      const sum = (answers) => answers.reduce((total, a) => total + a.bytes, 0);
      const first = firstVisit.responses.filter((a) => /\/haybop\.(html|js|wasm)$/.test(a.url));
      if (first.length !== 3 || first.some((a) => a.bytes === null)) throw new Error(`the first visit's page: ${JSON.stringify(first)}`);
      const sizes = ['html', 'js', 'wasm'].map((ext) => fs.statSync(path.join(pageDir, `haybop.${ext}`)).size);
      if (sum(first) > sizes.reduce((a, b) => a + b) / 2) throw new Error(`the first visit sent ${sum(first)} bytes for ${sizes.join(' + ')}`);
      const again = page.responses;
      if (!again.some((a) => a.url.endsWith('/haybop.wasm'))) throw new Error('the revisit fetched no module');
      if (again.some((a) => a.bytes === null)) throw new Error(`the revisit left requests unfinished: ${JSON.stringify(again)}`);
      if (sum(again) >= 10240) throw new Error(`the revisit transferred ${sum(again)} bytes: ${JSON.stringify(again)}`);
      return `the first visit's page was ${sum(first)} bytes for ${sizes.reduce((a, b) => a + b)}; ` +
             `the revisit transferred ${sum(again)} bytes in ${again.length} requests`;
    });
    await check('without an AudioWorklet the fanfare sounds all the same', async () => {
      await expectCard(page, 'start', 30);
      await step(page, pictures, 'title', 30, ' ');
      await expectFanfare(page, work);
      expectNoErrors(page);
    });
    // The volume and mute are kept between visits, in the page's storage;
    // the first page left the level at 50 %, unmuted.
    const CTRL = 2;
    const volumeKeys = async (...steps) => {
      for (const [key, want] of steps) {
        await page.press(key, CTRL);
        await waitFor(`the title "${want}"`, 10, () => page.evaluate(`document.title === ${JSON.stringify(want)}`));
      }
    };
    const revisit = async () => {
      await page.send('Page.reload');
      await expectCard(page, 'start', 30);
      await step(page, pictures, 'title', 30, ' ');
    };
    await check('the volume and mute are kept between visits', async () => {
      await volumeKeys(['-', 'Haybop - volume 40%'], ['0', 'Haybop - muted']);
      await revisit();
      await volumeKeys(['0', 'Haybop - volume 40%'], ['-', 'Haybop - volume 30%']);
      await revisit();
      await volumeKeys(['0', 'Haybop - muted']);
    });
    for (const [what, change] of [['a damaged record', "localStorage.setItem('haybop.volume', '3O muted')"],
                                  ['a level out of range', "localStorage.setItem('haybop.volume', '250')"],
                                  ['a record far too long', "localStorage.setItem('haybop.volume', '40'.padEnd(100000))"],
                                  ['no record', "localStorage.removeItem('haybop.volume')"]]) {
      await check(`${what} gives the default volume`, async () => {
        await page.evaluate(change);
        await revisit();
        await volumeKeys(['0', 'Haybop - muted'], ['0', 'Haybop - volume 60%']);
      });
    }
    await check('the page threw nothing after its visits', () => expectNoErrors(page));
    reportPage(page);
  } catch (error) {
    // Only the browser itself failing lands here: the checks go on by themselves.
    failed++;
    console.error(`FAIL: ${error.message}`);
    if (page) reportPage(page);
  } finally {
    await browser.close();
    await server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  return failed ? 1 : 0;
}

main().then((code) => process.exit(code), (error) => {
  console.error(error);
  process.exit(1);
});
