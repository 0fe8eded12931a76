// The machine's buttons beside the screen, and taps on the screen itself.
// Both only send the game's own keys, exactly as if they had been typed.
'use strict';

(function () {
  var panel = document.getElementById('panel');
  var canvas = document.getElementById('screen');
  var regions = self.REVOVI_TAP_REGIONS || {};

  // The panel's rows of [key code, key as printed on the button, what it
  // does]. Where a key means two things at two moments, the button says both.
  var ROWS = [
    ['holds', [[49, '1', 'Pidä'], [50, '2', 'Pidä'], [51, '3', 'Pidä'], [52, '4', 'Pidä'], [53, '5', 'Pidä']]],
    ['play', [[112, 'p', 'Panos<br>Pieni'], [106, 'j', 'Jako<br>Vaihto'], [115, 's', 'Suuri'],
              [116, 't', 'Tuplaus'], [118, 'v', 'Voiton&shy;maksu']]],
    ['letters', [[97, 'a', 'Pelaa<br>1 mk'], [98, 'b', 'Ohjeet<br>5 mk'], [99, 'c', '10 mk'], [100, 'd', '20 mk']]],
    ['letters', [[101, 'e', '50 mk<br>Ei'], [102, 'f', '100 mk'], [107, 'k', 'Kyllä'], [113, 'q', 'Lopeta']]],
    ['machine', [[8, '⌫', 'Valikko'], [45, '-', 'Pomo'], [27, 'Esc', 'Lopetus']]]
  ];

  // A key for the game once it runs; before that, as the keyboard, nothing.
  function send(code) {
    if (Module.revoviPressKey) Module.revoviPressKey(code);
  }

  // A short buzz where the device has one, silent when the sound is off.
  function buzz() {
    var st = Module.revoviStatus;
    var muted = st ? st.muted : Module.revoviMuted;
    if (!muted && navigator.vibrate) navigator.vibrate(12);
  }

  // The hold buttons stand under the cards they hold, at the cards' own x.
  var cards = (regions['revovi2.dat'] || {regions: []}).regions;
  ROWS.forEach(function (r) {
    var row = document.createElement('div');
    row.className = 'row ' + r[0];
    panel.appendChild(row);
    r[1].forEach(function (b) {
      var el = document.createElement('button');
      el.type = 'button';
      el.tabIndex = -1;  // keys from the keyboard stay the game's
      el.dataset.key = String(b[0]);
      el.innerHTML = '<span class="cap">' + b[1] + '</span><span class="what">' + b[2] + '</span>';
      var card = r[0] === 'holds' && cards[b[0] - 49];
      if (card) {
        el.style.setProperty('--at', String(card.x / 320));
        el.style.setProperty('--span', String(card.w / 320));
      }
      row.appendChild(el);
    });
  });

  function release(e) {
    var el = e.target.closest && e.target.closest('button');
    if (el) el.classList.remove('down');
  }
  panel.addEventListener('pointerdown', function (e) {
    var el = e.target.closest('button');
    e.preventDefault();  // no focus, no text selection, no emulated mouse
    if (!el || !el.dataset.key || e.button !== 0) return;
    el.classList.add('down');
    buzz();
    send(Number(el.dataset.key));
  });
  panel.addEventListener('pointerup', release);
  panel.addEventListener('pointercancel', release);
  panel.addEventListener('pointerout', release);

  // A tap on the screen: the choice drawn where the finger is, in the
  // picture's own pixels. The boss screen goes away on a tap, as on '-'.
  canvas.addEventListener('pointerdown', function (e) {
    e.preventDefault();
    var st = Module.revoviStatus;
    if (!st || e.button !== 0) return;
    if (st.textMode) {
      send(45);
      return;
    }
    var r = canvas.getBoundingClientRect();
    var x = (e.clientX - r.left) * 320 / r.width;
    var y = (e.clientY - r.top) * 200 / r.height;
    var here = regions[st.picture];
    if (!here) return;
    if (here.anyKey) {
      send(13);
      return;
    }
    for (var i = 0; i < here.regions.length; i++) {
      var g = here.regions[i];
      if (x >= g.x && x < g.x + g.w && y >= g.y && y < g.y + g.h) {
        send(g.key.charCodeAt(0));
        return;
      }
    }
  });

  // No menu or callout on a long press anywhere on the machine.
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // In text mode (the boss screen, and the closing text after the end) the
  // panel is out of sight: page.js sets the body's class "text-mode".
})();
