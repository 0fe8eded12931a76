// The practice table ("Harjoitus"), loaded by coach.js when first opened:
// the drill of the coach's worker (page_drill.cpp) on the machine's own table
// picture, cards and font, its deals made from the hands kept for the
// statistics (none: a beginner's mistakes), answered with the machine's keys
// 1..5 and j (p the next bet) or the view's buttons, its progress kept in the
// browser beside the statistics. The game's machine is not touched: the
// view is a dialog, and the machine takes no key typed in it.
'use strict';

Module.revoviDrill = function (worker, keptLines) {
  var t = Module.revoviViews.t, el = Module.revoviViews.el, storage = Module.revoviViews.storage;
  var SAY;
  function speak() {
    SAY = {
      title: t('page.drill', 'Harjoitus'),
      table: t('page.drill.table', 'Harjoituspöytä'),
      hold: t('page.drill.hold', 'Pidä {}'),
      answer: t('page.drill.answer', 'Vastaa / seuraava'),
      bet: t('page.drill.bet', 'Panos'),
      close: t('page.drill.close', 'Sulje'),
      working: t('page.drill.working', 'Haetaan jakoa…'),
      failed: t('page.drill.failed', 'Harjoituksen ohjelmaa ei saatu ladattua. Kokeile uudelleen, kun verkko toimii.'),
      retry: t('page.drill.retry', 'Yritä uudelleen')
    };
  }
  var KEY = 'revovi-drill';
  var view = null;
  var w = null;
  var heard = null;  // the worker listened to
  var timing = Module.revoviDrillTiming = { dealsMs: [] };

  function kept() {
    try { return storage().getItem(KEY) || ''; } catch (e) { return ''; }
  }
  // The screen's texts of the page's language, as the machine's program
  // takes them: the Finnish form and the translation, one byte a character.
  function screenTexts() {
    var pairs = (window.REVOVI_SCREEN_TEXTS || {})[document.documentElement.lang] || [];
    var text = pairs.join('\u0000');
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i) & 0xFF;
    return bytes;
  }

  function build() {
    view = Module.revoviViews.dialog('drill', SAY.title, '#drill{position:fixed;inset:0;z-index:11;overflow:auto;background:#000;color:#aaa;' +
      'padding:8px;box-sizing:border-box;font:14px sans-serif}#drill h2{margin:0 0 6px;color:#fff;font-size:18px}' +
      '#drill canvas{display:block;width:min(100%,max(240px,calc((100dvh - 330px) * 4 / 3)),960px);aspect-ratio:4/3;' +
      'image-rendering:pixelated;margin:0 auto}#drill .lines{font:12px/1.3 monospace;white-space:pre-wrap;' +
      'background:#101418;padding:4px 8px;margin:6px auto;max-width:40em;min-height:6em}' +
      '#drill .s1{color:#ff5}#drill .s2{color:#5f5}#drill .s3{color:#5ff}#drill .s4{color:#fa0}#drill .s5{color:#f55}' +
      '#drill .said{position:absolute;width:1px;height:1px;overflow:hidden;clip-path:inset(50%);margin:0}' +
      '#drill .keys{display:flex;flex-wrap:wrap;gap:4px;justify-content:center}' +
      '#drill button{min-height:44px;min-width:44px;background:#111;color:#ddd;border:1px solid #555;' +
      'border-radius:3px;padding:3px 8px;font:inherit;cursor:pointer}#drill button:focus-visible{outline:2px solid #ff5}');
    view.tabIndex = -1;  // a click in it keeps the keys in it
    view.canvas = el('canvas', undefined, view);
    view.canvas.id = 'drill-screen';
    view.canvas.width = 320;
    view.canvas.height = 200;
    view.canvas.tabIndex = 0;
    view.canvas.setAttribute('role', 'img');
    view.canvas.setAttribute('aria-label', SAY.table);
    // The cards, for a screen reader: said as the machine's are.
    view.said = el('p', '', view);
    view.said.className = 'said';
    view.said.setAttribute('aria-live', 'polite');
    view.lines = el('div', SAY.working, view);
    view.lines.className = 'lines';
    view.lines.setAttribute('aria-live', 'polite');
    var keys = el('div', undefined, view);
    keys.className = 'keys';
    function button(name, text, key, label) {
      var b = el('button', text, keys);
      b.type = 'button';
      b.className = name;
      if (label) b.setAttribute('aria-label', label);
      // After a click or a tap the keys stay the view's: on its table.
      b.addEventListener('click', function (e) {
        if (e.detail > 0) view.canvas.focus();
        press(key);
      });
      return b;
    }
    for (var p = 1; p <= 5; p++) button('hold', String(p), 48 + p, SAY.hold.replace('{}', String(p)));
    button('answer', 'j: ' + SAY.answer, 106);
    button('bet', 'p: ' + SAY.bet, 112);
    view.retry = button('retry', SAY.retry, 0);
    view.retry.hidden = true;
    button('close', SAY.close, 27);
    // The machine's keys typed in the view are the drill's.
    view.addEventListener('keydown', function (e) {
      if (e.ctrlKey || e.altKey || e.metaKey) return;
      var k = e.key === 'Escape' ? 27 : e.key && e.key.length === 1 ? e.key.charCodeAt(0) : 0;
      if (k === 27 || (k >= 49 && k <= 53) || k === 106 || k === 112) {
        e.preventDefault();
        press(k);
      }
    });
  }

  function press(key) {
    if (key === 27) return close();
    if (key === 0) return start();
    if (!w || view.retry.hidden === false) return;
    w.postMessage({ drill: { key: key } });
  }
  // The buttons of the table, or the one to try again.
  function failing(failed) {
    view.querySelectorAll('.keys button').forEach(function (b) {
      if (!b.classList.contains('close')) b.hidden = b.classList.contains('retry') ? !failed : failed;
    });
  }
  // The worker failed (its script or its program not loaded, or stopped):
  // no answer comes, so the wait ends, said, with a way to try again.
  function failed(from) {
    if (from !== w || !view) return;
    failing(true);
    view.lines.textContent = SAY.failed;
    if (!view.hidden) view.retry.focus();
  }
  function close() {
    view.hidden = true;
    if (view.from) view.from.focus();
  }

  function show(d) {
    if (!view) return;
    if (d.screen) {
      var ctx = view.canvas.getContext('2d', { alpha: false });
      ctx.putImageData(new ImageData(d.screen, d.width, d.height), 0, 0);
      Module.revoviDrillFrames = (Module.revoviDrillFrames || 0) + 1;
    }
    if (d.panel !== undefined) {
      view.lines.textContent = '';
      d.panel.split('\n').forEach(function (line) {
        if (!line) return;
        var div = el('div', line.slice(1) || ' ', view.lines);
        div.className = 's' + line.charAt(0);
      });
    }
    if (d.cards && Module.revoviSayCards) {
      var cards = Module.revoviSayCards(d.cards, d.held);
      view.said.textContent = cards;
      view.canvas.setAttribute('aria-label', SAY.table + ': ' + cards);
    }
    if (d.dealMs !== undefined) timing.dealsMs.push(d.dealMs);
    if (d.progress !== undefined) {
      try { storage().setItem(KEY, d.progress); } catch (e) { /* no storage: kept for the visit */ }
    }
  }

  return {
    // `from`: the control that opened it, where the focus goes back.
    open: function (from) {
      view = Module.revoviViews.show(view, function () {
        speak();
        build();
        return view;
      }, from);
      view.canvas.focus();
      start();
    }
  };

  function start() {
    // A worker that failed before it was ready is gone: this gives a new one.
    w = worker();
    if (w !== heard) {
      var fresh = heard = w;
      w.addEventListener('message', function (e) {
        if (e.data.drill) show(e.data.drill);
        if (e.data.failed) failed(fresh);
      });
      w.addEventListener('error', function () { failed(fresh); });
    }
    if (!view.retry.hidden) {
      failing(false);
      view.lines.textContent = SAY.working;
      view.canvas.focus();
    }
    var seed = /[?&]seed=(\d{1,10})(?:&|$)/.exec(location.search);
    w.postMessage({ drill: { start: { lines: keptLines(), progress: kept(), bet: 1, screen: screenTexts(),
                                      seed: seed ? Number(seed[1]) : Date.now() % 4294967296 } } });
  }
};
