// Installed by the tests into the page before its own scripts run
// (Page.addScriptToEvaluateOnNewDocument); the page itself knows nothing of
// it. It records what the page hands the browser, in window.haybopTest:
//   keys                   every keydown, and whether the page prevented it
//   frames, firstFrameMs   pictures put on the canvas, and when the first came
//   audio                  blocks of the samples the page's sound made for
//                          the audio output, each with its frame on the
//                          audio clock ({ frame, samples })
//   toneChanges            each tone change the page hands its AudioWorklet:
//                          its time on the game's timeline (gameUs) and the
//                          page's clock as it was handed on (nowUs)
//   audioSkips             render quanta the browser never asked the page's
//                          sound for (the first 50): a glitch of the
//                          browser's audio, silent in the recording
// (HAYBOP_TEST_NO_AUDIO leaves audio out; HAYBOP_TEST_NO_WORKLET hides the
// AudioWorklet, as an insecure context does), and, where HAYBOP_TEST_HUNDREDTHS
// is given, stops the time of day there, so
// a match's landscape and wind are the ones a reference run draws.
(function () {
  'use strict';
  const test = (window.haybopTest = { frames: 0, firstFrameMs: null, lastFrameMs: null, audio: [], audioRate: 0, audioSkips: [] });

  // When the start card first asks for a key, and when a key came.
  test.cardMs = null;
  test.keyMs = null;
  new MutationObserver(() => {
    const card = document.getElementById('card');
    if (test.cardMs === null && card && card.className === 'start' && !card.hidden) test.cardMs = performance.now();
  }).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['class'] });
  window.addEventListener('keydown', () => {
    if (test.keyMs === null) test.keyMs = performance.now();
  }, true);
  // Each keydown once the page has had it: whether the browser's own
  // reaction to it was prevented.
  test.keys = [];
  window.addEventListener('keydown', (event) => {
    test.keys.push({ code: event.code, alt: event.altKey, prevented: event.defaultPrevented });
  });

  // Each finger or pointer that came down, and on what.
  test.pointers = [];
  document.addEventListener('pointerdown', (event) => {
    const target = event.target;
    test.pointers.push((target && ((target.dataset && target.dataset.code) || target.id)) || '?');
  }, true);

  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    const now = performance.now();
    if (test.firstFrameMs === null) test.firstFrameMs = now;
    test.lastFrameMs = now;
    test.frames++;
    return put.apply(this, args);
  };

  // Tone changes go to the worklet as { changes: [gameUs, hz, lostUs,
  // fresh, ...] } on its port.
  test.toneChanges = [];
  const postMessage = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function (message, ...rest) {
    const nowUs = performance.now() * 1000;
    if (message && Array.isArray(message.changes)) {
      for (let i = 0; i < message.changes.length; i += 4) test.toneChanges.push({ gameUs: message.changes[i], nowUs });
    }
    return postMessage.call(this, message, ...rest);
  };

  // What the page's sound makes is kept in order, each block by its place
  // on the audio clock, so a late message or a busy thread cannot leave a
  // hole in the recording. Where the page plays through an AudioWorklet the
  // test's module, loaded first into the same worklet scope, wraps every
  // processor registered after it and keeps each block its process() made,
  // numbered by currentFrame: exactly what the page rendered for the output.
  // A tap of the test's own, fed by what the page connects to the speakers,
  // hands the kept blocks to this thread. Without an AudioWorklet a script
  // processor taps the output, its blocks numbered by their count. Not while
  // measuring the page's thread (HAYBOP_TEST_NO_AUDIO).
  const noAudio = typeof HAYBOP_TEST_NO_AUDIO === 'boolean' && HAYBOP_TEST_NO_AUDIO;
  const noWorklet = typeof HAYBOP_TEST_NO_WORKLET === 'boolean' && HAYBOP_TEST_NO_WORKLET;
  if (window.AudioNode && !noAudio) {
    const tapSource = `const kept = [];   // { frame, samples } not yet handed on
    let open = null;     // the chunk being filled
    const keep = (frame, out) => {
      if (open && frame !== open.frame + open.at) {
        // The browser did not ask for the quanta between: told, not hidden.
        kept.push({ skipped: frame - (open.frame + open.at), at: open.frame + open.at });
      }
      if (!open || frame !== open.frame + open.at || open.at + 128 > open.samples.length) {
        if (open) kept.push(open);
        open = { frame, samples: new Float32Array(4096), at: 0 };
      }
      for (let i = 0; i < 128; i++) open.samples[open.at + i] = out ? out[i] : 0;
      open.at += 128;
    };
    const register = registerProcessor;
    globalThis.registerProcessor = function (name, processor) {
      if (name === 'haybop-test-tap') return register(name, processor);
      return register(name, class extends processor {
        process(inputs, outputs, parameters) {
          const more = super.process(inputs, outputs, parameters);
          keep(currentFrame, outputs[0] && outputs[0][0]);
          return more;
        }
      });
    };
    class HaybopTestTap extends AudioWorkletProcessor {
      constructor() {
        super();
        this.port.onmessage = () => {  // a flush: everything kept so far
          if (open && open.at) kept.push(open);
          open = null;
          this.hand();
          this.port.postMessage({ flushed: true });
        };
      }
      hand() {
        while (kept.length) {
          const chunk = kept.shift();
          if (chunk.samples) this.port.postMessage({ frame: chunk.frame, samples: chunk.samples.subarray(0, chunk.at) });
          else this.port.postMessage(chunk);
        }
      }
      process() {
        this.hand();
        return true;
      }
    }
    registerProcessor('haybop-test-tap', HaybopTestTap);`;
    const tapModules = new WeakMap();  // context -> the tap module's promise
    const tapModule = (context) => {
      if (!tapModules.has(context)) {
        const url = URL.createObjectURL(new Blob([tapSource], { type: 'application/javascript' }));
        tapModules.set(context, addModule.call(context.audioWorklet, url));
      }
      return tapModules.get(context);
    };
    const addModule = window.AudioWorklet && AudioWorklet.prototype.addModule;
    if (addModule && !noWorklet) {
      // The page's modules load after the tap's, so the tap is in place
      // before the page can make a sound.
      AudioWorklet.prototype.addModule = function (...args) {
        return Promise.resolve(pendingTap).then(() => addModule.apply(this, args));
      };
    }
    let pendingTap = null;
    const flushed = [];  // resolves a flush of the tap's kept blocks
    test.audioFlush = () => new Promise((resolve) => {
      if (!test.audioTap) return resolve();
      flushed.push(resolve);
      test.audioTap.port.postMessage('flush');
    });
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (target, ...rest) {
      const result = connect.call(this, target, ...rest);
      if (target instanceof AudioDestinationNode && !this.haybopTap && !this.haybopTapped) {
        this.haybopTapped = true;
        const source = this, context = this.context;
        test.audioRate = context.sampleRate;
        test.audioContext = context;
        if (addModule && !noWorklet && context.audioWorklet) {
          pendingTap = tapModule(context).then(() => {
            const tap = new AudioWorkletNode(context, 'haybop-test-tap', { numberOfOutputs: 0 });
            tap.haybopTap = true;
            tap.port.onmessage = (event) => {
              const data = event.data;
              if (data.samples) test.audio.push(data);
              else if (data.flushed) flushed.splice(0).forEach((resolve) => resolve());
              else if (test.audioSkips.length < 50) test.audioSkips.push(data);
            };
            test.audioTap = tap;
            connect.call(source, tap);
          });
        } else {
          const tap = context.createScriptProcessor(4096, 1, 1);
          tap.haybopTap = true;
          let frame = 0;
          tap.onaudioprocess = (event) => {
            const samples = new Float32Array(event.inputBuffer.getChannelData(0));
            test.audio.push({ frame, samples });
            frame += samples.length;
            event.outputBuffer.getChannelData(0).fill(0);
          };
          connect.call(source, tap);
          connect.call(tap, target);
        }
      }
      return result;
    };
  }

  // As on a page served over plain http from another machine, where
  // browsers offer no AudioWorklet.
  if (typeof HAYBOP_TEST_NO_WORKLET === 'boolean' && HAYBOP_TEST_NO_WORKLET && window.BaseAudioContext) {
    Object.defineProperty(BaseAudioContext.prototype, 'audioWorklet', { get: () => undefined });
  }

  // The samples so far, each block at its place from the first, as base64
  // of 32-bit floats; a place no block filled (the browser never asked for
  // it) stays silent and is among audioSkips.
  test.audioBase64 = async function () {
    if (test.audioFlush) await test.audioFlush();
    const blocks = test.audio.slice().sort((a, b) => a.frame - b.frame);
    const first = blocks.length ? blocks[0].frame : 0;
    const total = blocks.reduce((end, block) => Math.max(end, block.frame - first + block.samples.length), 0);
    const all = new Float32Array(total);
    for (const block of blocks) all.set(block.samples, block.frame - first);
    const bytes = new Uint8Array(all.buffer);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };

  // Reference pictures (base64 of RGBA bytes), decoded once, before the
  // keys that lead to them, so the checks cost the game's thread little.
  const references = {};
  test.reference = function (name, width, height, base64) {
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    references[name] = { width, height, bytes };
  };

  // How the canvas differs from a reference picture. A picture still being
  // drawn is not read: reading it costs the game's thread a few milliseconds.
  test.compare = function (name) {
    const { width, height, bytes: want } = references[name];
    if (test.lastFrameMs === null || performance.now() - test.lastFrameMs < 250) return { ok: false, why: 'the picture is still changing' };
    const canvas = document.getElementById('picture');
    if (!canvas || canvas.hidden) return { ok: false, why: 'no picture on the page' };
    if (canvas.width !== width || canvas.height !== height) {
      return { ok: false, why: `the picture is ${canvas.width} x ${canvas.height}, not ${width} x ${height}` };
    }
    const got = canvas.getContext('2d').getImageData(0, 0, width, height).data;
    let differ = 0, first = -1;
    for (let i = 0; i < want.length; i++) {
      if (got[i] !== want[i]) {
        if (first < 0) first = i >> 2;
        differ++;
        i |= 3;  // on to the next pixel
      }
    }
    if (differ === 0) return { ok: true };
    return { ok: false, why: `${differ} pixels differ, the first at (${first % width}, ${Math.floor(first / width)})` };
  };

  if (typeof HAYBOP_TEST_HUNDREDTHS === 'number') {
    const RealDate = Date;
    const h = HAYBOP_TEST_HUNDREDTHS;
    const fixed = new RealDate(2026, 0, 1, Math.floor(h / 360000), Math.floor(h / 6000) % 60,
                               Math.floor(h / 100) % 60, (h % 100) * 10).getTime();
    // eslint-disable-next-line no-global-assign
    Date = class extends RealDate {
      constructor(...args) {
        super(...(args.length ? args : [fixed]));
      }
      static now() {
        return fixed;
      }
    };
  }
})();
