#!/usr/bin/env node
// The page on a phone, held upright (390 x 844) and sideways (844 x 390):
// headless Chromium with a mobile viewport and touch events plays a whole
// two-player match by taps alone, from the start card through the title,
// the instructions, the menu and every shot to the match's end and the menu
// again, then leaves with the Leave key (asked, then F10) and comes to the
// card that says the game has ended. The shots are the ones haybop_webref
// --match found to hit a barn for the seed the page's clock is held at, and
// at each step the canvas must hold, pixel for pixel, what the virtual
// platform drew from the same keys. On the way: the keypad sits beside the
// picture or below it, its keys at least 44 px, a key shows itself pressed,
// the picture keeps 4:3 and takes all the room it has; swipes (a swipe from
// the left edge goes back a page where nothing holds it), a double tap and
// a long press neither leave, scroll, zoom nor select; the
// keypad can be hidden and comes back; a screen reader finds the picture
// named and the keypad a named group of named buttons.
//
// Every check reports; the test fails at the end if any did.
// Usage: touch_e2e.js <page folder> <haybop_webref>
// Exits 77 (skipped) when no Chromium is installed.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser, findChromium, waitFor } = require('./cdp');
const { serve } = require('../../scripts/serve');
const { openPage, expectCard } = require('./session');

const SKIP = 77;
// The time of day the page's clock is held at, and so the match's seed.
const HUNDREDTHS = 12 * 360000 + 34 * 6000 + 56 * 100 + 78;

const [pageDir, webref] = process.argv.slice(2);
if (!pageDir || !webref) {
  console.error('usage: touch_e2e.js <page folder> <haybop_webref>');
  process.exit(2);
}

let passed = 0, failed = 0;
let current = null;  // the page the checks look at, for a failure's screenshot

async function check(what, body) {
  try {
    const said = await body();
    passed++;
    console.log(`ok: ${typeof said === 'string' ? said : what}`);
    return true;
  } catch (error) {
    failed++;
    console.error(`FAIL: ${what}: ${error.message}`);
    if (current && (failed === 1 || process.env.HAYBOP_TOUCH_SHOTS)) {
      // The first failure's page, which the later ones may only follow from.
      const shot = path.join(os.tmpdir(), `haybop-touch-failure${failed > 1 ? `-${failed}` : ''}.png`);
      fs.writeFileSync(shot, await current.screenshot().catch(() => Buffer.alloc(0)));
      console.error(`(the page at the first failure: ${shot})`);
    }
    return false;
  }
}

// The match haybop_webref found: its steps (name, keys) and their pictures.
function findMatch(work) {
  const dir = path.join(work, 'match');
  fs.mkdirSync(dir, { recursive: true });
  execFileSync(path.resolve(webref), ['--match', String(HUNDREDTHS), dir], { cwd: work, stdio: ['ignore', 'ignore', 'pipe'] });
  const pictures = {};
  for (const line of fs.readFileSync(path.join(dir, 'steps.txt'), 'utf8').trim().split('\n')) {
    const [name, width, height] = line.split(' ');
    pictures[name] = { width: Number(width), height: Number(height), rgba: fs.readFileSync(path.join(dir, `${name}.rgba`)) };
  }
  const steps = fs.readFileSync(path.join(dir, 'match.txt'), 'utf8').trim().split('\n').map((line) => {
    const [name, ...keys] = line.split(' ');
    return { name, keys };
  });
  return { pictures, steps };
}

// The keypad's button for a key of match.txt, as a selector.
function selectorOf(key) {
  if (/^[0-9]$/.test(key)) return `#keypad [data-code="Digit${key}"]`;
  const named = { '.': 'Period', Backspace: 'Backspace', Enter: 'Enter', Up: 'ArrowUp', Down: 'ArrowDown', I: 'KeyI' };
  if (named[key]) return `#keypad [data-code="${named[key]}"]`;
  if (key === 'Any') return '#picture';
  throw new Error(`no key ${key} on the keypad`);
}

async function boxOf(page, selector) {
  const box = await page.evaluate(`(() => { const e = document.querySelector(${JSON.stringify(selector)});
    if (!e || e.hidden || e.getClientRects().length === 0) return null;
    const r = e.getBoundingClientRect(); return { x: r.left, y: r.top, width: r.width, height: r.height }; })()`);
  if (!box) throw new Error(`${selector} is not on the screen`);
  return box;
}

