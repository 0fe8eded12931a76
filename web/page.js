// The page around the program: loading and end messages, the mute switch and
// the page's side of the boss key. Everything else (screen, keys, sound) is
// the program's own, in revovi.js. The page speaks Finnish, as the game does.
'use strict';

var Module = (function () {
  var statusText = document.getElementById('status');
  var mute = document.getElementById('mute');
  var title = document.title;
  var lastError = '';
  var muted = false;
  try { muted = localStorage.getItem('revovi-muted') === '1'; } catch (e) { /* no storage */ }

  function showMute() {
    mute.textContent = muted ? 'Ääni: pois' : 'Ääni: päällä';
    mute.setAttribute('aria-pressed', muted ? 'true' : 'false');
  }
  showMute();
  function mutedNow(m) {
    muted = m;
    try { localStorage.setItem('revovi-muted', muted ? '1' : '0'); } catch (e) { /* no storage */ }
    showMute();
  }
  // The switch and F10 (the program's) both end up in mutedNow.
  mute.addEventListener('click', function () {
    if (Module.revoviSetMuted) {
      Module.revoviSetMuted(!muted);
    } else {  // still loading
      Module.revoviMuted = !muted;
      mutedNow(!muted);
    }
    mute.blur();  // keys go to the game, not to the button
  });

  // Text mode is the boss screen while the game runs, and the closing text
  // after the end: the panel hides in both (the body's class "text-mode").
  // On the boss screen the tab says nothing of the game and the sound
  // switch hides as well ("boss").
  var boss = false;
  function bossScreen(on) {
    if (on === boss) return;
    boss = on;
    document.title = on ? 'Komentokehote' : title;
    document.body.classList.toggle('boss', on);
  }
  function textMode(on) {
    document.body.classList.toggle('text-mode', on);
    bossScreen(on);
  }

  return {
    canvas: document.getElementById('screen'),
    revoviMuted: muted,
    onRevoviMuted: mutedNow,
    onRevoviPresent: function (st) { textMode(st.textMode); },
    print: function (text) { console.log(text); },
    printErr: function (text) {
      console.error(text);
      lastError = text;
    },
    // The loader's own progress ("Downloading data... (3/7)"), in Finnish.
    setStatus: function (text) {
      var m = /\((\d+)\/(\d+)\)/.exec(text || '');
      statusText.textContent = !text ? ''
        : m && Number(m[2]) > 0 ? 'Ladataan… ' + Math.floor(100 * Number(m[1]) / Number(m[2])) + ' %'
        : 'Ladataan…';
    },
    onRuntimeInitialized: function () { statusText.textContent = ''; },
    onRevoviEnd: function (code) {
      bossScreen(false);
      statusText.textContent = code === 0
        ? 'Peli on päättynyt. Lataa sivu uudelleen, niin voit pelata taas.'
        : (lastError || 'Ohjelma pysähtyi virheeseen ' + code + '.');
    },
    onAbort: function (what) {
      bossScreen(false);
      statusText.textContent = 'Ohjelma kaatui: ' + what;
    }
  };
})();
