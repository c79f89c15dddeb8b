#!/usr/bin/env node
// Figures of the web page in headless Chromium, served from 127.0.0.1:
//   - the page's size: haybop.wasm and haybop.js, raw and gzipped
//   - from navigation to the start card, and from its key to the title's
//     first frame (the key sent as soon as the card asks), best and median
//   - the page's main-thread busy time while the game waits for a key
//     (DevTools Performance.getMetrics, TaskDuration), at the title and at
//     the launch prompt
//   - at each CPU rate (DevTools' throttling, 1x, 4x and 6x): Dan's shot
//     of 45 degrees at speed 100 until Stan's prompt, as the canvas shows
//     it, and the frames shown meanwhile; how long the shot sounds, its
//     flight and the blast that follows at once, and how far each beep and
//     the fanfare's silences are off their delays, from the samples the
//     page sent to its output, against the game's own timeline
//     (haybop_webref); how soon F10 is answered after a flood of 500 stray
//     keys at Stan's prompt
// Given a second page folder (an earlier build, say), it measures that one
// too, run by run in turn with this one, so both meet the same machine.
// It reports; it does not judge.
//
// Usage: measure_web.js <page folder> <haybop_webref> <haybop_audio_scan> [<page folder to compare>]
//   HAYBOP_MEASURE_RATES    the CPU rates (default 1,4,6)
//   HAYBOP_MEASURE_STARTS   loads to time (default 5)
//   HAYBOP_MEASURE_SECONDS  seconds of each busy-time reading (default 10)
//   HAYBOP_FIXED_TIME       the time of day the page's clock is held at, in
//                           seconds (default 45296, 12:34:56), so the shot's
//                           landscape is the desktop measurement's too
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { Browser, findChromium, waitFor } = require('../tests/web/cdp');
const { drawReferences, openPage, expectCard, step, recordedAudio } = require('../tests/web/session');
const { serve } = require('../scripts/serve');

const [pageDir, webref, audioScan, beforeDir] = process.argv.slice(2);
if (!pageDir || !webref || !audioScan) {
  console.error('usage: measure_web.js <page folder> <haybop_webref> <haybop_audio_scan> [<page folder to compare>]');
  process.exit(2);
}
const rates = (process.env.HAYBOP_MEASURE_RATES || '1,4,6').split(',').map(Number);
let beforeServer = null;
async function serveBefore() {
  if (!beforeServer) beforeServer = await serve(beforeDir);
  return beforeServer;
}
const starts = Number(process.env.HAYBOP_MEASURE_STARTS || 5);
const seconds = Number(process.env.HAYBOP_MEASURE_SECONDS || 10);
const hundredths = Number(process.env.HAYBOP_FIXED_TIME || 45296) * 100;
const size = { width: 1280, height: 960 };

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
const best = (values) => Math.min(...values);
const ms = (value) => `${value.toFixed(0)} ms`;

function pageSize() {
  let total = 0;
  for (const name of ['haybop.wasm', 'haybop.js', 'haybop.html']) {
    const data = fs.readFileSync(path.join(pageDir, name));
    const packed = zlib.gzipSync(data, { level: 9 }).length;
    if (name !== 'haybop.html') total += packed;
    console.log(`${name}: ${(data.length / 1024).toFixed(1)} KB, gzipped ${(packed / 1024).toFixed(1)} KB`);
  }
  console.log(`haybop.wasm + haybop.js gzipped: ${(total / 1024).toFixed(1)} KB`);
}

async function metric(page, name) {
  const { metrics } = await page.send('Performance.getMetrics');
  return metrics.find((m) => m.name === name).value;
}

// Main-thread busy time over the reading, in per cent of the wall time.
async function busy(page) {
  const t0 = await metric(page, 'TaskDuration'), w0 = Date.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const t1 = await metric(page, 'TaskDuration'), w1 = Date.now();
  return (100 * (t1 - t0)) / ((w1 - w0) / 1000);
}

// Every beep of the game (Beep) is a 20 ms tone; the title's fanfare has a
// 10 ms silence between its beeps, the last of its 30 silent.
const kBeepMs = 20, kGapMs = 10, kFanfareGaps = 28;

