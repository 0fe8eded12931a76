// The page's side of the web backend (linked with --js-library): the canvas,
// the keyboard and the speaker. While the game waits for a key nothing here
// runs: no timer, no animation frame, and the audio clock is suspended.

mergeInto(LibraryManager.library, {
  $RV: {
    canvas: null,
    ctx: null,
    image: null,
    keys: [],         // code points as typed, -scan code for keys without one
    waiter: null,     // resumes the game when a key arrives
    finished: false,
    leave: false,     // the page asked the game to leave its key wait (a new language)
    // Text mode: the cursor cell and its blink.
    cursor: null,
    blinkTimer: 0,
    blinkOn: true,
    // The speaker: one square-wave oscillator per tone, started and stopped at
    // audio-clock times mapped from the game's own timeline.
    audio: null,
    gain: null,
    osc: null,
    oscStart: 0,
    oscAsked: 0,      // the game's time of the sounding tone's start
    live: 0,          // oscillators not yet ended
    anchor: null,     // {ctx: audio seconds, perf: milliseconds} that map one clock to the other
    lastAt: 0,
    pending: [],      // tone changes waiting for the audio clock to run
    suspending: false,
    muted: false,
    volume: 0.12,
    latency: 0.06,    // seconds between a tone change and its sound
    status: null,

    // Keys as typed: the character (either case, ä and ö as they come);
    // Backspace, Tab, Enter and Esc as their control codes; other keys as 0
    // followed by the scan code. Ctrl, left Alt and the system key are the
    // browser's, and so are F5, F11 and F12 (reload, full screen, tools);
    // F10 is the sound switch, as on the desktop.
    control: {Backspace: 8, Tab: 9, Enter: 13, Escape: 27},
    scan: {
      F1: 59, F2: 60, F3: 61, F4: 62, F6: 64, F7: 65, F8: 66, F9: 67,
      Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77,
      End: 79, ArrowDown: 80, PageDown: 81, Insert: 82, Delete: 83
    },
    keyCode: function(e) {
      if (e.isComposing || e.metaKey) return 0;
      var altGr = e.getModifierState && e.getModifierState('AltGraph');
      if ((e.ctrlKey || e.altKey) && !altGr && !(e.ctrlKey && e.altKey)) return 0;
      var k = e.key;
      if (RV.control[k] !== undefined) return RV.control[k];
      if (RV.scan[k] !== undefined) return -RV.scan[k];
      if (typeof k !== 'string' || k.length === 0) return 0;
      var cp = k.codePointAt(0);
      if (String.fromCodePoint(cp).length !== k.length || cp < 32 || cp === 127) return 0;  // "Shift", "Dead"...
      return cp;
    },
    onKey: function(e) {
      if (RV.finished) return;
      // Tab moves between the page's controls, and Enter and Space press the
      // one that has the focus; in a dialog every key is the dialog's.
      var t = e.target;
      var control = t && t.closest && t.closest('button, a, input, select, textarea, iframe, [role="dialog"]');
      if (e.key === 'Tab' || (control && (e.key === 'Enter' || e.key === ' ')) ||
          (control && control.closest('[role="dialog"]'))) return;
      if (e.key === 'F10' && !e.ctrlKey && !e.altKey && !e.metaKey) {
        e.preventDefault();
        if (!e.repeat) RV.setMuted(!RV.muted);
        return;
      }
      var code = RV.keyCode(e);
      if (code === 0) return;
      e.preventDefault();
      RV.press(code);
    },
    // A key for the game, typed or sent by the page's buttons and taps.
    press: function(code) {
      if (RV.finished) return;
      RV.startAudio();
      RV.keys.push(code);
      RV.status.keys++;
      if (Module['onRevoviKey']) Module['onRevoviKey'](code);
      if (RV.waiter) {
        var wake = RV.waiter;
        RV.waiter = null;
        RV.status.waiting = false;
        wake();
      }
    },
    onClick: function() { RV.startAudio(); },

    present: function(ptr, width, height, cursorX, cursorY, cellHeight) {
      var c = RV.canvas;
      if (c.width !== width || c.height !== height) {
        c.width = width;
        c.height = height;
        RV.image = null;
      }
      if (!RV.image) RV.image = RV.ctx.createImageData(width, height);
      RV.image.data.set(HEAPU8.subarray(ptr, ptr + width * height * 4));
      RV.ctx.putImageData(RV.image, 0, 0);
      RV.status.frames++;
      RV.status.textMode = cursorX >= 0;
      if (Module['onRevoviPresent']) Module['onRevoviPresent'](RV.status);
      if (cursorX < 0) {
        if (RV.status.firstPictureMs === null) RV.status.firstPictureMs = performance.now();
        RV.stopBlink();
        return;
      }
      // The cursor's two scan lines near the foot of the cell.
      RV.cursor = {x: cursorX * 8, y: cursorY * cellHeight + (cellHeight === 16 ? 13 : 6)};
      RV.drawCursor();
      if (!RV.blinkTimer && !RV.finished) RV.blinkTimer = setInterval(RV.blink, 267);
    },
    drawCursor: function() {
      var k = RV.cursor;
      if (!k) return;
      if (RV.blinkOn) {
        RV.ctx.fillStyle = '#aaaaaa';
        RV.ctx.fillRect(k.x, k.y, 8, 2);
      } else {
        RV.ctx.putImageData(RV.image, 0, 0, k.x, k.y, 8, 2);
      }
    },
    blink: function() {
      RV.blinkOn = !RV.blinkOn;
      RV.drawCursor();
    },
    stopBlink: function() {
      if (RV.blinkTimer) clearInterval(RV.blinkTimer);
      RV.blinkTimer = 0;
      RV.cursor = null;
      RV.blinkOn = true;
    },

    // Browsers let a page sound only after a key or a click.
    startAudio: function() {
      if (!RV.audio) {
        var AC = window.AudioContext || window.webkitAudioContext;
        if (!AC) return;
        RV.audio = new AC();
        RV.gain = RV.audio.createGain();
        RV.gain.gain.value = RV.muted ? 0 : RV.volume;
        RV.gain.connect(RV.audio.destination);
        RV.status.audioState = RV.audio.state;
        RV.audio.onstatechange = function() {
          RV.status.audioState = RV.audio.state;
          if (RV.audio.state === 'running') {
            RV.anchor = null;
            RV.flush();
            RV.maybeSuspend();  // the game may be back at a key wait already
          }
        };
      }
      RV.resume();
    },
    resume: function() {
      if (RV.audio && RV.audio.state === 'suspended' && !RV.suspending) RV.audio.resume().catch(function() {});
    },
    // Silence while a key is awaited: the audio clock stops until the next
    // key, once the last tone has played out.
    maybeSuspend: function() {
      var a = RV.audio;
      if (!a || RV.live > 0 || RV.pending.length || a.state !== 'running' || RV.suspending) return;
      if (!RV.status.waiting && !RV.finished) return;
      RV.suspending = true;
      RV.anchor = null;
      a.suspend().then(function() {
        RV.suspending = false;
        if (RV.pending.length || (!RV.status.waiting && !RV.finished)) RV.resume();
      });
    },
    speaker: function(hz, atMs) {
      if (!RV.audio) return;
      RV.pending.push([hz, atMs]);
      if (RV.audio.state === 'running' && !RV.suspending) RV.flush();
      else RV.resume();
    },
    flush: function() {
      var a = RV.audio;
      if (!a || a.state !== 'running' || RV.suspending) return;
      while (RV.pending.length) {
        var ev = RV.pending.shift();
        RV.schedule(ev[0], ev[1]);
      }
    },
    schedule: function(hz, atMs) {
      var a = RV.audio;
      var now = a.currentTime;
      var t = RV.anchor ? RV.anchor.ctx + (atMs - RV.anchor.perf) / 1000 : -1;
      // A new timeline when the clocks have drifted apart or the audio clock
      // was stopped: this change sounds after the fixed latency, the later
      // ones keep their spacing from it.
      if (t < now + 0.005 || t > now + 3 * RV.latency) {
        RV.anchor = {ctx: now + RV.latency, perf: atMs};
        t = now + RV.latency;
      }
      t = Math.max(t, RV.lastAt);
      // A tone lasts at least as long as the game held it, also when the
      // audio clock fell behind and the timeline starts afresh.
      if (RV.osc) t = Math.max(t, RV.oscStart + (atMs - RV.oscAsked) / 1000);
      RV.lastAt = t;
      if (RV.osc) {
        RV.osc.stop(t);
        RV.noteTone((t - RV.oscStart) * 1000, atMs - RV.oscAsked);
        RV.osc = null;
      }
      if (hz > 0) {
        var o = a.createOscillator();
        o.type = 'square';
        o.frequency.value = hz;
        o.connect(RV.gain);
        o.onended = function() {
          o.disconnect();
          RV.live--;
          RV.maybeSuspend();
        };
        o.start(t);
        RV.osc = o;
        RV.oscStart = t;
        RV.oscAsked = atMs;
        RV.live++;
      }
    },
    noteTone: function(ms, askedMs) {
      var lists = [RV.status.toneMs, RV.status.toneAskedMs];
      lists[0].push(ms);
      lists[1].push(askedMs);
      for (var i = 0; i < 2; i++) if (lists[i].length > 256) lists[i].shift();
      RV.status.tones++;
    },
    setMuted: function(muted) {
      RV.muted = !!muted;
      RV.status.muted = RV.muted;
      if (RV.gain) RV.gain.gain.value = RV.muted ? 0 : RV.volume;
      if (Module['onRevoviMuted']) Module['onRevoviMuted'](RV.muted);
    }
  },

  revovi_web_init__deps: ['$RV'],
  revovi_web_init: function() {
    RV.canvas = Module['canvas'] || document.getElementById('screen');
    RV.ctx = RV.canvas.getContext('2d', {alpha: false});
    RV.muted = !!Module['revoviMuted'];
    // Started again after the end (the page's "Pelaa uudelleen"): nothing
    // of the last run stays but the sound switch.
    RV.finished = false;
    RV.leave = false;
    RV.keys = [];
    RV.waiter = null;
    RV.stopBlink();
    RV.status = Module['revoviStatus'] = {
      waiting: false, waits: 0, keys: 0, frames: 0, events: 0, textMode: false,
      startedMs: performance.now(), firstPictureMs: null, exitCode: null,
      picture: null,  // the picture file read last, e.g. 'menu.dat'
      bytes: [],      // the last bytes that went into the game's key queue
      queued: 0,      // how many went in all told
      toneMs: [],     // the lengths of the last tones as scheduled
      toneAskedMs: [],  // and as the game asked for them, on its timeline
      tones: 0,       // how many tones were scheduled all told
      audioState: 'none',
      muted: RV.muted
    };
    Module['revoviSetMuted'] = RV.setMuted;
    Module['revoviPressKey'] = RV.press;
    // Only where nothing is at stake (page.js): the game ends at its key wait.
    Module['revoviLeave'] = function() {
      RV.leave = true;
      RV.keys = [];
      if (RV.waiter) {
        var wake = RV.waiter;
        RV.waiter = null;
        RV.status.waiting = false;
        wake();
      }
    };
    window.addEventListener('keydown', RV.onKey, true);
    RV.canvas.removeEventListener('mousedown', RV.onClick);
    RV.canvas.addEventListener('mousedown', RV.onClick);
  },

  revovi_web_wait_key__deps: ['$RV'],
  revovi_web_wait_key: function() {
    // Asyncify.handleSleep runs again when the game is resumed; the check for
    // a key must sit inside it.
    Asyncify.handleSleep(function(wakeUp) {
      if (RV.keys.length) {
        wakeUp();
        return;
      }
      RV.waiter = wakeUp;
      RV.status.waiting = true;
      RV.status.waits++;
      if (Module['onRevoviWaiting']) Module['onRevoviWaiting']();
      RV.maybeSuspend();
    });
  },

  // A key the machine is about to read, shown first to the page's filter
  // (Module.revoviKeyFilter: the lesson, coach.js), which answers at once
  // or later, the machine waiting meanwhile: 1 read, 0 held back.
  revovi_web_let_key: function(key) {
    var filter = Module['revoviKeyFilter'];
    if (!filter) return 1;
    return Asyncify.handleSleep(function(wakeUp) {
      filter(key, function(through) { wakeUp(through ? 1 : 0); });
    });
  },

  // ?trace in the address: the run's trace, given to the page once the run
  // has ended (Module.revoviTrace, for the tests).
  revovi_web_trace_asked: function() {
    return /[?&]trace(?:[=&]|$)/.test(location.search) ? 1 : 0;
  },
  revovi_web_trace: function(lines) {
    Module['revoviTrace'] = UTF8ToString(lines);
  },

  revovi_web_leave_asked__deps: ['$RV'],
  revovi_web_leave_asked: function() {
    return RV.leave ? 1 : 0;
  },

  revovi_web_take_key__deps: ['$RV'],
  revovi_web_take_key: function() {
    return RV.keys.length ? RV.keys.shift() : 0;
  },

  revovi_web_key_queued__deps: ['$RV'],
  revovi_web_key_queued: function(byte) {
    var list = RV.status.bytes;
    RV.status.queued++;
    list.push(byte);
    if (list.length > 32) list.shift();
  },

  revovi_web_present__deps: ['$RV'],
  revovi_web_present: function(ptr, width, height, cursorX, cursorY, cellHeight) {
    RV.present(ptr, width, height, cursorX, cursorY, cellHeight);
  },

  revovi_web_speaker__deps: ['$RV'],
  revovi_web_speaker: function(hz, atMs) {
    RV.speaker(hz, atMs);
  },

  // The machine's data files by path ('/data/menu.dat', '/data/en/menu.dat'):
  // the bytes the page fetched (Module.revoviFiles), without a file system.
  revovi_web_data_size: function(path) {
    var files = Module['revoviFiles'] || {};
    var name = UTF8ToString(path);
    return Object.prototype.hasOwnProperty.call(files, name) ? files[name].length : -1;
  },
  revovi_web_data_read__deps: ['$RV'],
  revovi_web_data_read: function(path, out) {
    var name = UTF8ToString(path);
    HEAPU8.set(Module['revoviFiles'][name], out);
    // The page's taps depend on the picture shown.
    RV.status.picture = name.slice(name.lastIndexOf('/') + 1);
  },

  revovi_web_time_of_day: function() {
    var d = new Date();
    return (((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 + d.getMilliseconds()) >>> 0;
  },

  revovi_web_seed: function() {
    var m = /[?&]seed=(\d{1,10})(?:&|$)/.exec(location.search);
    if (!m) return -1;
    var n = Number(m[1]);
    return n <= 4294967295 ? n : -1;
  },

  // The machine's events, as its observer sees them, to the page
  // (Module.onRevoviEvent): the kind, its argument and the state's numbers.
  revovi_web_event__deps: ['$RV'],
  revovi_web_event: function(kind, arg, numbers, n) {
    var copy = HEAP16.slice(numbers >> 1, (numbers >> 1) + n);
    RV.status.events++;
    if (Module['onRevoviEvent']) Module['onRevoviEvent'](kind, arg, copy);
  },

  // The text console's text as it is written (the page reads it out).
  revovi_web_text: function(utf8) {
    if (Module['onRevoviText']) Module['onRevoviText'](UTF8ToString(utf8));
  },

  revovi_web_finished__deps: ['$RV'],
  revovi_web_finished: function(code) {
    RV.finished = true;
    // The last screen stays as the game left it, without the cursor.
    RV.blinkOn = false;
    RV.drawCursor();
    RV.stopBlink();
    RV.status.exitCode = code;
    window.removeEventListener('keydown', RV.onKey, true);
    RV.maybeSuspend();
    if (Module['onRevoviEnd']) Module['onRevoviEnd'](code);
  }
});
