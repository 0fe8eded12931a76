// The page around the program: loading and end messages and the mute switch.
// Everything else (screen, keys, sound) is the program's own, in revovi.js.
'use strict';

var Module = (function () {
  var statusText = document.getElementById('status');
  var mute = document.getElementById('mute');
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
    if (code === 103 && file) return 'Kuvatiedostoa ' + file + ' ei löydy (virhe 103).';
    if (code === 100 && file) return 'Kuvatiedosto ' + file + ' on rikki (virhe 100). Lataa sivu uudelleen.';
    if (code === 203) return 'Muisti loppui (virhe 203).';
    return 'Ohjelma pysähtyi virheeseen ' + code + '.';
  }
  function notLoaded(file) {
    stop('Tiedostoa ' + (file || 'sivun osa') + ' ei saatu ladattua palvelimelta. Lataa sivu uudelleen.');
  }

  // Opened as a file, the browser gives the page none of its files.
  if (location.protocol === 'file:') {
    stop('Sivu on avattu tiedostona. Peli toimii vain palvelimelta: esimerkiksi "make serve-web" ' +
         'ja osoite http://127.0.0.1:8000/');
  }
  // A script that does not load (seen only while capturing), and the
  // runtime's own failures to fetch the data or the program.
  window.addEventListener('error', function (e) {
    if (ended) return;
    var el = e.target;
    if (el && el !== window && el.src) notLoaded(fileIn(el.src) || el.src);
    else if (/revovi\.(?:data|wasm)/.test(String(e.message))) notLoaded(fileIn(e.message));
  }, true);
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
    setStatus: function (text) { if (!ended) statusText.textContent = text; },
    onRuntimeInitialized: function () { if (!ended) statusText.textContent = ''; },
    onRevoviEnd: function (code) {
      if (code === 0) {
        ended = true;
        statusText.textContent = 'The program has ended. Reload the page to play again.';
      } else {
        stop(endMessage(code));
      }
    },
    onAbort: function (what) {
      if (ended) return;
      if (/revovi\.wasm|wasm binary/.test(String(what))) notLoaded('revovi.wasm');
      else stop('Ohjelma pysähtyi: ' + what);
    }
  };
})();
