// The browser side of the web platform (an Emscripten JS library): the
// canvas and its place in the window, the keys, the cards shown while no
// game runs, the waits that hand the browser its thread, and the speaker,
// which runs in an AudioWorklet off the page's thread.
mergeInto(LibraryManager.library, {
  $HB__deps: ['$Asyncify', '$FS', '$HBAudio', '$HBTouch', 'hb_key_down', 'hb_fit_picture', 'hb_message_space',
              'hb_message_arrived', 'hb_volume_load'],
  $HB: {
    ready: false,
    canvas: null,
    context: null,
    wake: null,       // resumes the game's wait
    timer: 0,
    channel: null,    // a yield that no timer clamps
    onGesture: null,  // set while a card waits for the player
    shown: false,

    init: function() {
      if (HB.ready) return;
      HB.ready = true;
      HB.canvas = document.getElementById('picture');
      HB.context = HB.canvas.getContext('2d', { alpha: false });
      HB.channel = new MessageChannel();
      HB.channel.port1.onmessage = function() { HB.resume(); };
      window.addEventListener('keydown', HB.onKeyDown, true);
      window.addEventListener('resize', HB.layout);
      document.addEventListener('fullscreenchange', HB.layout);
      document.addEventListener('pointerdown', function(event) {
        if (event.target && event.target.id === 'fullscreen') return;
        if (HB.onGesture) HB.onGesture();
      });
      var button = document.getElementById('fullscreen');
      if (button) {
        button.addEventListener('click', function() {
          HB.toggleFullscreen();
          HB.canvas.focus();
        });
      }
      HBTouch.init();
      HB.loadVolume();
      HBAudio.listen();
      HB.layout();
    },

    // The volume and mute of the last visit, before any key can change
    // them. A page without storage (or one that refuses it) plays at the
    // default; no record is longer than 32 characters, so a longer value is
    // damaged whatever its start.
    loadVolume: function() {
      var record = null;
      try {
        record = window.localStorage.getItem('haybop.volume');
      } catch (error) {
        record = null;
      }
      HB.call(function(text) { _hb_volume_load(text); }, record === null ? '' : String(record).slice(0, 33), '');
    },

    // Wakes the game's wait, if it waits.
    resume: function() {
      if (HB.timer) clearTimeout(HB.timer);
      HB.timer = 0;
      var wake = HB.wake;
      HB.wake = null;
      if (wake) wake();
    },

    onKeyDown: function(event) {
      if (HB.onGesture) {
        // Any key but a lone modifier or a held key's repeat starts the game.
        if (event.repeat || /^(Shift|Control|Alt|Meta|AltGraph|CapsLock|NumLock|OS)/.test(event.key)) return;
        event.preventDefault();
        HB.onGesture();
        return;
      }
      if (!HB.shown) return;
      var modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                      (event.getModifierState && event.getModifierState('NumLock') ? 8 : 0) |
                      (event.getModifierState && event.getModifierState('AltGraph') ? 16 : 0);
      // The browser keeps its own shortcuts with Ctrl or Meta.
      if (event.metaKey) return;
      var taken = HB.call(function(code, key) { return _hb_key_down(code, key, modifiers); },
                          event.code || '', event.key || '');
      if (taken === 2) {
        event.preventDefault();
        if (!event.repeat) HB.toggleFullscreen();
        return;
      }
      if (taken >= 3 && taken <= 5) {
        event.preventDefault();
        HBAudio.adjust(taken, event.repeat);
        return;
      }
      if (taken === 1) {
        event.preventDefault();
        HB.resume();
      }
    },

    // A key of the on-screen keypad or a tap on the picture, by its
    // KeyboardEvent code and key, on the keyboard's own path.
    press: function(code, key) {
      if (HB.onGesture) {
        HB.onGesture();
        return;
      }
      if (!HB.shown) return;
      var taken = HB.call(function(c, k) { return _hb_key_down(c, k, 0); }, code, key);
      if (taken === 1) HB.resume();
    },

    // A message from outside for the game (a Uint8Array: another machine's
    // link, a host feature): queued, and the game's wait woken to take it.
    // False when no game runs to take it.
    message: function(bytes) {
      var at = _hb_message_space(bytes.length);
      if (!at) return false;
      HEAPU8.set(bytes, at);
      _hb_message_arrived();
      HB.resume();
      return true;
    },

    // Calls fn with two strings on the stack.
    call: function(fn, a, b) {
      var top = stackSave();
      try {
        var lengthA = lengthBytesUTF8(a) + 1, lengthB = lengthBytesUTF8(b) + 1;
        var pa = stackAlloc(lengthA), pb = stackAlloc(lengthB);
        stringToUTF8(a, pa, lengthA);
        stringToUTF8(b, pb, lengthB);
        return fn(pa, pb);
      } finally {
        stackRestore(top);
      }
    },

    toggleFullscreen: function() {
      var root = document.documentElement;
      if (document.fullscreenElement) {
        if (document.exitFullscreen) document.exitFullscreen();
      } else if (root.requestFullscreen) {
        root.requestFullscreen().catch(function() {});
      }
    },

    // The picture at 4:3, as large as the window lets it beside the keypad,
    // in whole device pixels; the corner buttons keep their corners.
    layout: function() {
      var canvas = HB.canvas;
      if (!canvas) return;
      var ratio = window.devicePixelRatio || 1;
      var room = HBTouch.room(window.innerWidth, window.innerHeight);
      var left = Math.round(room[0] * ratio), top = Math.round(room[1] * ratio);
      var width = Math.round(room[2] * ratio), height = Math.round(room[3] * ratio);
      var place = HB.fit(width, height, canvas.width, canvas.height);
      var size = Math.round(40 * ratio);
      var button = document.getElementById('fullscreen'), unfold = document.getElementById('keypad-show');
      var low = place[1] + place[3] > height - size;
      if (low && ((button && !button.hidden && place[0] + place[2] > width - size) ||
                  (unfold && !unfold.hidden && place[0] < size))) {
        place = HB.fit(width, height - size, canvas.width, canvas.height);
      }
      canvas.style.left = (left + place[0]) / ratio + 'px';
      canvas.style.top = (top + place[1]) / ratio + 'px';
      canvas.style.width = place[2] / ratio + 'px';
      canvas.style.height = place[3] / ratio + 'px';
    },

    fit: function(width, height, sourceWidth, sourceHeight) {
      var at = _hb_fit_picture(width, height, sourceWidth, sourceHeight) >> 2;
      return [HEAP32[at], HEAP32[at + 1], HEAP32[at + 2], HEAP32[at + 3]];
    },

    showCard: function(card) {
      var element = document.getElementById('card');
      element.className = card === 0 ? 'start' : 'ended';
      element.hidden = false;
    },
  },

  $HBEngine: function(bytes) {
    // The speaker's module, here or in the worklet: tone changes in, blocks of samples out.
    var imports = { wasi_snapshot_preview1: { proc_exit: function() { throw new Error('the speaker stopped'); } } };
    return WebAssembly.instantiate(bytes, imports).then(function(result) {
      var exports = result.instance.exports;
      if (exports._initialize) exports._initialize();
      exports.hb_speaker_open();
      return {
        post: function(gameUs, hz, lostUs, fresh) { exports.hb_speaker_post(gameUs, hz, lostUs, fresh); },
        render: function(nowUs, out) {
          var at = exports.hb_speaker_render(nowUs, out.length);
          out.set(new Float32Array(exports.memory.buffer, at, out.length));
        },
      };
    });
  },

  $HBProcessor: function() {
    // Runs in the AudioWorkletGlobalScope, where HBEngine is defined too.
    class HaybopSpeaker extends AudioWorkletProcessor {
      constructor(options) {
        super();
        this.engine = null;
        this.offsetUs = 0;
        this.waiting = [];
        var self = this;
        this.port.onmessage = function(event) {
          var data = event.data;
          if (data.offsetUs !== undefined) self.offsetUs = data.offsetUs;
          if (data.changes) {
            if (self.engine) for (var i = 0; i < data.changes.length; i += 4) self.engine.post(data.changes[i], data.changes[i + 1], data.changes[i + 2], data.changes[i + 3]);
            else self.waiting.push.apply(self.waiting, data.changes);
          }
        };
        HBEngine(options.processorOptions.module).then(function(engine) {
          for (var i = 0; i < self.waiting.length; i += 4) engine.post(self.waiting[i], self.waiting[i + 1], self.waiting[i + 2], self.waiting[i + 3]);
          self.waiting = [];
          self.engine = engine;
          self.port.postMessage('ready');
        }, function(error) { self.port.postMessage('failed: ' + error); });
      }
      process(inputs, outputs) {
        var out = outputs[0][0];
        if (!this.engine) {
          out.fill(0);
        } else {
          // The game's clock at this block: the context's, shifted by the offset the page measured.
          this.engine.render(currentFrame * 1e6 / sampleRate + this.offsetUs, out);
        }
        return true;
      }
    }
    registerProcessor('haybop-speaker', HaybopSpeaker);
  },

  $HBAudio__deps: ['hb_volume_adjust', 'hb_volume_gain', 'hb_volume_title', 'hb_volume_record', '$HBEngine',
                   '$HBProcessor'],
  $HBAudio: {
    context: null,
    node: null,
    send: null,      // posts tone changes to the engine
    started: null,   // a promise: true once sound can play
    gain: null,      // the volume, between the speaker and the output
    offsetUs: 0,
    leadUs: 0,
    renderedUs: null,  // the engine's clock: how much it has made, in microseconds
    lastPostMs: 0,
    titleTimer: 0,
    resuming: false,  // a resume asked for by a real gesture, not yet done
    held: [],         // the tone changes made meanwhile

    // Ctrl+Minus and Ctrl+Plus step the volume, Ctrl+0 mutes and unmutes
    // (taken is what hb_key_down said: 3, 4 or 5); the level shows in the
    // page's title for a moment.
    adjust: function(taken, repeat) {
      if (!_hb_volume_adjust(taken, repeat ? 1 : 0)) return;
      if (HBAudio.gain) HBAudio.gain.gain.value = _hb_volume_gain();
      document.title = UTF8ToString(_hb_volume_title());
      try {
        window.localStorage.setItem('haybop.volume', UTF8ToString(_hb_volume_record()));
      } catch (error) {
        // not kept: the next visit starts at the default
      }
      clearTimeout(HBAudio.titleTimer);
      HBAudio.titleTimer = setTimeout(function() { document.title = 'Haybop'; }, 1500);
    },

    // A context the browser held suspended (the gesture that made it did
    // not count as one that may start sound) is resumed at the next one,
    // and the clocks measured again once it runs.
    listen: function() {
      var wake = function(event) {
        var context = HBAudio.context;
        if (!context || context.state !== 'suspended') return;
        // Only a real gesture may let the sound out; a script's events ask in vain.
        if (event.isTrusted) HBAudio.resuming = true;
        context.resume().then(function() {
          HBAudio.resuming = false;
          if (HBAudio.renderedUs) HBAudio.measure(true);
          var held = HBAudio.held;
          HBAudio.held = [];
          if (HBAudio.send && held.length) HBAudio.send({ changes: held });
        }, function() { HBAudio.resuming = false; HBAudio.held = []; });
      };
      ['pointerdown', 'pointerup', 'touchend', 'keydown', 'keyup', 'click'].forEach(function(type) {
        document.addEventListener(type, wake, true);
      });
    },

    // Starts the sound; must be called from a key press or a click.
    start: function() {
      if (HBAudio.context) {
        HBAudio.context.resume();
        return HBAudio.started;
      }
      var Context = window.AudioContext || window.webkitAudioContext;
      var context = null;
      try {
        if (Context) context = new Context({ sampleRate: 48000, latencyHint: 'interactive' });
      } catch (error) {
        context = null;
      }
      // The synthesis is made for 48 kHz; anything else stays silent rather than off key.
      if (!context || context.sampleRate !== 48000) {
        if (context) context.close();
        HBAudio.started = Promise.resolve(false);
        return HBAudio.started;
      }
      HBAudio.context = context;
      HBAudio.gain = context.createGain();
      HBAudio.gain.connect(context.destination);
      HBAudio.gain.gain.value = _hb_volume_gain();
      context.resume();
      var bytes = FS.readFile('/audio/speaker.wasm');
      var starting = context.audioWorklet ? HBAudio.startWorklet(context, bytes) : HBAudio.startScript(context, bytes);
      var timeout = new Promise(function(resolve) { setTimeout(function() { resolve(false); }, 3000); });
      HBAudio.started = Promise.race([starting, timeout]).then(function(ok) {
        if (!ok) HBAudio.send = null;
        return ok;
      }, function() { HBAudio.send = null; return false; });
      return HBAudio.started;
    },

    startWorklet: function(context, bytes) {
      var source = 'var HBEngine = ' + HBEngine.toString() + ';\n(' + HBProcessor.toString() + ')();\n';
      var url = URL.createObjectURL(new Blob([source], { type: 'application/javascript' }));
      return context.audioWorklet.addModule(url).then(function() {
        URL.revokeObjectURL(url);
        var node = new AudioWorkletNode(context, 'haybop-speaker', {
          numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1],
          processorOptions: { module: bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length) },
        });
        return new Promise(function(resolve) {
          node.port.onmessage = function(event) {
            if (event.data !== 'ready') { resolve(false); return; }
            node.connect(HBAudio.gain);
            HBAudio.node = node;
            // One block of the worklet, one burst of the device and a margin:
            // a change always reaches the worklet before its sample is made.
            HBAudio.leadUs = 2 * 128 / 48000 * 1e6 + (context.baseLatency || 0.01) * 1e6 + 10000;
            HBAudio.send = function(message) { node.port.postMessage(message); };
            HBAudio.renderedUs = function() { return context.currentTime * 1e6; };
            HBAudio.measure(true);
            resolve(true);
          };
        });
      });
    },

    // Where AudioWorklet is missing (a page not served securely): the same
    // engine on the page's thread, behind a script processor.
    startScript: function(context, bytes) {
      return HBEngine(bytes).then(function(engine) {
        var node = context.createScriptProcessor(1024, 0, 1);
        var rendered = 0;
        var block = new Float32Array(128);
        node.onaudioprocess = function(event) {
          var out = event.outputBuffer.getChannelData(0);
          for (var at = 0; at < out.length; at += block.length) {
            engine.render(rendered * 1e6 / 48000 + HBAudio.offsetUs, block);
            out.set(block.subarray(0, Math.min(block.length, out.length - at)), at);
            rendered += block.length;
          }
        };
        node.connect(HBAudio.gain);
        HBAudio.node = node;
        HBAudio.leadUs = 2 * 1024 / 48000 * 1e6 + (context.baseLatency || 0.01) * 1e6 + 10000;
        HBAudio.send = function(message) {
          if (message.changes) for (var i = 0; i < message.changes.length; i += 4) engine.post(message.changes[i], message.changes[i + 1], message.changes[i + 2], message.changes[i + 3]);
        };
        // Here the engine's clock is the samples this node has made.
        HBAudio.renderedUs = function() { return rendered * 1e6 / 48000; };
        HBAudio.measure(true);
        return true;
      });
    },

    // The game's clock minus the engine's at the block being made, less
    // the lead. Measured again only after a rest, where the speaker starts
    // afresh anyway, so no beep changes length when the clocks drift apart.
    measure: function(force) {
      var offset = performance.now() * 1000 - HBAudio.renderedUs() - HBAudio.leadUs;
      var drift = offset - HBAudio.offsetUs;
      if (force || drift < -1000 || drift > 5000) {
        HBAudio.offsetUs = offset;
        if (HBAudio.send) HBAudio.send({ offsetUs: offset });
      }
      HBAudio.lastPostMs = performance.now();
    },

    // A tone change: its time on the game's timeline, and the time lost
    // before it and whether a wait for a key came between (see GameClock).
    post: function(gameUs, hz, lostUs, fresh) {
      if (!HBAudio.send) return;
      // A held context plays nothing: its changes would only pile up unheard.
      // Those of the gesture that lets it out wait until it runs and its
      // clock is measured again.
      if (HBAudio.context && HBAudio.context.state === 'suspended') {
        if (HBAudio.resuming) HBAudio.held.push(gameUs, hz, lostUs, fresh);
        return;
      }
      var now = performance.now();
      if (now - HBAudio.lastPostMs > 1000) HBAudio.measure(false);
      HBAudio.lastPostMs = now;
      HBAudio.send({ changes: [gameUs, hz, lostUs, fresh] });
    },
  },

  hb_show_picture__deps: ['$HB'],
  // Rows top to top + rows change; the canvas keeps the rest.
  hb_show_picture: function(pixels, width, height, top, rows) {
    var canvas = HB.canvas;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      HB.layout();
    }
    if (!HB.shown) {
      HB.shown = true;
      canvas.hidden = false;
      canvas.focus();
      HBTouch.update();
    }
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    HB.context.putImageData(new ImageData(bytes, width, height), 0, 0, 0, top, width, rows);
  },

  hb_close_picture__deps: ['$HB'],
  hb_close_picture: function() {
    HB.shown = false;
    HB.canvas.hidden = true;
    HBTouch.update();
  },

  hb_now_ms: function() {
    return performance.now();
  },

  hb_hundredths_of_day: function() {
    var now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 100 +
           Math.floor(now.getMilliseconds() / 10);
  },

  hb_wait__deps: ['$HB'],
  hb_wait: function(timeoutMs) {
    return Asyncify.handleSleep(function(wakeUp) {
      HB.wake = wakeUp;
      // A timer that wakes the game straight away would count as nested in
      // the next one, which browsers hold back to 4 ms; a message is not.
      if (timeoutMs === 0) {
        HB.channel.port2.postMessage(0);
      } else if (timeoutMs > 0) {
        HB.timer = setTimeout(function() { HB.timer = 0; HB.channel.port2.postMessage(0); }, timeoutMs);
      }
    });
  },

  hb_wait_for_player__deps: ['$HB', '$HBAudio'],
  hb_wait_for_player: function(card) {
    HB.init();
    return Asyncify.handleSleep(function(wakeUp) {
      HB.showCard(card);
      HB.onGesture = function() {
        HB.onGesture = null;
        document.getElementById('card').hidden = true;
        HBAudio.start().then(function() { wakeUp(); });
      };
    });
  },

  hb_speaker__deps: ['$HBAudio'],
  hb_speaker: function(gameUs, hz, lostUs, fresh) {
    HBAudio.post(gameUs, hz, lostUs, fresh);
  },
});
