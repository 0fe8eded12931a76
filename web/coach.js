// The coach beside the machine: the "Valmentaja" switch (remembered), the
// coach's text under or beside the screen and the session record's download
// link. The machine (revovi.js) tells the page its events; the coach's engine
// runs in a worker of its own (revovi-coach.js), started the first time the
// switch is turned on and given every event since the page loaded, so the
// machine plays on untouched whenever the switch is turned.
'use strict';

(function () {
  var say = Module.revoviSay;
  var box = document.getElementById('coach');
  var button = document.getElementById('coach-switch');
  var link = document.getElementById('record-link');
  var on = false;
  try { on = localStorage.getItem('revovi-coach') === '1'; } catch (e) { /* no storage */ }
  var records = [];
  var url = null;
  var worker = null;
  var ready = false;
  var events = [];  // until the worker has them all
  var timing = Module.revoviCoachTiming = { switchedAt: null, firstPanelAt: null };
  // The lesson ("Opetus", remembered; its switch shows with the coach, and
  // it works while the coach is on): a 'j' on a costly selection is held
  // back outside the machine, by the worker's coach (its LetKeyThrough); the
  // machine waits for each answer, in order, and reads only the keys let
  // through.
  var lessonButton = document.getElementById('lesson-switch');
  var lesson = false;
  try { lesson = localStorage.getItem('revovi-lesson') === '1'; } catch (e) { /* no storage */ }
  var answers = [];
  Module.revoviKeyFilter = function (key, answer) {
    if (!lesson || !on || !worker || key !== 106) return answer(true);
    answers.push(answer);
    worker.postMessage({ lessonKey: key });
  };
  function letAllThrough() {
    answers.splice(0).forEach(function (answer) { answer(true); });
  }

  // "2026-12-24T07:22:59Z", as the record's lines have it.
  function now() { return new Date().toISOString().replace(/\.\d+Z$/, 'Z'); }

  Module.revoviListen(function (kind, arg, numbers) {
    var e = [kind, arg, numbers, now()];
    if (events) events.push(e);
    if (worker) worker.postMessage({ events: [e] });
  });

  // One line each, the style's digit first: 0 plain, 1 heading, 2 the best,
  // 3 the player's own, 4 a selection close to the best, 5 a costly one. Each heading begins a section (data-section: its
  // heading's first word), which the layout keeps in view by the phase.
  function showPanel(text) {
    var lines = text.split('\n');
    if (lines.length && lines[lines.length - 1] === '') lines.pop();
    box.textContent = '';
    var section = null;
    lines.forEach(function (line) {
      var body = line.slice(1);
      if (line.charAt(0) === '1') {
        section = document.createElement('div');
        section.className = 'section';
        var word = body.split(/[ ,]/)[0];
        section.dataset.section = headings[word] || word;
        box.appendChild(section);
      }
      var el = document.createElement('div');
      el.className = body.trim() === '' ? 'gap' : 's' + line.charAt(0);
      el.textContent = body;
      (section || box).appendChild(el);
    });
    // A section's closing gaps are the panel's spacing, not lines. In the
    // advice, the next holds (plain lines) end at its verdict (in colour) or
    // at a gap: the verdict stays in sight, with the lesson's word under it,
    // and it is what a screen reader hears of the coach, when it changes; the
    // reasons below show where there is room.
    box.querySelectorAll('.section').forEach(function (el) {
      while (el.lastChild && el.lastChild.className === 'gap') el.removeChild(el.lastChild);
    });
    var advice = box.querySelector('[data-section="VALMENTAJA"]');
    var verdict = null;
    var end = null;
    var plain = false;
    [].forEach.call(advice ? advice.children : [], function (el) {
      if (end) return;
      if (el.className === 's0') {
        plain = true;
        el.classList.add('next');
      } else if (plain) {
        end = el;
      }
    });
    if (end && end.className !== 'gap') {
      // The lines in colour right after it (the lesson's word) go with it.
      verdict = document.createElement('div');
      verdict.className = 'verdict';
      advice.insertBefore(verdict, end);
      do {
        var next = end.nextSibling;
        verdict.appendChild(end);
        end = next;
      } while (end && /^s[1-5]$/.test(end.className));
      end = verdict;
    }
    if (end && end.nextSibling) {
      var why = document.createElement('div');
      why.className = 'why';
      while (end.nextSibling) why.appendChild(end.nextSibling);
      advice.appendChild(why);
    }
    var said = verdict ? [].map.call(verdict.children, function (el) { return el.textContent; }).join(' ') : '';
    if (said !== lastVerdict) {
      lastVerdict = said;
      if (said && Module.revoviAnnounce) Module.revoviAnnounce(said, true);
    }
    Module.revoviFitCoach();
  }

  // The section the phase is about stays in view: the hold's advice in the
  // hold phase and after the draw, the double-up's at the double-up, the
  // session between hands. The others show as long as there is room.
  // (Sections are named by their Finnish headings; language.js adds the
  // others' headings.)
  var headings = Module.revoviHeadings = {};
  var lastVerdict = '';
  var CURRENT = { hold: 'VALMENTAJA', drawn: 'VALMENTAJA', offer: 'TUPLAUS', call: 'TUPLAUS' };
  Module.revoviFitCoach = function () {
    if (box.hidden) return;
    var sections = [].slice.call(box.querySelectorAll('.section'));
    var names = sections.map(function (el) { return el.dataset.section; });
    var screen = Module.revoviScreen ? Module.revoviScreen() : '';
    var current = CURRENT[screen] || (names.indexOf('ISTUNTO') >= 0 ? 'ISTUNTO' : 'VALMENTAJA');
    if (names.indexOf(current) < 0) current = names[0];
    sections.forEach(function (el) { el.hidden = el.dataset.section !== current; });
    box.querySelectorAll('.next').forEach(function (el) { el.hidden = false; });
    box.querySelectorAll('.why').forEach(function (el) {
      el.hidden = false;
      if (box.scrollHeight > box.clientHeight) el.hidden = true;
    });
    // The next holds give way, the last first, to the verdict and the
    // lesson's word under it.
    [].slice.call(box.querySelectorAll('.next')).reverse().forEach(function (el) {
      if (box.scrollHeight > box.clientHeight) el.hidden = true;
    });
    sections.forEach(function (el) {
      if (!el.hidden) return;
      el.hidden = false;
      if (box.scrollHeight > box.clientHeight) el.hidden = true;
    });
    box.scrollTop = 0;
  };
  window.addEventListener('resize', function () { Module.revoviFitCoach(); });

  // The statistics (stats.js, loaded when first needed): the hands played
  // with the coach shown kept in the browser, shown by "Tilastot".
  var stats;
  function withStats(f) {
    stats = stats || new Promise(function (ok) {
      var s = document.createElement('script');
      s.src = 'stats.js';
      s.onload = function () { ok(Module.revoviStats(function () { if (!worker) start(); return worker; })); };
      document.head.appendChild(s);
    });
    stats.then(f);
  }
  // The practice table (drill.js, loaded when first opened), on the kept
  // hands' rules: shown with the coach.
  var drill;
  function withDrill(f) {
    drill = drill || new Promise(function (ok) {
      withStats(function (st) {
        var s = document.createElement('script');
        s.src = 'drill.js';
        s.onload = function () {
          ok(Module.revoviDrill(function () { if (!worker) start(); return worker; }, st.lines));
        };
        document.head.appendChild(s);
      });
    });
    drill.then(f);
  }
  var drillButton = document.getElementById('drill-button');
  drillButton.onclick = function () {
    withDrill(function (d) { d.open(drillButton); });
  };
  var statsButton = document.getElementById('stats-button');
  try { statsButton.hidden = !localStorage.getItem('revovi-history'); } catch (e) { /* no storage */ }
  statsButton.onclick = function () {
    withStats(function (s) { s.open(statsButton); });
  };

  function record(line) {
    if (on) withStats(function (s) { s.keep(line); });
    records.push(line);
    if (url) URL.revokeObjectURL(url);
    url = URL.createObjectURL(new Blob([records.join('\n') + '\n'], { type: 'application/x-ndjson' }));
    link.href = url;
    link.hidden = false;
    link.textContent = say.record + ' (' + records.length + ')';
  }
  link.download = 'revovi-' + new Date().toISOString().slice(0, 16).replace(/[-:T]/g, '') + '.jsonl';

  // The page's language for the coach: {language, texts} (language.js).
  var speech = null;
  Module.revoviCoachSpeaks = function (m) {
    speech = m;
    if (worker) worker.postMessage(m);
  };

  function start() {
    var w = worker = new Worker('revovi-coach.js');
    if (speech) worker.postMessage(speech);
    worker.postMessage({ lesson: lesson });
    worker.onmessage = function (e) {
      var m = e.data;
      if (m.ready) {
        ready = true;
        events = null;
      }
      if (m.panel !== undefined) {
        var st = Module.revoviStatus;
        if (st) {
          st.panels = (st.panels || 0) + 1;
          st.rankingMs = m.rankingMs;
        }
        if (on && timing.firstPanelAt === null) timing.firstPanelAt = performance.now();
        if (on) showPanel(m.panel);
      }
      if (m.record !== undefined) record(m.record);
      if (m.letKey !== undefined && answers.length) answers.shift()(m.letKey);
      if (m.failed) lost(w);
    };
    // Without a network the worker's program may be missing (it is not kept
    // for play offline): the switch goes back off and can be tried again.
    worker.onerror = function (e) {
      e.preventDefault();
      lost(w);
    };
    worker.postMessage({ events: events });
    statsButton.hidden = false;
    withStats(function (s) { s.attach(w); });
  }
  // A worker that failed before it was ready (its load, or its program's)
  // is dropped: the waiting keys go through, the switch goes back off.
  function lost(w) {
    if (ready || worker !== w) return;
    letAllThrough();
    worker.terminate();
    worker = null;
    set(false, false);
    box.hidden = false;
    box.textContent = say.coachMissing;
  }

  function set(value, remember) {
    on = value;
    if (remember) try { localStorage.setItem('revovi-coach', on ? '1' : '0'); } catch (e) { /* no storage */ }
    button.textContent = on ? say.coachOn : say.coachOff;
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
    document.body.classList.toggle('coached', on);
    box.hidden = !on;
    if (on) {
      timing.switchedAt = performance.now();
      timing.firstPanelAt = null;
      if (!worker) start();
    } else {
      box.textContent = '';
    }
    lessonButton.hidden = !on;
    drillButton.hidden = !on;
    if (worker) worker.postMessage({ coach: on });
  }
  button.addEventListener('click', function (e) {
    set(!on, true);
    Module.revoviGiveBack(e);
  });
  set(on, false);

  function setLesson(value, remember) {
    lesson = value;
    if (remember) try { localStorage.setItem('revovi-lesson', lesson ? '1' : '0'); } catch (e) { /* no storage */ }
    lessonButton.textContent = lesson ? say.lessonOn : say.lessonOff;
    lessonButton.setAttribute('aria-pressed', lesson ? 'true' : 'false');
    if (worker) worker.postMessage({ lesson: lesson });
  }
  lessonButton.addEventListener('click', function (e) {
    setLesson(!lesson, true);
    Module.revoviGiveBack(e);
  });
  setLesson(lesson, false);
})();
