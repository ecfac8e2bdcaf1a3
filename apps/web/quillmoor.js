// The page's side of the web build (put before the compiled program): the browser's storage
// under /quillmoor, the canvas fitted to the window, and the page's input handed to the game.
// Input kinds match WebWindow.cpp's.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  // The drawing threads load this script too; the page is the main thread's alone.
  if (typeof window === 'undefined') return;
  const Input = {
    touchBegan: 0, touchMoved: 1, touchEnded: 2, touchCancelled: 3, keyDown: 4, keyUp: 5,
    text: 6, backspace: 7, hidden: 8, visible: 9, blur: 10,
  };
  const quill = (Module.quill = {
    saves: 0,          // copies to IndexedDB finished
    storageKept: false, // whether the browser keeps the files at all
    startedAt: 0,      // ms from navigation to the first frame shown
  });

  function status(text) {
    const box = document.getElementById('status');
    if (!box) return;
    box.textContent = text || '';
    box.style.display = text ? 'block' : 'none';
  }
  // The drawing threads share the program's memory, which a browser allows only to a page
  // served with cross-origin isolation (scripts/web.sh's server sends its two headers).
  if (!self.crossOriginIsolated) {
    const say = function () {
      status('Quillmoor cannot start: the page must be served with the headers ' +
             'Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy: ' +
             'require-corp (scripts/web.sh serves it so).');
    };
    // The script loads asynchronously: the page may be parsed already.
    if (document.readyState === 'loading') window.addEventListener('DOMContentLoaded', say);
    else say();
    quill.unisolated = true;
  }
  Module.setStatus = function (text) {
    if (quill.unisolated) return;
    if (!quill.startedAt) status(text ? 'Loading Quillmoor… ' + text : '');
  };

  // --- Storage: IndexedDB through Emscripten's IDBFS, copied in at start and out after saves.
  let syncing = false;
  let again = false;
  function note(text) {
    const line = document.getElementById('storage');
    if (!line) return;
    line.textContent = text;
    line.style.display = text ? 'block' : 'none';
  }
  function refused(why) {
    quill.storageKept = false;
    note('This browser does not let the page keep anything (a private window?): ' +
         'you can play, but progress is lost when the page closes.');
    console.warn('quillmoor: storage refused: ' + why);
  }
  Module.quillLoadFiles = function () {
    FS.mkdir('/quillmoor');
    let mounted = false;
    try {
      if (typeof indexedDB === 'undefined') throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, '/quillmoor');
      mounted = true;
    } catch (e) {
      refused(e.message || String(e));
    }
    const start = function () {
      for (const dir of ['/quillmoor/data', '/quillmoor/host']) {
        try { FS.mkdir(dir); } catch (e) { /* kept from the last visit */ }
      }
      Module.ccall('quill_web_start', null, [], []);
    };
    if (!mounted) return start();
    FS.syncfs(true, function (err) {
      if (err) refused(String(err));
      else quill.storageKept = true;
      start();
    });
  };
  Module.quillSaveFiles = function () {
    if (!quill.storageKept) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      // A refused copy (the site's storage full) is said until one succeeds; the next save
      // or the next few seconds try again with everything.
      if (err) {
        console.warn('quillmoor: saving to the browser failed: ' + err);
        note('The browser did not keep the last save (is its storage full?); it is tried again.');
        quill.saveFailed = true;
      } else {
        quill.saves++;
        if (quill.saveFailed) note('');
        quill.saveFailed = false;
      }
      if (again) { again = false; Module.quillSaveFiles(); }
    });
  };
  // Settings changed outside a save unit are kept too.
  setInterval(function () { Module.quillSaveFiles(); }, 5000);

  Module.quillStarted = function () {
    quill.startedAt = performance.now();
    status('');
  };

  // --- The canvas: the game's pixels, put where a frame changed them (x, y, w, h a rectangle).
  Module.quillOpenCanvas = function (width, height) {
    const canvas = document.getElementById('canvas');
    canvas.width = width;
    canvas.height = height;
    quill.context = canvas.getContext('2d', {alpha: false});
    fit();
  };
  // The milliseconds the last frames took in the program (drawing and putting them on the
  // page) and in putting them on the page alone, as running averages.
  quill.frameMs = 0;
  quill.presentMs = 0;
  Module.quillFrameTook = function (ms) {
    quill.frameMs += (ms - quill.frameMs) / 30;
  };
  Module.quillPresent = function (pixels, width, height, rects, count) {
    if (!quill.context) return;
    const start = performance.now();
    // The program's memory is shared with its drawing threads, which a canvas cannot take
    // pixels from: each rectangle is copied out, row by row, into a picture of the page's own
    // kept from frame to frame, and put from there.
    if (!quill.frame || quill.frame.width !== width || quill.frame.height !== height)
      quill.frame = quill.context.createImageData(width, height);
    const out = quill.frame.data;
    const r = HEAP32.slice(rects >> 2, (rects >> 2) + count);
    for (let i = 0; i < count; i += 4) {
      const [x, y, w, h] = [r[i], r[i + 1], r[i + 2], r[i + 3]];
      for (let row = y; row < y + h; row++) {
        const at = (row * width + x) * 4;
        out.set(HEAPU8.subarray(pixels + at, pixels + at + w * 4), at);
      }
      quill.context.putImageData(quill.frame, 0, 0, x, y, w, h);
    }
    quill.presentMs += (performance.now() - start - quill.presentMs) / 30;
  };

  // --- Sound (WebAudioDevice.cpp): each file decoded once by the browser. The context starts
  // suspended until the player's first key or click, which resumes it; what was started
  // before sounds from then on.
  const audio = {context: null, failed: false, buffers: new Map(), music: null, effects: new Map()};
  function audioContext() {
    if (!audio.context && !audio.failed) {
      try {
        audio.context = new (window.AudioContext || window.webkitAudioContext)();
      } catch (e) {
        audio.failed = true;
        console.warn('quillmoor: no sound in this browser: ' + e);
      }
    }
    return audio.context;
  }
  Module.quillUnlockAudio = function () {
    const context = audioContext();
    if (context && context.state === 'suspended') context.resume();
  };
  function decoded(path) {
    let buffer = audio.buffers.get(path);
    if (!buffer) {
      const bytes = FS.readFile(path);
      buffer = audioContext().decodeAudioData(bytes.slice().buffer);
      buffer.catch(function (e) { console.warn('quillmoor: cannot decode ' + path + ': ' + e); });
      audio.buffers.set(path, buffer);
    }
    return buffer;
  }
  // Starts `path` through `chain` (the nodes before the speakers); the returned handle stops it.
  function start(path, loop, rate, chain) {
    const context = audioContext();
    if (!context) return null;
    const handle = {source: null, stopped: false, ended: null};
    decoded(path).then(function (buffer) {
      if (handle.stopped) return;
      const source = context.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      source.playbackRate.value = rate;
      let next = source;
      for (const node of chain(context)) {
        next.connect(node);
        next = node;
      }
      next.connect(context.destination);
      source.onended = function () { if (handle.ended) handle.ended(); };
      source.start();
      handle.source = source;
    }, function () {});
    handle.stop = function () {
      handle.stopped = true;
      if (handle.source) handle.source.stop();
    };
    return handle;
  }
  Module.quillAudio = {
    playMusic: function (path, loop) {
      Module.quillAudio.stopMusic(false);
      const handle = start(path, loop, 1, function () { return []; });
      if (!handle) return;
      audio.music = handle;
      handle.ended = function () { if (audio.music === handle) audio.music = null; };
    },
    stopMusic: function (release) {
      if (audio.music) audio.music.stop();
      audio.music = null;
      if (release) audio.buffers.clear();
    },
    musicPlaying: function () { return audio.music !== null; },
    playEffect: function (id, path, loop, pitch, pan, gain) {
      const handle = start(path, loop, pitch > 0 ? pitch : 1, function (context) {
        const volume = context.createGain();
        volume.gain.value = gain;
        const nodes = [volume];
        if (context.createStereoPanner) {
          const panner = context.createStereoPanner();
          panner.pan.value = Math.max(-1, Math.min(1, pan));
          nodes.push(panner);
        }
        return nodes;
      });
      if (!handle) return 0;
      audio.effects.set(id, handle);
      handle.ended = function () { audio.effects.delete(id); };
      return 1;
    },
    stopEffect: function (id) {
      const handle = audio.effects.get(id);
      if (handle) handle.stop();
      audio.effects.delete(id);
    },
    stopAllEffects: function () {
      for (const handle of audio.effects.values()) handle.stop();
      audio.effects.clear();
    },
  };

  // Whether the page sounds: the context's state ("none" without Web Audio) and what plays.
  quill.sound = function () {
    return {context: audio.context ? audio.context.state : 'none', music: audio.music !== null,
            effects: audio.effects.size};
  };

  // The canvas, as large as the window allows at the game's aspect.
  function fit() {
    const canvas = document.getElementById('canvas');
    if (!canvas || !canvas.width) return;
    const scale = Math.min(window.innerWidth / canvas.width, window.innerHeight / canvas.height);
    canvas.style.width = Math.floor(canvas.width * scale) + 'px';
    canvas.style.height = Math.floor(canvas.height * scale) + 'px';
  }
  window.addEventListener('resize', fit);

  function send(kind, x, y, key, text) {
    if (!quill.startedAt) return;
    Module.ccall('quill_web_input', null, ['number', 'number', 'number', 'number', 'string'],
                 [kind, x || 0, y || 0, key || 0, text || '']);
  }

  // Key codes as the desktop's keys give them (SDL's): printable keys by their character,
  // the rest by SDL's numbers; Escape is the back key.
  const named = {
    Enter: 13, Tab: 9, ' ': 32, Delete: 127, ArrowRight: 0x4000004f, ArrowLeft: 0x40000050,
    ArrowDown: 0x40000051, ArrowUp: 0x40000052, Home: 0x4000004a, End: 0x4000004d,
    PageUp: 0x4000004b, PageDown: 0x4000004e, Shift: 0x400000e1, Control: 0x400000e0,
    Alt: 0x400000e2, Meta: 0x400000e3, F11: 0x44,
  };
  function keyCode(e) {
    if (e.key === 'Escape') return 6;
    if (e.key in named) return named[e.key];
    if (e.key && e.key.length === 1) return e.key.toLowerCase().codePointAt(0);
    return 0;
  }

  function wire() {
    const canvas = document.getElementById('canvas');
    // Typing goes to a hidden field, so dead keys and input methods compose as in any page.
    const field = document.getElementById('keys');
    const focus = function () { if (document.activeElement !== field) field.focus({preventScroll: true}); };
    fit();
    focus();

    field.addEventListener('keydown', function (e) {
      Module.quillUnlockAudio();
      if (e.isComposing || e.keyCode === 229) return;
      if (e.key === 'Backspace') {
        send(Input.backspace);
        e.preventDefault();
        return;
      }
      if (e.repeat) return;
      const code = keyCode(e);
      if (code) send(Input.keyDown, 0, 0, code);
      // Keys that would move the page or leave the field stay with the game.
      if (['Tab', 'Escape', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Enter'].includes(e.key))
        e.preventDefault();
    });
    field.addEventListener('keyup', function (e) {
      if (e.isComposing) return;
      const code = keyCode(e);
      if (code && e.key !== 'Backspace') send(Input.keyUp, 0, 0, code);
    });
    // Text arrives as the field takes it: typed characters, and at a composition's end what
    // was composed (some browsers follow that end with an input event of its own, which is
    // not counted twice). The field is emptied each time so it never grows.
    // Handed over as it comes, as the desktop's input method hands it: the level takes one
    // character at a time and refuses more at once (a paste, a whole composed word).
    const text = function (data) {
      if (data) send(Input.text, 0, 0, 0, data);
    };
    field.addEventListener('input', function (e) {
      if (e.isComposing) return;
      if (e.inputType === 'insertText') text(e.data);
      field.value = '';
    });
    field.addEventListener('compositionend', function (e) {
      text(e.data);
      field.value = '';
    });

    // Mouse and touch as taps, one at a time, in canvas pixels.
    let pointer = null;
    function at(e) {
      const r = canvas.getBoundingClientRect();
      return [(e.clientX - r.left) * canvas.width / r.width, (e.clientY - r.top) * canvas.height / r.height];
    }
    canvas.addEventListener('pointerdown', function (e) {
      focus();
      Module.quillUnlockAudio();
      if (pointer !== null || e.button !== 0) return;
      pointer = e.pointerId;
      canvas.setPointerCapture(e.pointerId);
      const [x, y] = at(e);
      send(Input.touchBegan, x, y);
      e.preventDefault();
    });
    canvas.addEventListener('pointermove', function (e) {
      if (e.pointerId !== pointer) return;
      const [x, y] = at(e);
      send(Input.touchMoved, x, y);
    });
    const end = function (kind) {
      return function (e) {
        if (e.pointerId !== pointer) return;
        pointer = null;
        const [x, y] = at(e);
        send(kind, x, y);
      };
    };
    canvas.addEventListener('pointerup', end(Input.touchEnded));
    canvas.addEventListener('pointercancel', end(Input.touchCancelled));
    document.addEventListener('pointerdown', function () { setTimeout(focus, 0); });

    window.addEventListener('blur', function () { send(Input.blur); });
    document.addEventListener('visibilitychange', function () {
      if (document.hidden) Module.quillSaveFiles();
      send(document.hidden ? Input.hidden : Input.visible);
    });
    window.addEventListener('pagehide', function () { Module.quillSaveFiles(); });
  }
  const previous = Module.quillStarted;
  Module.quillStarted = function () {
    previous();
    wire();
  };

  // What the game shows: {scenes: [...], labels: [...], frames: [...]} (see quill_web_shown).
  quill.shown = function () {
    const shown = {scenes: [], labels: [], frames: []};
    if (!quill.startedAt) return shown;
    for (const line of Module.ccall('quill_web_shown', 'string', [], []).split('\n')) {
      const space = line.indexOf(' ');
      const kind = line.slice(0, space), what = line.slice(space + 1);
      if (kind === 'scene') shown.scenes.push(what);
      else if (kind === 'label') shown.labels.push(what);
      else if (kind === 'frame') shown.frames.push(what);
    }
    return shown;
  };

  // One of the game's scripting commands (see quill_web_command); "" when it ran.
  quill.command = function (line) {
    return Module.ccall('quill_web_command', 'string', ['string'], [line]);
  };

  // The frame rate the page gets, measured over the animation frames (for the docs' figures).
  quill.measureFps = function (seconds) {
    return new Promise(function (resolve) {
      let frames = 0;
      const first = performance.now();
      function tick(now) {
        frames++;
        if (now - first < seconds * 1000) requestAnimationFrame(tick);
        else resolve(frames * 1000 / (now - first));
      }
      requestAnimationFrame(tick);
    });
  };
})();
