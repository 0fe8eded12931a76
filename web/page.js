// The page around the program: loading and end messages, the mute switch and
// the page's side of the boss key. Everything else (screen, keys, sound) is
// the program's own, in revovi.js. The page speaks Finnish, as the game does,
// unless another language is chosen (language.js, loaded only then).
'use strict';

var Module = (function () {
  // The page's own texts, in one place (language.js names each for the
  // catalogues).
  var SAY = {
    loading: 'Ladataan…',
    ended: 'Peli on päättynyt.',
    again: 'Pelaa uudelleen',
    soundOn: 'Ääni: päällä',
    soundOff: 'Ääni: pois',
    coachOn: 'Valmentaja: päällä',
    coachOff: 'Valmentaja: pois',
    lessonOn: 'Opetus: päällä',
    lessonOff: 'Opetus: pois',
    coachMissing: 'Valmentajan ohjelmaa ei saatu ladattua. Kokeile uudelleen, kun verkko toimii.',
    record: 'Pelikirjaus',
    quitSure: 'Varmasti?',
    quitWhy: 'rahat menevät',
    notLoaded: 'Tiedostoa {} ei saatu ladattua palvelimelta. Lataa sivu uudelleen.',
    damaged: 'Tiedosto {} on rikki tai vajaa. Lataa sivu uudelleen.',
    mixed: 'Tiedosto revovi.wasm on rikki tai eri versiota kuin sivu (päivitys voi olla kesken). ' +
      'Lataa sivu hetken päästä uudelleen.',
    crashed: 'Ohjelma kaatui. Lataa sivu uudelleen.',
    boss: 'Komentokehote',
    part: 'sivun osa',
    file: 'Sivu on avattu tiedostona. Peli toimii vain palvelimelta: esimerkiksi "make serve-web" ' +
      'ja osoite http://127.0.0.1:8000/',
    missing: 'Kuvatiedostoa {} ei löydy (virhe 103).',
    broken: 'Kuvatiedosto {} on rikki (virhe 100). Lataa sivu uudelleen.',
    memory: 'Muisti loppui (virhe 203).',
    stopped: 'Ohjelma pysähtyi virheeseen {}.',
    speechless: 'Kielen tiedostoja ei saatu ladattua. Kokeile uudelleen, kun verkko toimii.'
  };
  var statusText = document.getElementById('status');
  var mute = document.getElementById('mute');
  var title = document.title;
  var lastError = '';
  var ended = false;  // a message that stays: the runtime's own status no longer replaces it
  var muted = false;

  function stop(text) {
    ended = true;
    statusText.textContent = text;
  }
  // The file a message is about: one of the page's own or a picture.
  function fileIn(text) {
    var m = /(revovi\.(?:js|wasm|data)|[\w-]+\.(?:dat|js))\b/.exec(String(text));
    return m ? m[1] : '';
  }
  // A run-time error as the program reports it on stderr:
  // "revovi: run-time error 100: /data/pok3.dat: ...".
  function endMessage(code) {
    var file = fileIn(lastError);
    if (code === 103 && file) return SAY.missing.replace('{}', file);
    if (code === 100 && file) return SAY.broken.replace('{}', file);
    if (code === 203) return SAY.memory;
    return SAY.stopped.replace('{}', code);
  }
  function notLoaded(file) { stop(SAY.notLoaded.replace('{}', file || SAY.part)); }
  function damaged(file) { stop(SAY.damaged.replace('{}', file)); }

  // Opened as a file, the browser gives the page none of its files.
  if (location.protocol === 'file:') {
    stop(SAY.file);
  }
  // A script that does not load (seen only while capturing), one cut short
  // or damaged (it does not parse), and the runtime's own failures to fetch
  // the data or the program.
  window.addEventListener('error', function (e) {
    if (ended) return;
    var el = e.target;
    if (el && el !== window && el.src) notLoaded(fileIn(el.src) || el.src);
    else if (e.error instanceof SyntaxError && fileIn(e.filename)) damaged(fileIn(e.filename));
    else if (/revovi\.(?:data|wasm)/.test(String(e.message))) notLoaded(fileIn(e.message));
  }, true);

  function hex(buffer) {
    return Array.from(new Uint8Array(buffer), function (b) { return b.toString(16).padStart(2, '0'); }).join('');
  }
  // When this script ran, the program was compiled and revovi.js asked for
  // it (make web-bench shows them).
  var times = { page: performance.now(), compiled: null, asked: null };
  // The program is fetched, its digest taken and compiled from the start,
  // while revovi.js comes in and runs, not after. Failures wait as values
  // until the runtime asks for the program.
  var program = fetch('revovi.wasm').then(function (r) {
    if (!r.ok) throw { notLoaded: true };
    return r.arrayBuffer();
  }, function () {
    throw { notLoaded: true };
  }).then(function (bytes) {
    var subtle = self.crypto && self.crypto.subtle;
    return Promise.all([
      subtle ? subtle.digest('SHA-256', bytes).then(hex) : null,
      WebAssembly.compile(bytes).then(function (m) {
        times.compiled = performance.now();
        return m;
      }, function (e) { return { damaged: e }; })
    ]);
  }).catch(function (e) { return [null, e]; });
  // The program for this script, and no other: its end carries the
  // program's digest, so a server half-way between two builds (the new
  // script, the old program) is told apart from a damaged file. Without
  // the browser's digests (a page not on https or localhost) it is only
  // compiled.
  function instantiate(imports, done) {
    times.asked = performance.now();
    program.then(function (got) {
      var want = Module.revoviWasmDigest;
      if (want && got[0] !== null && got[0] !== want) throw { mixed: true };
      if (!(got[1] instanceof WebAssembly.Module)) throw got[1].damaged || got[1];
      return WebAssembly.instantiate(got[1], imports).then(function (instance) { done(instance, got[1]); });
    }).catch(function (e) {
      console.error('revovi.wasm:', e);
      if (ended) return;
      if (e && e.notLoaded) notLoaded('revovi.wasm');
      else if (e && e.mixed) stop(SAY.mixed);
      else damaged('revovi.wasm');
    });
    return {};
  }
  // The machine's first start waits for the runtime, the pictures and, with
  // a language remembered, language.js (or its failure to load): go().
  var waits = 2;
  function go() {
    if (--waits) return;
    if (statusText.textContent === SAY.loading) statusText.textContent = '';
    Module.callMain(Module.arguments);
  }
  // The machine's picture files, by the names it reads them by: this
  // build's own from revovi.data, one after the other as REVOVI_DATA_FILES
  // names them; another language's added by language.js. A file cut short
  // leaves the pictures past its end short or empty, and the machine says
  // which one is broken.
  var files = {};
  fetch('revovi.data').then(function (r) {
    if (!r.ok) throw new Error(r.status);
    return r.arrayBuffer();
  }).then(function (buffer) {
    var bytes = new Uint8Array(buffer);
    var at = 0;
    self.REVOVI_DATA_FILES.forEach(function (f) {
      files['/data/' + f[0]] = bytes.subarray(at, at + f[1]);
      at += f[1];
    });
    go();
  }, function () {
    if (!ended) notLoaded('revovi.data');
  });
  try { muted = localStorage.getItem('revovi-muted') === '1'; } catch (e) { /* no storage */ }

  // Any language but Finnish is language.js's, fetched only when one is
  // chosen or remembered.
  var lang = 'fi';
  try { lang = localStorage.getItem('revovi-lang') || lang; } catch (e) { /* no storage */ }
  if (lang !== 'fi') waits++;
  // language.js takes Module.revoviWant: a code from the list.
  var script = null;
  function speak() {
    if (Module && Module.revoviSpeak) return Module.revoviSpeak();
    if (script) return;
    script = document.createElement('script');
    script.src = 'language.js';
    script.onerror = function () {
      statusText.textContent = SAY.speechless;
      document.head.removeChild(script);
      script = null;
      if (waits) go();
    };
    document.head.appendChild(script);
  }
  if (lang !== 'fi') speak();
  // The list of languages, each named in its own words (index.html).
  var switcher = document.getElementById('lang');
  switcher.value = lang;
  // Chosen with the mouse or a tap, the keys go back to the game; from the
  // keyboard the focus stays on the list.
  var pointed = false;
  switcher.addEventListener('pointerdown', function () { pointed = true; });
  switcher.addEventListener('change', function () {
    Module.revoviWant = switcher.value;
    speak();
    if (pointed) switcher.blur();
    pointed = false;
  });
  // Nothing is at stake on the title, the menu and the help pages before
  // any money goes in, nor after the end: there a new language restarts the
  // machine at once (language.js); in play it waits for the next start.
  var staked = false;
  var restarting = false;
  function atRest() {
    var st = Module.revoviStatus;
    if (!st || !Module.callMain) return false;
    if (st.exitCode !== null) return ended && st.exitCode === 0 && again && !again.hidden;
    return !staked && st.waiting && ['pok3.dat', 'menu.dat', 'ohje.dat', 'ohje2.dat'].indexOf(st.picture) >= 0;
  }
  function restartNow() {
    if (Module.revoviStatus.exitCode !== null) return playAgain();
    restarting = true;
    Module.revoviLeave();  // the machine leaves its key wait; onRevoviEnd starts it again
  }

  // After a click of the mouse or a tap the keys go to the game, not to the
  // button; from the keyboard (no pointer: detail 0) the focus stays where
  // the player is.
  function giveBack(e) {
    if (e.detail > 0) e.currentTarget.blur();
  }
  // The page's line wraps where the window is narrow; the screen takes the
  // room it leaves (style.css's --bar-h).
  var bar = document.getElementById('bar');
  if (self.ResizeObserver) {
    new ResizeObserver(function () {
      document.body.style.setProperty('--bar-h', bar.offsetHeight + 'px');
    }).observe(bar);
  }

  function showMute() {
    mute.textContent = muted ? SAY.soundOff : SAY.soundOn;
    mute.setAttribute('aria-pressed', muted ? 'true' : 'false');
  }
  showMute();
  function mutedNow(m) {
    muted = m;
    try { localStorage.setItem('revovi-muted', muted ? '1' : '0'); } catch (e) { /* no storage */ }
    showMute();
  }
  // The switch and F10 (the program's) both end up in mutedNow.
  mute.addEventListener('click', function (e) {
    if (Module.revoviSetMuted) {
      Module.revoviSetMuted(!muted);
    } else {  // still loading
      Module.revoviMuted = !muted;
      mutedNow(!muted);
    }
    giveBack(e);
  });

  // Text mode is the boss screen while the game runs, and the closing text
  // after the end: the panel hides in both (the body's class "text-mode").
  // On the boss screen the tab says nothing of the game and the sound
  // switch hides as well ("boss").
  var boss = false;
  function bossScreen(on) {
    if (on === boss) return;
    boss = on;
    document.title = on ? SAY.boss : title;
    document.body.classList.toggle('boss', on);
  }
  function textMode(on) {
    document.body.classList.toggle('text-mode', on);
    bossScreen(on);
  }

  // The machine's events (what its observer sees), for the buttons and the
  // coach: each listener gets (kind, arg, numbers).
  var listeners = [];
  // What waits until the machine's first picture is on the screen (the
  // buttons, the switches, the service worker): the page does no more than
  // it must before.
  var afterFirst = [];
  function firstPictureShown() {
    var fns = afterFirst;
    if (!fns) return;
    afterFirst = null;
    document.body.classList.remove('loading');
    fns.forEach(function (fn) { fn(); });
  }

  // After the end, the machine starts again from the title in the same page:
  // the coach's session and the record go on.
  var again = document.getElementById('again');
  again.textContent = SAY.again;
  function playAgain() {
    if (!Module.callMain || !ended) return;
    again.hidden = true;
    Module.canvas.focus();
    ended = false;
    staked = false;
    statusText.textContent = '';
    Module.callMain(Module.arguments);
  }
  again.addEventListener('click', playAgain);

  return {
    revoviSay: SAY,
    revoviTimes: times,
    revoviGo: go,
    revoviWant: lang,
    revoviFiles: files,
    revoviLanguageFirst: lang !== 'fi',
    noInitialRun: true,
    arguments: [],
    revoviAtRest: atRest,
    revoviRestart: restartNow,
    revoviListen: function (fn) { listeners.push(fn); },
    revoviGiveBack: giveBack,
    onRevoviEvent: function (kind, arg, numbers) {
      staked = true;  // every event follows money put in
      listeners.forEach(function (fn) { fn(kind, arg, numbers); });
    },
    canvas: document.getElementById('screen'),
    instantiateWasm: instantiate,
    revoviMuted: muted,
    onRevoviMuted: mutedNow,
    revoviAfterFirstPicture: function (fn) {
      if (afterFirst) afterFirst.push(fn);
      else fn();
    },
    onRevoviPresent: function (st) {
      textMode(st.textMode);
      // Once the frame is painted: a task after the next animation frame.
      if (afterFirst) requestAnimationFrame(function () { setTimeout(firstPictureShown, 0); });
      if (Module.revoviShowActs) Module.revoviShowActs();
    },
    print: function (text) { console.log(text); },
    printErr: function (text) {
      console.error(text);
      lastError = text;
    },
    onRuntimeInitialized: go,
    onRevoviEnd: function (code) {
      bossScreen(false);
      if (restarting) {  // left for a new language: straight back to the title
        restarting = false;
        ended = true;
        setTimeout(playAgain, 0);
        return;
      }
      if (Module.revoviShowActs) Module.revoviShowActs();
      if (code === 0) {
        stop(SAY.ended);
        again.hidden = false;
        again.focus();
      } else {
        stop(endMessage(code));
      }
    },
    onAbort: function (what) {
      bossScreen(false);
      if (ended) return;
      // The runtime's own words go to the console; the page says it in Finnish.
      console.error('revovi: ' + what);
      if (/revovi\.wasm|wasm binary|fetching of the wasm/.test(String(what))) notLoaded('revovi.wasm');
      else stop(SAY.crashed);
    }
  };
})();
