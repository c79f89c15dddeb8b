// The on-screen keys of a touch screen (an Emscripten JS library beside
// web_platform.js): the keypad's buttons send the keyboard's own key codes
// through the page's key path, so the game cannot tell them from typed keys,
// and a tap on the picture is a key too, for the waits that take any key.
// The keypad shows on a coarse pointer, or from the first touch, and takes
// its share of the window: beside the picture when the window is wide,
// below it when tall.
mergeInto(LibraryManager.library, {
  $HBTouch: {
    touch: false,     // a touch screen: seen from the pointer or a touch
    folded: false,    // the player hid the keypad
    pad: null,

    init: function() {
      HBTouch.pad = document.getElementById('keypad');
      if (!HBTouch.pad) return;
      if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) HBTouch.touch = true;
      // Touch or pen anywhere makes this a touch screen from now on.
      document.addEventListener('pointerdown', function(event) {
        if (event.pointerType === 'touch' || event.pointerType === 'pen') HBTouch.sawTouch();
      }, true);
      document.addEventListener('touchstart', HBTouch.sawTouch, { capture: true, passive: true });
      // The page never scrolls, zooms or swipes away under a finger.
      var hold = function(event) { if (event.cancelable) event.preventDefault(); };
      document.addEventListener('touchmove', hold, { passive: false });
      document.addEventListener('dblclick', hold);
      document.addEventListener('gesturestart', hold);
      document.addEventListener('contextmenu', function(event) {
        if (event.target && event.target.closest && event.target.closest('#keypad, #picture')) event.preventDefault();
      });

      var buttons = HBTouch.pad.querySelectorAll('button');
      for (var i = 0; i < buttons.length; i++) HBTouch.wire(buttons[i]);
      var unfold = document.getElementById('keypad-show');
      if (unfold) HBTouch.wire(unfold);

      // A tap on the picture: the key of the waits for any key.
      // (Each press is the game's alone: the game may run on to a card within
      // it, which must not take the same finger as its own.)
      HB.canvas.addEventListener('pointerdown', function(event) {
        if (event.pointerType === 'mouse') return;
        event.preventDefault();
        event.stopPropagation();
        HB.press('Space', ' ');
      });
      HBTouch.update();
    },

    sawTouch: function() {
      if (HBTouch.touch) return;
      HBTouch.touch = true;
      HBTouch.update();
    },

    // A button of the keypad: it acts as the finger comes down (no wait for
    // a click), shows itself pressed until the finger leaves, and works from
    // the keyboard and from a screen reader as a click.
    wire: function(button) {
      var up = function() { button.classList.remove('down'); };
      button.addEventListener('pointerdown', function(event) {
        event.preventDefault();
        event.stopPropagation();
        button.classList.add('down');
        if (button.setPointerCapture && event.pointerId !== undefined) {
          try { button.setPointerCapture(event.pointerId); } catch (error) { /* gone already */ }
        }
        HBTouch.act(button);
      });
      button.addEventListener('pointerup', up);
      button.addEventListener('pointercancel', up);
      button.addEventListener('lostpointercapture', up);
      // A click with no pointer before it: Enter or Space on the focused
      // button, or a screen reader's activation.
      button.addEventListener('click', function(event) {
        if (event.detail === 0) HBTouch.act(button);
      });
    },

    act: function(button) {
      var what = button.getAttribute('data-act');
      if (what === 'key') {
        HB.press(button.getAttribute('data-code'), button.getAttribute('data-key'));
      } else if (what === 'leave') {
        HBTouch.asking(true);
      } else if (what === 'leave-yes') {
        HBTouch.asking(false);
        HB.press('F10', 'F10');
      } else if (what === 'leave-no') {
        HBTouch.asking(false);
      } else if (what === 'fold') {
        HBTouch.folded = true;
        HBTouch.update();
      } else if (what === 'unfold') {
        HBTouch.folded = false;
        HBTouch.update();
      } else if (what === 'fullscreen') {
        HB.toggleFullscreen();
      }
    },

    // The Leave key asks before it sends F10.
    asking: function(ask) {
      var question = document.getElementById('leave');
      if (!question) return;
      question.hidden = !ask;
      HBTouch.pad.classList.toggle('asking', ask);
      var focus = document.getElementById(ask ? 'leave-no' : 'key-leave');
      if (focus && document.activeElement && HBTouch.pad.contains(document.activeElement)) focus.focus();
    },

    // Whether the keypad is on show: a touch screen, a game on the screen
    // and not hidden by the player.
    showing: function() {
      return !!HBTouch.pad && HBTouch.touch && HB.shown && !HBTouch.folded;
    },

    update: function() {
      if (!HBTouch.pad) return;
      var on = HBTouch.showing();
      HBTouch.pad.hidden = !on;
      if (!on) HBTouch.asking(false);
      var unfold = document.getElementById('keypad-show');
      if (unfold) unfold.hidden = !(HBTouch.touch && HB.shown && HBTouch.folded);
      // The keypad has a full-screen key of its own.
      var corner = document.getElementById('fullscreen');
      if (corner) corner.hidden = on;
      document.documentElement.classList.toggle('touch', HBTouch.touch);
      HB.layout();
    },

    // Where the picture may go, in CSS pixels of a width x height window,
    // once the keypad has its share: [x, y, width, height]. The keypad is
    // placed there too.
    room: function(width, height) {
      if (!HBTouch.showing()) return [0, 0, width, height];
      var pad = HBTouch.pad.style;
      if (width > height) {
        // Beside: what the picture at full height leaves, within limits.
        var side = Math.round(Math.min(Math.max(width - height * 4 / 3, 200), width * 0.45));
        pad.left = (width - side) + 'px'; pad.top = '0px'; pad.width = side + 'px'; pad.height = height + 'px';
        HBTouch.pad.classList.add('beside'); HBTouch.pad.classList.remove('below');
        return [0, 0, width - side, height];
      }
      // Below: what the picture at full width leaves, within limits.
      var below = Math.round(Math.min(Math.max(height - width * 3 / 4, 240), height * 0.55, 420));
      pad.left = '0px'; pad.top = (height - below) + 'px'; pad.width = width + 'px'; pad.height = below + 'px';
      HBTouch.pad.classList.add('below'); HBTouch.pad.classList.remove('beside');
      return [0, 0, width, height - below];
    },
  },
});
