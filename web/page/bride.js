// The page's side of the browser build: the canvas, the pointer, the keys, the
// browser's back, the store kept in IndexedDB, the sound through Web Audio and
// the frame loop on the browser's animation frames. Loaded before the compiled
// game (game.js), whose Module it is.
//
// The address may carry, for tests and for trying a screen:
//   seed=N        the game's chance (default: a new one each visit)
//   now=YYYY-MM-DDTHH:MM:SS   the device clock's start (default: the real clock)
//   size=WxH      the device screen in pixels (default: 1080 wide, as tall as
//                 the page's shape, from 3:4 to 9:21)
//   manual=1      no frame loop: the game moves only by __brideStep(n)
//   mute=1        no sound
"use strict";
var Module = (function () {
  const canvas = document.getElementById("screen");
  const keys = document.getElementById("keys");
  const note = document.getElementById("note");
  const screen = canvas.getContext("2d", { alpha: false });
  const params = new URLSearchParams(location.search);
  const manual = params.get("manual") === "1";
  const muted = params.get("mute") === "1";

  // What the browser tests read.
  const status = (window.__bride = {
    started: false, scene: "", frames: 0, painted: 0, firstPaintMs: -1,
    saves: 0, saving: false, tickMs: [], sound: "off", typing: false,
  });

  function show(text) {
    note.textContent = text;
    note.hidden = false;
  }

  // The device screen: 1080 pixels wide, as tall as the page's shape asks,
  // from a tablet's 3:4 to a tall phone's 9:21; a landscape page shows the
  // portrait screen letterboxed.
  function deviceSize() {
    if (params.has("size")) return params.get("size");
    const aspect = Math.min(21 / 9, Math.max(4 / 3, innerHeight / Math.max(1, innerWidth)));
    return "1080x" + Math.round(1080 * aspect);
  }

  // A new seed each visit, as `bride play` picks one each launch.
  function freshSeed() {
    const words = crypto.getRandomValues(new Uint32Array(2));
    return ((BigInt(words[0]) << 32n) | BigInt(words[1])).toString();
  }

  // Page coordinates to device pixels, through the letterbox of the canvas
  // (object-fit: contain centres the screen in the element's box).
  function toDevice(e) {
    const r = canvas.getBoundingClientRect();
    const s = Math.min(r.width / canvas.width, r.height / canvas.height);
    const x0 = r.left + (r.width - canvas.width * s) / 2;
    const y0 = r.top + (r.height - canvas.height * s) / 2;
    return [(e.clientX - x0) / s, (e.clientY - y0) / s];
  }

  // --- The store: /data lives in IndexedDB. ---------------------------------
  // Copied there after every frame that committed a write and when the page
  // is hidden; one copy at a time, a request during one makes one more after.
  let saveAgain = false;
  let closed = false;  // the player quit
  function save() {
    if (status.saving) { saveAgain = true; return; }
    status.saving = true;
    FS.syncfs(false, function (err) {
      if (err) console.error("bride: the progress could not be kept in the browser: " + err);
      else status.saves++;
      status.saving = false;
      if (saveAgain) { saveAgain = false; save(); }
    });
  }

  // One page at a time plays on the store: each keeps its own copy of /data
  // and writes its files back whole, so two would mix their files. A second
  // tab waits, saying so, and starts once the first has gone (a reload's old
  // page lets go as it unloads).
  function holdStore(then) {
    if (!navigator.locks) return then();
    let granted = false;
    const waiting = setTimeout(function () {
      if (!granted) show("Bride Studio is open in another tab or window; it starts here once that one is closed.");
    }, 1500);
    navigator.locks.request("bride-studio-store", function () {
      granted = true;
      clearTimeout(waiting);
      show("Loading…");
      then();
      return new Promise(function () {});  // held as long as the page lives
    });
  }

  // --- Sound: Web Audio pulls the game's mixer on the page's own thread. ----
  let audio = null;
  function makeAudio() {
    if (muted || !(window.AudioContext || window.webkitAudioContext)) return null;
    const context = new (window.AudioContext || window.webkitAudioContext)();
    const frames = 2048;
    const node = context.createScriptProcessor(frames, 0, 2);
    const buffer = Module._malloc(frames * 2 * 4);
    node.onaudioprocess = function (e) {
      const n = e.outputBuffer.length;
      Module._bride_mix(buffer, n);
      const mixed = HEAPF32.subarray(buffer >> 2, (buffer >> 2) + n * 2);
      const left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
      for (let i = 0; i < n; i++) {
        left[i] = mixed[2 * i];
        right[i] = mixed[2 * i + 1];
      }
    };
    node.connect(context.destination);
    // "suspended" until the first touch or key, then "running".
    status.sound = context.state;
    context.addEventListener("statechange", function () { status.sound = context.state; });
    return { context: context, wanted: false };
  }
  // Browsers start sound only from a touch or a key.
  function wakeAudio() {
    if (!audio) return;
    audio.wanted = true;
    if (audio.context.state !== "running" && document.visibilityState === "visible")
      audio.context.resume();
  }

  // --- Input. ---------------------------------------------------------------
  function listen() {
    let pointer = null;  // the primary pointer's id while it is down
    canvas.addEventListener("pointerdown", function (e) {
      wakeAudio();
      wake();
      if (!e.isPrimary || pointer !== null || (e.pointerType === "mouse" && e.button !== 0)) return;
      pointer = e.pointerId;
      canvas.setPointerCapture(e.pointerId);
      const [x, y] = toDevice(e);
      Module._bride_pointer(0, x, y);
      // No mouse copies of the touch, and the focus stays where the game put it.
      e.preventDefault();
    });
    canvas.addEventListener("pointermove", function (e) {
      if (e.pointerId !== pointer) return;
      // Every move the browser merged into this one, so a fling keeps its speed.
      const moves = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
      for (const m of moves.length ? moves : [e]) {
        const [x, y] = toDevice(m);
        Module._bride_pointer(1, x, y);
      }
    });
    const up = function (e) {
      if (e.pointerId !== pointer) return;
      pointer = null;
      const [x, y] = toDevice(e);
      Module._bride_pointer(2, x, y);
      // Some phones bring up their keyboard only for a focus at the end of a tap.
      if (status.typing && document.activeElement !== keys) keys.focus({ preventScroll: true });
    };
    canvas.addEventListener("pointerup", up);
    canvas.addEventListener("pointercancel", up);
    canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });

    // The browser's back gesture is the phone's back key: the page keeps an
    // entry of its own in the history for it to take back, then puts it again.
    history.pushState({ bride: true }, "");
    window.addEventListener("popstate", function () {
      if (closed) return;  // the game has ended: back leaves the page
      Module._bride_back();
      wake();
      history.pushState({ bride: true }, "");
    });
    window.addEventListener("keydown", function (e) {
      wakeAudio();
      if (e.key === "Escape" && !e.repeat) {
        Module._bride_back();
        wake();
        e.preventDefault();
      }
    });

    // The typed name: a hidden input holds the keyboard (a phone shows its
    // own). It keeps one character so that a phone's erase key, which sends no
    // key code, still has something to take away.
    const KEEP = " ";
    keys.value = KEEP;
    const settle = function () {
      wake();
      const v = keys.value;
      if (v === KEEP) return;
      if (v.length < KEEP.length) Module._bride_erase();
      // (A name is a few letters: a huge paste is cut before it reaches the game.)
      else Module.ccall("bride_type", null, ["string"], [(v.startsWith(KEEP) ? v.slice(KEEP.length) : v).slice(0, 256)]);
      keys.value = KEEP;
    };
    keys.addEventListener("keydown", function (e) {
      wake();
      if (e.key === "Backspace") {
        Module._bride_erase();
        e.preventDefault();
      } else if (e.key === "Enter" || e.key === "Escape") {
        Module._bride_close_keyboard();
        keys.blur();
        e.preventDefault();
      }
      e.stopPropagation();  // Escape here closes the keyboard, not the screen
    });
    keys.addEventListener("input", function (e) {
      if (!e.isComposing) settle();
    });
    keys.addEventListener("compositionend", settle);
    // A phone's keyboard put away by the phone: the field lets go too.
    keys.addEventListener("blur", function () { Module._bride_close_keyboard(); });

    document.addEventListener("visibilitychange", function () {
      if (document.visibilityState === "hidden") {
        save();
        if (audio) audio.context.suspend();
      } else if (audio && audio.wanted) {
        audio.context.resume();
      }
    });
    window.addEventListener("pagehide", save);
    // A canvas the browser took back (a tab long in the background) is
    // painted whole again.
    canvas.addEventListener("contextrestored", function () {
      Module._bride_redraw();
      wake();
    });
  }

  // --- The frame loop. ------------------------------------------------------
  function timed(work) {
    const t0 = performance.now();
    const frames = work();
    status.tickMs.push(performance.now() - t0);
    if (status.tickMs.length > 600) status.tickMs.shift();
    status.frames += frames;
  }

  // On the browser's animation frames while anything moves; a screen that
  // has stood still for a second is ticked ten times a second instead (the
  // game makes up the frames between), until it changes or is touched.
  const kStillTickMs = 100;
  let wake = function () {};
  function loop() {
    let last = -1, timer = 0;
    const frame = function (t) {
      timer = 0;
      const seconds = last < 0 ? 0 : (t - last) / 1000;
      last = t;
      timed(function () { return Module._bride_tick(seconds); });
      // (A hidden page waits for the animation frames, which stop while it is hidden.)
      if (Module._bride_still() && !document.hidden)
        timer = setTimeout(function () { frame(performance.now()); }, kStillTickMs);
      else requestAnimationFrame(frame);
    };
    wake = function () {
      if (!timer) return;
      clearTimeout(timer);
      timer = 0;
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  }

  function start() {
    const size = deviceSize();
    const [w, h] = size.split("x").map(Number);
    // Sized before the game starts: it paints its first frame at once.
    if (w > 0 && h > 0) {
      canvas.width = w;
      canvas.height = h;
    }
    audio = makeAudio();
    const problem = Module.ccall("bride_start", "number", ["string", "string", "string", "number"],
      [size, params.get("seed") || freshSeed(), params.get("now") || "",
       audio ? audio.context.sampleRate : 0]);
    if (problem) {
      show("Bride Studio could not start: " + UTF8ToString(problem));
      return;
    }
    note.hidden = true;
    status.started = true;
    listen();

    // For the browser tests: where an object stands, what the store holds,
    // the game's clock, how the last frame was drawn; and, with manual=1,
    // the game's frames one by one.
    const spot = Module._malloc(8);
    window.__brideLocate = function (name) {
      if (!Module.ccall("bride_locate", "number", ["string", "number"], [name, spot])) return null;
      return [HEAPF32[spot >> 2], HEAPF32[(spot >> 2) + 1]];
    };
    window.__bridePref = function (key) {
      const at = Module.ccall("bride_pref", "number", ["string"], [key]);
      return at ? UTF8ToString(at) : null;
    };
    window.__brideTime = function () { return Module._bride_time(); };
    const counts = Module._malloc(16);
    window.__brideStats = function () {
      Module._bride_stats(counts);
      const c = HEAP32.subarray(counts >> 2, (counts >> 2) + 4);
      return { objectsDrawn: c[0], spritesPainted: c[1], copiesMade: c[2], composited: c[3] !== 0 };
    };
    // Memory in MB: the heap's size, what the allocator has in use and free,
    // what the paintings and their ready copies hold.
    const memory = Module._malloc(20);
    window.__brideMemory = function () {
      Module._bride_memory(memory);
      const c = HEAP32.subarray(memory >> 2, (memory >> 2) + 5);
      return { heap: HEAPU8.length / 1048576, used: c[1] / 1024, free: c[2] / 1024,
               paintings: c[3] / 1024, copies: c[4] / 1024 };
    };
    window.__brideStep = function (n) {
      n = Math.max(0, Math.floor(Number(n) || 0));
      timed(function () { Module._bride_step(n); return n; });
      return Module._bride_time();
    };
    if (!manual) loop();
  }

  return {
    canvas: canvas,
    preRun: [function () {
      FS.mkdir("/data");
      FS.mount(IDBFS, {}, "/data");
      Module.addRunDependency("store");
      holdStore(function () {
        FS.syncfs(true, function (err) {
          if (err) console.error("bride: the kept progress could not be read: " + err);
          Module.removeRunDependency("store");
        });
      });
    }],
    onRuntimeInitialized: start,
    print: function (t) { console.log(t); },
    printErr: function (t) { console.log(t); },
    onScene: function (name) { status.scene = name; },
    // The rows of the frame that changed, straight from the game's memory.
    paintRows: function (at, width, y0, rows) {
      const bytes = new Uint8ClampedArray(HEAPU8.buffer, at, width * rows * 4);
      screen.putImageData(new ImageData(bytes, width, rows), 0, y0);
      status.painted++;
      if (status.firstPaintMs < 0) status.firstPaintMs = performance.now();
    },
    onKeyboard: function (on) {
      status.typing = on;
      if (on) keys.focus({ preventScroll: true });
      else if (document.activeElement === keys) keys.blur();
    },
    saveStore: save,
    onQuit: function () {
      save();
      if (audio) audio.context.suspend();
      // The page's own history entry goes, so the next back leaves the page.
      closed = true;
      history.back();
      show("Bride Studio has closed. Tap to play again.");
      note.classList.add("over");
      note.addEventListener("click", function () { location.reload(); });
    },
  };
})();