// From a fresh browser at this CPU rate: Dan's shot of 45 degrees at speed
// 100 from the Enter that launches it to Stan's prompt, as the canvas shows
// it; the frames shown meanwhile; the shot's sound and every beep's against
// their delays, from the samples sent to the output; then 500 stray letters
// at Stan's prompt and F10 straight away, timed from F10 to the exit notice
// by the page's console.
async function shotAndFlood(chromium, pageUrl, rate, pictures, shotMs, work) {
  const browser = Browser.launch(chromium, size);
  try {
    const page = await openPage(browser, pageUrl, hundredths, size);
    await page.send('Emulation.setCPUThrottlingRate', { rate });
    await expectCard(page, 'start', 60);
    await step(page, pictures, 'title', 60, ' ');
    await step(page, pictures, 'menu', 30, 'x');
    await step(page, pictures, 'dan-angle', 30, 'ArrowUp', 'Enter');
    await step(page, pictures, 'dan-speed', 30, '4', '5', 'Enter');
    await page.evaluate(`window.addEventListener('keydown', (event) => {
      if (event.code === 'Enter') haybopTest.enterMs = performance.now(); }, true)`);
    const framesBefore = await page.evaluate('haybopTest.frames');
    await step(page, pictures, 'stan-angle', 120, '1', '0', '0', 'Enter');
    const shown = await page.evaluate('({ wall: haybopTest.lastFrameMs - haybopTest.enterMs, frames: haybopTest.frames })');
    const audio = await recordedAudio(page);
    const recording = path.join(work, 'audio.f32');
    fs.writeFileSync(recording, audio.samples);
    const scan = execFileSync(audioScan, [recording], { encoding: 'utf8' });
    const tones = [...scan.matchAll(/^tone at [\d.]+ ms length ([\d.]+) ms(?: after ([\d.]+) ms)?/gm)]
      .map((m) => ({ length: Number(m[1]), after: m[2] === undefined ? null : Number(m[2]) }));
    const flownMs = Math.max(...tones.map((tone) => tone.length));
    let beeps = 0, beepsOff = 0, worstMs = 0;
    const judge = (off) => {
      beeps++;
      if (Math.abs(off) > 1) beepsOff++;
      if (Math.abs(off) > Math.abs(worstMs)) worstMs = off;
    };
    tones.forEach((tone, i) => {
      if (tone.length !== flownMs) judge(tone.length - kBeepMs);
      if (i >= 1 && i <= kFanfareGaps) judge(tone.after - kGapMs);
    });

    let noticeMs = null;
    const listener = (message) => {
      if (message.method === 'Runtime.consoleAPICalled' && noticeMs === null &&
          message.params.args.some((arg) => String(arg.value).includes('Attn : Haybop'))) noticeMs = message.params.timestamp;
    };
    browser.listeners.add(listener);
    await page.type(...Array(500).fill('x'));
    const sentMs = Date.now();
    await page.press('F10');
    await waitFor('the exit notice after the flood', 60, () => noticeMs !== null);
    browser.listeners.delete(listener);
    return { wallMs: shown.wall, framesPerSecond: ((shown.frames - framesBefore) * 1000) / shown.wall, flownMs,
             beeps, beepsOff, worstMs, f10Ms: noticeMs - sentMs };
  } finally {
    await browser.close();
  }
}

async function main() {
  const chromium = findChromium();
  if (!chromium) {
    console.log('no Chromium found: the page is not measured (scripts/deps test installs it)');
    return 0;
  }
  pageSize();
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'haybop-measure-web-'));
  const { pictures, shotMs } = drawReferences(webref, hundredths, work);
  const server = await serve(pageDir);
  const url = `${server.url}haybop.html`;
  try {
    // Each load in a new browser, so nothing is cached from the one before.
    const card = [], toFrame = [], total = [];
    for (let run = 0; run < starts; run++) {
      const browser = Browser.launch(chromium, size);
      try {
        const page = await openPage(browser, url, hundredths, size);
        await waitFor('the start card', 30, () => page.evaluate('haybopTest.cardMs !== null'));
        await page.press(' ');
        const t = await waitFor('the first frame', 30, () => page.evaluate(
          'haybopTest.firstFrameMs !== null && { card: haybopTest.cardMs, key: haybopTest.keyMs, frame: haybopTest.firstFrameMs }'));
        card.push(t.card);
        toFrame.push(t.frame - t.key);
        total.push(t.frame);
      } finally {
        await browser.close();
      }
    }
    console.log(`navigation to the start card:        best ${ms(best(card))}, median ${ms(median(card))} (${starts} loads)`);
    console.log(`its key to the title's first frame:   best ${ms(best(toFrame))}, median ${ms(median(toFrame))}`);
    console.log(`navigation to the title's first frame: best ${ms(best(total))}, median ${ms(median(total))} (the key sent as soon as the card asked)`);

    // The waits, without the test's audio tap, which would run on the page's thread.
    let browser = Browser.launch(chromium, size);
    try {
      const page = await openPage(browser, url, hundredths, { ...size, audio: false });
      await expectCard(page, 'start', 30);
      await step(page, pictures, 'title', 30, ' ');
      console.log(`main thread busy while the title waits:  ${(await busy(page)).toFixed(2)} % over ${seconds} s`);
      await step(page, pictures, 'menu', 15, 'x');
      await step(page, pictures, 'dan-angle', 15, 'ArrowUp', 'Enter');
      console.log(`main thread busy while the prompt waits: ${(await busy(page)).toFixed(2)} % over ${seconds} s`);
    } finally {
      await browser.close();
    }

    // The shot and the flood, at each CPU rate, for this page and the one to
    // compare, run by run in turn so that both meet the same machine.
    const pages = [{ name: 'this page', url }];
    if (beforeDir) pages.push({ name: 'the page compared', url: `${(await serveBefore()).url}haybop.html` });
    for (const rate of rates) {
      for (const { name, url: pageUrl } of pages) {
        const load = fs.readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
        const got = await shotAndFlood(chromium, pageUrl, rate, pictures, shotMs, work);
        console.log(`CPU ${rate}x, ${name} (load ${load}): Dan's 45 degrees at 100 until Stan's prompt ${ms(got.wallMs)}, ` +
                    `${got.framesPerSecond.toFixed(1)} frames a second; its flight and blast ${got.flownMs.toFixed(1)} ms ` +
                    `as sent to the output, ${shotMs} ms on the game's timeline (ratio ${(got.flownMs / shotMs).toFixed(4)}); ` +
                    `${got.beeps} beeps and silences, ${got.beepsOff} more than 1 ms off (worst ${got.worstMs.toFixed(2)} ms); ` +
                    `F10 after 500 keys answered in ${ms(got.f10Ms)}`);
      }
    }
  } finally {
    await server.close();
    if (beforeServer) await beforeServer.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  return 0;
}

main().then((code) => process.exit(code), (error) => {
  console.error(error);
  process.exit(1);
});
