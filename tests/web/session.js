// What the browser test and the page's measurements share: the reference
// pictures, a page opened with the test's hooks, and the steps of a game.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { waitFor } = require('./cdp');

// The reference pictures haybop_webref draws for a time of day, and how long
// the shot sounds on the game's timeline: { pictures, shotMs }.
function drawReferences(webref, hundredths, work) {
  const dir = path.join(work, 'reference');
  fs.mkdirSync(dir, { recursive: true });
  // Run where no artwork files lie, it draws with its built-in copy, made
  // from the same sources as the files the page embeds.
  execFileSync(path.resolve(webref), [String(hundredths), dir], { cwd: work, stdio: ['ignore', 'ignore', 'pipe'] });
  const pictures = {};
  for (const line of fs.readFileSync(path.join(dir, 'steps.txt'), 'utf8').trim().split('\n')) {
    const [name, width, height] = line.split(' ');
    pictures[name] = { width: Number(width), height: Number(height), rgba: fs.readFileSync(path.join(dir, `${name}.rgba`)) };
  }
  const shotMs = Number(fs.readFileSync(path.join(dir, 'shot.txt'), 'utf8'));
  return { pictures, shotMs };
}

// A page of the browser with the hooks in it, the time of day held at
// hundredths, on its way to url; with touch, as a phone's: a mobile
// viewport, touch events and a coarse pointer.
// With bypassWorker, its requests go to the server past any service worker.
async function openPage(browser, url, hundredths, { width, height, audio = true, worklet = true, touch = false, bypassWorker = false }) {
  const page = await browser.newPage();
  await page.send('Page.enable');
  await page.send('Runtime.enable');
  await page.send('Performance.enable');
  await page.send('Network.enable');
  if (bypassWorker) await page.send('Network.setBypassServiceWorker', { bypass: true });
  await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: touch ? 2 : 1, mobile: touch });
  if (touch) await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const hooks = fs.readFileSync(path.join(__dirname, 'hooks.js'), 'utf8');
  await page.send('Page.addScriptToEvaluateOnNewDocument', {
    source: `var HAYBOP_TEST_HUNDREDTHS = ${hundredths};\nvar HAYBOP_TEST_NO_AUDIO = ${!audio};\n` +
      `var HAYBOP_TEST_NO_WORKLET = ${!worklet};\n${hooks}`,
  });
  await page.send('Page.navigate', { url });
  return page;
}

async function expectCard(page, kind, seconds) {
  await waitFor(`the ${kind} card`, seconds, () => page.evaluate(`(() => { const c = document.getElementById('card');
    return { ok: !!c && !c.hidden && c.className === ${JSON.stringify(kind)}, why: 'the card shows ' + (!c || c.hidden ? 'nothing' : c.className) }; })()`));
}

// Types one step's keys and waits until the canvas holds, pixel for pixel,
// the picture the step ends on (handed to the page before the keys, so the
// checks cost the game's thread little).
async function step(page, pictures, name, seconds, ...keys) {
  const want = pictures[name];
  await page.evaluate(`haybopTest.reference(${JSON.stringify(name)}, ${want.width}, ${want.height}, ${JSON.stringify(want.rgba.toString('base64'))})`);
  await page.type(...keys);
  await waitFor(`the ${name} picture`, seconds, () => page.evaluate(`haybopTest.compare(${JSON.stringify(name)})`));
}

// The samples the page sent to its audio output: { rate, samples (a Buffer of 32-bit floats) }.
async function recordedAudio(page) {
  const audio = await page.evaluate('haybopTest.audioBase64().then((samples) => ({ rate: haybopTest.audioRate, samples }))');
  return { rate: audio.rate, samples: Buffer.from(audio.samples, 'base64') };
}

module.exports = { drawReferences, openPage, expectCard, step, recordedAudio };
