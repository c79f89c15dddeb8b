// The page's side of replays (web_replay.h). A replay comes in as a file
// (the button on the cards, or dropped on the page) or as a link whose
// fragment carries it, #replay= and the text raw-deflated in base64url, so
// a match is shared with no server. The card then says a replay is ready,
// and the next key or click watches it. The ended card offers "watch again"
// (the run just played or watched) and "copy a link to this match".
mergeInto(LibraryManager.library, {
  $HBReplay__postset: 'HBReplay.init();',
  $HBReplay: {
    handed: null,  // the text to watch next
    last: null,    // the last run's record, or the replay last watched
    // Far beyond any match, as the game's own reader holds it.
    maxBytes: 1 << 20,

    init: function() {
      if (typeof document === 'undefined') return;
      var open = document.getElementById('open-replay');
      var file = document.getElementById('replay-file');
      var again = document.getElementById('watch-again');
      var copy = document.getElementById('copy-link');
      var stop = function(event) { event.stopPropagation(); };
      if (open && file) {
        open.addEventListener('pointerdown', stop);
        open.addEventListener('click', function() { file.click(); });
        file.addEventListener('change', function() {
          if (file.files && file.files[0]) HBReplay.readFile(file.files[0]);
          file.value = '';
        });
      }
      if (again) {
        // The click goes on to start the run, with the replay handed in first.
        again.addEventListener('pointerdown', function() {
          if (HBReplay.last) HBReplay.handed = HBReplay.last;
        });
      }
      if (copy) {
        copy.addEventListener('pointerdown', stop);
        copy.addEventListener('click', function() { HBReplay.copyLink(); });
      }
      document.addEventListener('dragover', function(event) { event.preventDefault(); });
      document.addEventListener('drop', function(event) {
        event.preventDefault();
        var files = event.dataTransfer && event.dataTransfer.files;
        if (files && files[0]) HBReplay.readFile(files[0]);
      });
      var hash = location.hash;
      if (hash.indexOf('#replay=') === 0) {
        HBReplay.decode(hash.slice('#replay='.length))
            .then(
                function(text) { HBReplay.offer(text, 'the link'); },
                function() { HBReplay.note('This link carries no replay that can be read.'); });
      }
    },

    note: function(line) {
      var note = document.getElementById('replay-note');
      if (!note) return;
      note.textContent = line;
      note.hidden = false;
    },

    offer: function(text, from) {
      if (text.length > HBReplay.maxBytes) {
        HBReplay.note('This replay is too large to be one.');
        return;
      }
      HBReplay.handed = text;
      HBReplay.note('A replay from ' + from + ' is ready: press any key or click to watch it.');
      document.body.setAttribute('data-replay', 'ready');
    },

    readFile: function(file) {
      if (file.size > HBReplay.maxBytes) {
        HBReplay.note('"' + file.name + '" is too large to be a replay.');
        return;
      }
      file.text().then(
          function(text) { HBReplay.offer(text, '"' + file.name + '"'); },
          function() { HBReplay.note('"' + file.name + '" cannot be read.'); });
    },

    encode: function(text) {
      var stream = new Blob([text]).stream().pipeThrough(new CompressionStream('deflate-raw'));
      return new Response(stream).arrayBuffer().then(function(buffer) {
        var bytes = new Uint8Array(buffer), binary = '';
        for (var i = 0; i < bytes.length; i++) binary += String.fromCharCode(bytes[i]);
        return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
      });
    },

    decode: function(code) {
      return Promise.resolve().then(function() {
        if (!/^[A-Za-z0-9_-]+$/.test(code) || code.length > HBReplay.maxBytes)
          throw new Error('not base64url');
        var binary = atob(code.replace(/-/g, '+').replace(/_/g, '/'));
        var bytes = new Uint8Array(binary.length);
        for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
        var reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
        var parts = [], size = 0;
        // Read a piece at a time, so a link that inflates without end is
        // refused at the limit instead of filling the memory.
        var next = function() {
          return reader.read().then(function(piece) {
            if (piece.done) return new Blob(parts).text();
            size += piece.value.length;
            if (size > HBReplay.maxBytes) {
              reader.cancel();
              throw new Error('too large');
            }
            parts.push(piece.value);
            return next();
          });
        };
        return next();
      });
    },

    copyLink: function() {
      if (!HBReplay.last) return;
      HBReplay.encode(HBReplay.last).then(function(code) {
        var link = location.origin + location.pathname + location.search + '#replay=' + code;
        // Kept on the button too, where it can be read again.
        var button = document.getElementById('copy-link');
        if (button) button.setAttribute('data-link', link);
        var done = function() { HBReplay.note('A link to this match is copied.'); };
        if (navigator.clipboard) {
          navigator.clipboard.writeText(link).then(done, function() { HBReplay.note(link); });
        } else {
          HBReplay.note(link);
        }
      });
    },
  },

  hb_replay_handed_size__deps: ['$HBReplay'],
  hb_replay_handed_size:
      function() { return HBReplay.handed === null ? 0 : lengthBytesUTF8(HBReplay.handed); },

  hb_replay_take__deps: ['$HBReplay'],
  hb_replay_take: function(text, size) {
    stringToUTF8(HBReplay.handed, text, size);
    HBReplay.last = HBReplay.handed;
    HBReplay.handed = null;
    document.body.setAttribute('data-recorded', '');
    var note = document.getElementById('replay-note');
    if (note) note.hidden = true;
    document.body.removeAttribute('data-replay');
  },

  hb_replay_keep__deps: ['$HBReplay'],
  hb_replay_keep: function(text, size) {
    HBReplay.last = UTF8ToString(text, size);
    document.body.setAttribute('data-recorded', '');
  },

  hb_replay_say__deps: ['$HBReplay'],
  hb_replay_say: function(text, size) {
    var line = UTF8ToString(text, size);
    console.log('replay: ' + line);
    HBReplay.note(line);
  },
});
