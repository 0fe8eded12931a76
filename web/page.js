// The page around the program: loading and end messages and the mute switch.
// Everything else (screen, keys, sound) is the program's own, in revovi.js.
'use strict';

var Module = (function () {
  var statusText = document.getElementById('status');
  var mute = document.getElementById('mute');
  var lastError = '';
  var muted = false;
  try { muted = localStorage.getItem('revovi-muted') === '1'; } catch (e) { /* no storage */ }

  function showMute() {
    mute.textContent = muted ? 'Sound: off' : 'Sound: on';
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

  return {
    canvas: document.getElementById('screen'),
    revoviMuted: muted,
    onRevoviMuted: mutedNow,
    print: function (text) { console.log(text); },
    printErr: function (text) {
      console.error(text);
      lastError = text;
    },
    setStatus: function (text) { statusText.textContent = text; },
    onRuntimeInitialized: function () { statusText.textContent = ''; },
    onRevoviEnd: function (code) {
      statusText.textContent = code === 0
        ? 'The program has ended. Reload the page to play again.'
        : (lastError || 'The program stopped with error ' + code + '.');
    },
    onAbort: function (what) {
      statusText.textContent = 'The program failed: ' + what;
    }
  };
})();