async function tapOn(page, selector) {
  const box = await boxOf(page, selector);
  await page.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// Taps a step's keys (Leave: the Leave key, then the answer that leaves)
// and waits until the canvas holds the step's picture.
async function tapStep(page, pictures, step, seconds) {
  const want = pictures[step.name];
  await page.evaluate(`haybopTest.reference(${JSON.stringify(step.name)}, ${want.width}, ${want.height}, ${JSON.stringify(want.rgba.toString('base64'))})`);
  for (const key of step.keys) {
    if (key === 'Leave') {
      await tapOn(page, '#key-leave');
      await waitFor('the question before leaving', 10, () => page.evaluate("!document.getElementById('leave').hidden"));
      await tapOn(page, '#leave-yes');
    } else {
      await tapOn(page, selectorOf(key));
    }
  }
  await waitFor(`the ${step.name} picture`, seconds, () => page.evaluate(`haybopTest.compare(${JSON.stringify(step.name)})`));
  return `${step.name}: tapped ${step.keys.join(' ') || 'nothing'}, the picture pixel for pixel`;
}

// Where the picture and the keypad are, and whether they keep to the rules.
async function expectLayout(page, width, height) {
  const at = await page.evaluate(`(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return { x: r.left, y: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; };
    const keys = [...document.querySelectorAll('#keypad > button')].map(box);
    return { picture: box(document.getElementById('picture')), pad: box(document.getElementById('keypad')), keys };
  })()`);
  const { picture, pad, keys } = at;
  if (Math.abs(picture.width / picture.height - 4 / 3) > 0.01) throw new Error(`the picture is ${picture.width} x ${picture.height}, not 4:3`);
  const wide = width > height;
  if (wide ? pad.x < picture.right - 0.5 : pad.y < picture.bottom - 0.5) {
    throw new Error(`the keypad ${JSON.stringify(pad)} is not ${wide ? 'beside' : 'below'} the picture ${JSON.stringify(picture)}`);
  }
  if (pad.right > width + 0.5 || pad.bottom > height + 0.5) throw new Error(`the keypad ${JSON.stringify(pad)} leaves the screen`);
  // As large as the room beside the keypad allows: it fills it one way.
  const roomWidth = wide ? pad.x : width, roomHeight = wide ? height : pad.y;
  if (roomWidth - picture.width > 1 && roomHeight - picture.height > 1) {
    throw new Error(`the picture (${picture.width} x ${picture.height}) does not fill its room (${roomWidth} x ${roomHeight})`);
  }
  const small = keys.filter((key) => key.width < 44 || key.height < 44);
  if (small.length) throw new Error(`${small.length} keys are under 44 px: ${JSON.stringify(small[0])}`);
  return `${wide ? 'beside' : 'below'} the picture (${picture.width.toFixed(0)} x ${picture.height.toFixed(0)}), ` +
         `${keys.length} keys, the smallest ${Math.min(...keys.map((k) => Math.min(k.width, k.height))).toFixed(0)} px`;
}

// What a screen reader finds: the picture named, the keypad a named group
// of buttons each with a name, in the order of the page.
async function expectNamed(page) {
  const { nodes } = await page.send('Accessibility.getFullAXTree');
  const name = (node) => (node.name && node.name.value) || '';
  const role = (node) => (node.role && node.role.value) || '';
  const picture = nodes.find((node) => (role(node) === 'img' || role(node) === 'image') && name(node));
  if (!picture) throw new Error('the picture has no name');
  const group = nodes.find((node) => role(node) === 'group' && name(node) === 'Game keys');
  if (!group) throw new Error('no group named "Game keys"');
  const want = await page.evaluate("document.querySelectorAll('#keypad > button').length");
  const buttons = nodes.filter((node) => role(node) === 'button' && !node.ignored);
  const unnamed = buttons.filter((node) => !name(node).trim());
  if (unnamed.length) throw new Error(`${unnamed.length} buttons have no name`);
  if (buttons.length < want) throw new Error(`a screen reader finds ${buttons.length} buttons, the keypad has ${want}`);
  return `the picture is "${name(picture)}"; ${buttons.length} named buttons, the keypad's in a group "Game keys"`;
}

// Where the page is: its address, history, scroll and zoom.
function whereabouts(page) {
  return page.evaluate(`({ href: location.href, history: history.length, x: window.scrollX, y: window.scrollY,
    scale: window.visualViewport ? window.visualViewport.scale : 1, selected: String(window.getSelection()) })`);
}

async function expectStays(page, what, gesture) {
  const before = await whereabouts(page);
  await gesture();
  await new Promise((resolve) => setTimeout(resolve, 600));
  const after = await whereabouts(page);
  for (const key of Object.keys(before)) {
    if (before[key] !== after[key]) throw new Error(`${what}: ${key} went from ${JSON.stringify(before[key])} to ${JSON.stringify(after[key])}`);
  }
  return `${what}: the page stayed, unscrolled, unzoomed, nothing selected`;
}

async function playMatch(browser, url, match, width, height) {
  const label = `${width} x ${height}`;
  const page = current = await openPage(browser, url, HUNDREDTHS, { width, height, touch: true });
  const say = (what) => `${label}: ${what}`;
  try {
    await check(say('the start card'), () => expectCard(page, 'start', 60));
    await check(say('a tap on the card starts the game'), async () => {
      await page.tap(width / 2, height / 2);
      await waitFor('the picture', 30, () => page.evaluate("!document.getElementById('picture').hidden"));
    });
    const [title, instructions, menu, ...rest] = match.steps;
    await check(say('the title'), () => tapStep(page, match.pictures, title, 30));
    await check(say('the keypad'), () => expectLayout(page, width, height));
    await check(say('the picture and every key have a name a screen reader says'), () => expectNamed(page));
    await check(say('a key shows itself pressed while the finger is on it'), async () => {
      const box = await boxOf(page, '#keypad [data-code="KeyI"]');
      const look = `(() => { const e = document.querySelector('#keypad [data-code="KeyI"]');
        return getComputedStyle(e).backgroundColor; })()`;
      const up = await page.evaluate(look);
      await page.touch('touchStart', box.x + box.width / 2, box.y + box.height / 2);
      const down = await page.evaluate(look);
      await page.touch('touchEnd');
      const after = await page.evaluate(look);
      if (down === up || after !== up) throw new Error(`its colour: ${up}, pressed ${down}, let go ${after}`);
    });
    // That press was the I key: the instructions.
    await check(say(instructions.name), () => tapStep(page, match.pictures, { name: instructions.name, keys: [] }, 30));
    await check(say(menu.name), () => tapStep(page, match.pictures, menu, 30));

    // At the menu, which takes no notice of the picture's taps.
    await check(say('a swipe from the left edge'), () => expectStays(page, 'a swipe from the left edge',
      () => page.swipe({ x: 2, y: height / 3 }, { x: width * 0.8, y: height / 3 })));
    // Over the picture, whose taps the menu ignores: a finger that comes
    // down on a key presses it.
    await check(say('a swipe down and up'), () => expectStays(page, 'a swipe down and up', async () => {
      const box = await boxOf(page, '#picture');
      await page.swipe({ x: box.x + box.width / 2, y: box.y + 2 }, { x: box.x + box.width / 2, y: height - 2 });
      await page.swipe({ x: box.x + box.width / 3, y: box.y + box.height - 2 }, { x: box.x + box.width / 3, y: 2 });
    }));
    await check(say('a double tap'), () => expectStays(page, 'a double tap', async () => {
      const box = await boxOf(page, '#picture');
      await page.tap(box.x + box.width / 2, box.y + box.height / 2);
      await page.tap(box.x + box.width / 2, box.y + box.height / 2);
    }));
    await check(say('a long press'), () => expectStays(page, 'a long press', async () => {
      const box = await boxOf(page, '#keypad [data-code="Digit5"]');
      await page.touch('touchStart', box.x + box.width / 2, box.y + box.height / 2);
      await new Promise((resolve) => setTimeout(resolve, 1200));
      await page.touch('touchEnd');
    }));
    // The digit that long press typed, into the menu, changed nothing.
    await check(say('the keypad hides, the picture takes the window, and the keypad comes back'), async () => {
      const before = await boxOf(page, '#picture');
      await tapOn(page, '#keypad [data-act="fold"]');
      await waitFor('the keypad hidden', 10, () => page.evaluate("document.getElementById('keypad').hidden"));
      const grown = await boxOf(page, '#picture');
      const centre = grown.x + grown.width / 2;
      if (Math.abs(centre - width / 2) > 1 || Math.abs(grown.width / grown.height - 4 / 3) > 0.01 ||
          (width - grown.width > 1 && height - 40 - grown.height > 1)) {
        throw new Error(`without the keypad the picture is ${JSON.stringify(grown)}, not at 4:3 across the window`);
      }
      await tapOn(page, '#keypad-show');
      await waitFor('the keypad back', 10, () => page.evaluate("!document.getElementById('keypad').hidden"));
      const back = await boxOf(page, '#picture');
      if (back.width !== before.width) throw new Error(`the picture is ${back.width} wide again, not ${before.width}`);
      return `the keypad hides (the picture ${before.width.toFixed(0)} x ${before.height.toFixed(0)} at ${before.x.toFixed(0)}, ` +
             `then ${grown.width.toFixed(0)} x ${grown.height.toFixed(0)} at ${grown.x.toFixed(0)}) and comes back`;
    });

    for (const step of rest) {
      const seconds = step.name.startsWith('hit-') ? 90 : 45;
      if (!(await check(say(step.name), () => tapStep(page, match.pictures, step, seconds)))) {
        console.error(`the fingers came down on: ${(await page.evaluate('haybopTest.pointers')).join(' ')}`);
        break;
      }
    }
    await check(say('a tap on the exit notice, and the card that says the game has ended'), async () => {
      await tapOn(page, '#picture');
      await expectCard(page, 'ended', 20);
      if (!(await page.evaluate("document.getElementById('keypad').hidden"))) throw new Error('the keypad stayed on the card');
    });
    await check(say('the page threw nothing'), () => {
      if (page.errors.length) throw new Error(page.errors.join('; '));
    });
    if (failed && page.console.length) console.error(`--- the page's console\n${page.console.join('\n')}`);
  } finally {
    await page.send('Page.close').catch(() => {});
  }
}

// Where the browser lets only a real gesture start sound: a game started by
// events a script made (no activation) has its sound held suspended, and
// is heard after the next real tap.
async function soundAfterATap(chromium, url, match) {
  const browser = Browser.launch(chromium, { width: 390, height: 844, flags: ['--autoplay-policy=document-user-activation-required'] });
  try {
    const page = current = await openPage(browser, url, HUNDREDTHS, { width: 390, height: 844, touch: true });
    const untrusted = (selector) => page.evaluate(`document.querySelector(${JSON.stringify(selector)}).dispatchEvent(
      new PointerEvent('pointerdown', { bubbles: true, cancelable: true, pointerType: 'touch' }))`);
    await check('the start card, for a page with no gesture yet', () => expectCard(page, 'start', 60));
    await check('the game started by a script\'s events, its sound held back', async () => {
      await untrusted('#card');
      const [title, instructions, menu, begin] = match.steps;
      for (const step of [title, instructions, menu, begin]) {
        const want = match.pictures[step.name];
        await page.evaluate(`haybopTest.reference(${JSON.stringify(step.name)}, ${want.width}, ${want.height}, ${JSON.stringify(want.rgba.toString('base64'))})`);
        for (const key of step.keys) await untrusted(selectorOf(key));
        await waitFor(`the ${step.name} picture`, 45, () => page.evaluate(`haybopTest.compare(${JSON.stringify(step.name)})`));
      }
      const state = await page.evaluate('haybopTest.audioContext ? haybopTest.audioContext.state : "none"');
      if (state !== 'suspended') throw new Error(`the sound is ${state}, not suspended: the browser let it start`);
    });
    await check('a real tap lets the sound out: the digit\'s beep is heard', async () => {
      const before = await page.evaluate('haybopTest.audio.length');
      await tapOn(page, '#keypad [data-code="Digit4"]');
      const heard = await waitFor('a sound after the tap', 20, () => page.evaluate(`(() => {
        const blocks = haybopTest.audio.slice(${before});
        let loudest = 0;
        for (const { samples } of blocks) for (let i = 0; i < samples.length; i++) loudest = Math.max(loudest, Math.abs(samples[i]));
        return { ok: loudest > 0.05, why: haybopTest.audioContext.state + ', ' + blocks.length + ' blocks, the loudest ' + loudest, loudest };
      })()`));
      return `a real tap lets the sound out: the digit's beep is heard (peak ${heard.loudest.toFixed(2)})`;
    });
  } finally {
    await browser.close();
  }
}

async function main() {
  const chromium = findChromium();
  if (!chromium) {
    console.log('SKIP: no Chromium found (scripts/deps browser installs it; HAYBOP_CHROMIUM names another)');
    return SKIP;
  }
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'haybop-touch-'));
  const server = await serve(pageDir);
  const browser = Browser.launch(chromium, { width: 844, height: 844 });
  try {
    const match = findMatch(work);
    const shots = match.steps.filter((step) => step.name.startsWith('hit-')).length;  // each ends on a score
    console.log(`the match: ${shots} shots that hit a barn, ${match.steps.length} steps`);
    for (const [width, height] of [[390, 844], [844, 390]]) {
      await playMatch(browser, `${server.url}haybop.html`, match, width, height);
    }
    await soundAfterATap(chromium, `${server.url}haybop.html`, match);
  } catch (error) {
    failed++;
    console.error(`FAIL: ${error.message}`);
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
