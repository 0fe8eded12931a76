// The machine's buttons beside the screen, and taps on the screen itself.
// Both only send the game's own keys, exactly as if they had been typed.
'use strict';

(function () {
  var panel = document.getElementById('panel');
  var canvas = document.getElementById('screen');
  var regions = self.REVOVI_TAP_REGIONS || {};

  // The panel's rows of [key code, key as printed on the button, what it
  // does]. Where a key means two things at two moments, the button says both.
  // Esc stands apart from the boss key, at the end of the row of the menu's
  // own "Lopeta".
  var ROWS = [
    ['holds', [[49, '1', 'Pidä'], [50, '2', 'Pidä'], [51, '3', 'Pidä'], [52, '4', 'Pidä'], [53, '5', 'Pidä']]],
    ['play', [[112, 'p', 'Panos<br>Pieni'], [106, 'j', 'Jako<br>Vaihto'], [115, 's', 'Suuri'],
              [116, 't', 'Tuplaus'], [118, 'v', 'Voiton&shy;maksu']]],
    ['letters', [[97, 'a', 'Pelaa<br>1 mk'], [98, 'b', 'Ohjeet<br>5 mk'], [99, 'c', '10 mk'], [100, 'd', '20 mk'],
                 [101, 'e', '50 mk<br>Ei']]],
    ['letters', [[102, 'f', '100 mk'], [107, 'k', 'Kyllä'], [113, 'q', 'Lopeta'], [27, 'Esc', 'Lopetus']]],
    ['machine', [[8, '⌫', 'Valikko'], [45, '-', 'Pomo']]]
  ];
  var ESC = 27;

  // Which keys act where: by the picture shown and, at the table, by the
  // phase of the hand the machine's events tell. null: every key (the title
  // and the help pages go on at any key).
  var ACTS = {
    'menu.dat': [97, 98, 113],
    'raha.dat': [97, 98, 99, 100, 101, 102],
    table: [112, 106, 8, 45, ESC],
    hold: [49, 50, 51, 52, 53, 106, ESC],
    drawn: [],
    offer: [116, 118],
    call: [115, 112],
    again: [107, 101],
    boss: [45]
  };
  var phase = 'table';
  var money = 0;  // credits and winnings, as the last event had them
  // The events' kinds and the state's fields by name (page_seam.js, from
  // the machine's own list). After a hand's end: 'again' or 'table'.
  var seam = self.REVOVI_PAGE_SEAM;
  var PHASE_AFTER = {};
  PHASE_AFTER[seam.events.MoneyInserted] = 'table';
  PHASE_AFTER[seam.events.HoldPhaseStarts] = 'hold';
  PHASE_AFTER[seam.events.HoldToggled] = 'hold';
  PHASE_AFTER[seam.events.CardsDrawn] = 'drawn';
  PHASE_AFTER[seam.events.HandEvaluated] = 'drawn';
  PHASE_AFTER[seam.events.DoubleUpOffered] = 'offer';
  PHASE_AFTER[seam.events.DoubleUpCalled] = 'drawn';
  Module.revoviListen(function (kind, arg, numbers) {
    money = numbers[seam.at.Credits] + numbers[seam.at.Winnings];
    phase = PHASE_AFTER[kind] || (money === 0 ? 'again' : 'table');
    showActs();
    // The hold buttons say which cards are held, from the deal to the draw.
    panel.querySelectorAll('.holds button').forEach(function (el, i) {
      el.setAttribute('aria-pressed', phase === 'hold' && numbers[seam.at.Held + i] ? 'true' : 'false');
    });
  });
  // The choice at a double-up offer, as the keys go in.
  Module.onRevoviKey = function (code) {
    if (phase !== 'offer' || (code !== 116 && code !== 118)) return;
    phase = code === 116 ? 'call' : 'drawn';
    showActs();
  };
  // The screen the machine is on: 'hold', 'menu.dat', ... (for the coach's
  // layout and the tests).
  Module.revoviScreen = function () {
    var st = Module.revoviStatus;
    if (!st || st.exitCode !== null) return 'end';
    if (st.textMode) return 'boss';
    if (st.picture !== 'revovi2.dat') return st.picture || 'start';
    return phase;
  };
  var shown = null;
  function showActs() {
    var screen = Module.revoviScreen();
    if (screen === shown) return;
    shown = screen;
    if (screen !== 'end' && (Module.revoviStatus || {}).picture !== 'revovi2.dat') phase = 'table';
    var acts = ACTS[screen] || null;
    panel.querySelectorAll('button').forEach(function (el) {
      var idle = !!acts && acts.indexOf(Number(el.dataset.key)) < 0;
      el.classList.toggle('idle', idle);
      // Still a key for the game (it ignores it), so still focusable.
      el.setAttribute('aria-disabled', idle ? 'true' : 'false');
    });
    unsure();
    if (Module.revoviScreenShown) Module.revoviScreenShown(screen);
    if (Module.revoviFitCoach) Module.revoviFitCoach();
  }
  Module.revoviShowActs = showActs;

  // Esc with money on the table (or a hand in play) asks first: a second
  // tap quits. Its own word waits in data-word, where a switch of language
  // (language.js) rewords it too.
  var sure = null;
  function unsure() {
    if (!sure) return;
    clearTimeout(sure.timer);
    sure.el.lastChild.innerHTML = sure.el.dataset.word;
    sure.el.classList.remove('ask');
    sure = null;
  }
  function asks(el) {
    if (Number(el.dataset.key) !== ESC || (money === 0 && phase !== 'hold') || sure) return false;
    var say = Module.revoviSay;
    sure = { el: el, timer: setTimeout(unsure, 4000) };
    el.classList.add('ask');
    el.dataset.word = el.lastChild.innerHTML;
    el.lastChild.innerHTML = say.quitSure + '<br>' + say.quitWhy;
    return true;
  }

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
  // They are made once the machine's first picture is shown (their room is
  // kept by the style sheet, so nothing moves).
  var cards = (regions['revovi2.dat'] || {regions: []}).regions;
  Module.revoviAfterFirstPicture(function () {
    ROWS.forEach(makeRow);
    shown = null;
    showActs();
  });
  function makeRow(r) {
    var row = document.createElement('div');
    row.className = 'row ' + r[0];
    panel.appendChild(row);
    r[1].forEach(function (b) {
      var el = document.createElement('button');
      el.type = 'button';
      el.dataset.key = String(b[0]);
      if (r[0] === 'holds') el.setAttribute('aria-pressed', 'false');
      el.innerHTML = '<span class="cap">' + b[1] + '</span><span class="what">' + b[2] + '</span>';
      var card = r[0] === 'holds' && cards[b[0] - 49];
      if (card) {
        el.style.setProperty('--mid', String((card.x + card.w / 2) / 320));
        el.style.setProperty('--slot', String((card.w + 4) / 320));
      }
      row.appendChild(el);
    });
  }

  function release(e) {
    var el = e.target.closest && e.target.closest('button');
    if (el) el.classList.remove('down');
  }
  function press(el) {
    if (asks(el)) return;
    unsure();
    send(Number(el.dataset.key));
  }
  // A finger or the mouse presses at once, on the way down; the click that
  // follows it is the same press. A click without one (the keyboard's Enter
  // or Space, a screen reader's) presses then.
  var pressed = null;
  panel.addEventListener('pointerdown', function (e) {
    var el = e.target.closest('button');
    e.preventDefault();  // no focus, no text selection, no emulated mouse
    if (!el || !el.dataset.key || e.button !== 0) return;
    el.classList.add('down');
    buzz();
    pressed = el;
    press(el);
  });
  panel.addEventListener('click', function (e) {
    var el = e.target.closest('button');
    var same = pressed === el && e.detail > 0;
    pressed = null;
    if (!el || !el.dataset.key || same) return;
    press(el);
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
