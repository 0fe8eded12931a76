// The page in a language besides Finnish, loaded only when one is chosen or
// remembered (page.js): the catalogues (catalogues.js, made from po/*.po at
// build time), the machine's pictures in that language (CODE/*.dat), and
// the page's, the coach's and the machine's texts. The page and the coach
// change at once; the machine too where nothing is at stake (the title, the
// menu and the help pages before money goes in, and after the end: it
// starts again from the title), else at its next start: a machine in the
// middle of a game is never restarted, and its play (keys, random numbers,
// tones, pauses) is the same in every language, only its texts and
// pictures differ.
'use strict';

(function () {
  // A text of the page for the catalogues (xgettext's keyword t): its place
  // and its Finnish form, as the page's scripts have it.
  function t(context, finnish) {
    return [context, finnish];
  }
  // page.js's SAY, by name.
  var SAY = {
    loading: t('page.loading', 'Ladataan…'),
    ended: t('page.ended', 'Peli on päättynyt.'),
    again: t('page.again', 'Pelaa uudelleen'),
    soundOn: t('page.sound-on', 'Ääni: päällä'),
    soundOff: t('page.sound-off', 'Ääni: pois'),
    coachOn: t('page.coach-on', 'Valmentaja: päällä'),
    coachOff: t('page.coach-off', 'Valmentaja: pois'),
    lessonOn: t('page.lesson-on', 'Opetus: päällä'),
    lessonOff: t('page.lesson-off', 'Opetus: pois'),
    coachMissing: t('page.coach-missing',
                    'Valmentajan ohjelmaa ei saatu ladattua. Kokeile uudelleen, kun verkko toimii.'),
    record: t('page.record', 'Pelikirjaus'),
    quitSure: t('page.quit-sure', 'Varmasti?'),
    quitWhy: t('page.quit-why', 'rahat menevät'),
    notLoaded: t('page.not-loaded', 'Tiedostoa {} ei saatu ladattua palvelimelta. Lataa sivu uudelleen.'),
    damaged: t('page.damaged', 'Tiedosto {} on rikki tai vajaa. Lataa sivu uudelleen.'),
    mixed: t('page.mixed', 'Tiedosto revovi.wasm on rikki tai eri versiota kuin sivu (päivitys voi olla kesken). Lataa sivu hetken päästä uudelleen.'),
    crashed: t('page.crashed', 'Ohjelma kaatui. Lataa sivu uudelleen.'),
    boss: t('page.boss', 'Komentokehote'),
    part: t('page.part', 'sivun osa'),
    file: t('page.file', 'Sivu on avattu tiedostona. Peli toimii vain palvelimelta: esimerkiksi "make serve-web" ja osoite http://127.0.0.1:8000/'),
    missing: t('page.missing', 'Kuvatiedostoa {} ei löydy (virhe 103).'),
    broken: t('page.broken', 'Kuvatiedosto {} on rikki (virhe 100). Lataa sivu uudelleen.'),
    memory: t('page.memory', 'Muisti loppui (virhe 203).'),
    stopped: t('page.stopped', 'Ohjelma pysähtyi virheeseen {}.'),
    speechless: t('page.speechless', 'Kielen tiedostoja ei saatu ladattua. Kokeile uudelleen, kun verkko toimii.')
  };
  // And this script's own, added to SAY.
  var OWN = {
    later: t('page.later', 'Koneen tekstit vaihtuvat, kun se alkaa alusta.')
  };
  // What panel.js's buttons say, by key code.
  var HOLD = t('page.button.hold', 'Pidä');
  var BUTTONS = {
    49: HOLD, 50: HOLD, 51: HOLD, 52: HOLD, 53: HOLD,
    112: t('page.button.p', 'Panos<br>Pieni'),
    106: t('page.button.j', 'Jako<br>Vaihto'),
    115: t('page.button.s', 'Suuri'),
    116: t('page.button.t', 'Tuplaus'),
    118: t('page.button.v', 'Voiton&shy;maksu'),
    97: t('page.button.a', 'Pelaa<br>1 mk'),
    98: t('page.button.b', 'Ohjeet<br>5 mk'),
    99: t('page.button.c', '10 mk'),
    100: t('page.button.d', '20 mk'),
    101: t('page.button.e', '50 mk<br>Ei'),
    102: t('page.button.f', '100 mk'),
    107: t('page.button.k', 'Kyllä'),
    113: t('page.button.q', 'Lopeta'),
    27: t('page.button.esc', 'Lopetus'),
    8: t('page.button.backspace', 'Valikko'),
    45: t('page.button.boss', 'Pomo')
  };
  // index.html's labels: [element, attribute, text].
  var LABELS = [
    ['coach', 'aria-label', t('page.coach-label', 'Valmentaja')],
    ['panel', 'aria-label', t('page.panel-label', 'Koneen napit')]
  ];
  // The coach's headings, which name the sections of its panel (coach.js).
  var HEADINGS = [t('coach.heading', 'VALMENTAJA'), t('coach.double', 'TUPLAUS'), t('coach.session', 'ISTUNTO')];
  var STATS = t('page.stats', 'Tilastot');
  var DRILL = t('page.drill', 'Harjoitus');
  // For the tests.
  Module.revoviPlaces = { say: SAY, own: OWN, buttons: BUTTONS, labels: LABELS };

  var say = Module.revoviSay;
  var status = document.getElementById('status');
  var switcher = document.getElementById('lang');
  var current = 'fi';
  var first = Module.revoviLanguageFirst;  // the machine's first start waits for this
  var pictures = {};  // by code: {name: bytes}, once fetched

  function tr(code, place) {
    var c = window.REVOVI_CATALOGUES && REVOVI_CATALOGUES[code];
    return (c && c[place[0] + '\u0004' + place[1]]) || place[1];
  }
  function codes() {
    return ['fi'].concat(Object.keys(window.REVOVI_CATALOGUES || {}));
  }

  // catalogues.js, then the language's pictures.
  var loaded = null;
  function load(src) {
    // What a file before it defined does not count for this one.
    window.REVOVI_CATALOGUES = window.REVOVI_PICTURES = window.REVOVI_SCREEN_TEXTS = undefined;
    return new Promise(function (resolve, reject) {
      var s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = reject;
      document.head.appendChild(s);
    });
  }
  // An empty or cut catalogues.js (a server half-way through an update)
  // defines less than this; it is said, and the next choice loads it again.
  function complete() {
    var c = window.REVOVI_CATALOGUES, p = window.REVOVI_PICTURES, s = window.REVOVI_SCREEN_TEXTS;
    if (!c || typeof c !== 'object' || !p || typeof p !== 'object' || !s || typeof s !== 'object' ||
        !Object.keys(c).length || !Object.keys(c).every(function (k) { return Array.isArray(p[k]); })) {
      throw new Error('catalogues.js defines too little');
    }
  }
  function fetchPictures(code) {
    if (code === 'fi' || pictures[code]) return Promise.resolve();
    var names = (window.REVOVI_PICTURES || {})[code] || [];
    return Promise.all(names.map(function (name) {
      return fetch(code + '/' + name).then(function (r) {
        if (!r.ok) throw new Error(name + ': ' + r.status);
        return r.arrayBuffer();
      });
    })).then(function (bytes) {
      var set = {};
      names.forEach(function (name, i) { set[name] = new Uint8Array(bytes[i]); });
      pictures[code] = set;
    });
  }
  // For the machine, as /data/CODE/NAME.
  function writePictures(code) {
    if (code === 'fi') return;
    Object.keys(pictures[code]).forEach(function (name) {
      Module.revoviFiles['/data/' + code + '/' + name] = pictures[code][name];
    });
  }

  // The status line's text, if it is one of the page's in the old words,
  // in the new.
  function retell(old) {
    var text = status.textContent;
    Object.keys(SAY).forEach(function (k) {
      var parts = old[k].split('{}').map(function (p) { return p.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'); });
      var m = new RegExp('^' + parts.join('(.*?)') + '(.*)$').exec(text);
      if (m && text) text = say[k].replace('{}', parts.length > 1 ? m[1] : '') + m[m.length - 1];
    });
    status.textContent = text;
  }

  function apply(code) {
    var old = {};
    Object.keys(SAY).forEach(function (k) {
      old[k] = say[k];
      say[k] = tr(code, SAY[k]);
    });
    Object.keys(OWN).forEach(function (k) { say[k] = tr(code, OWN[k]); });
    document.documentElement.lang = code;
    retell(old);
    var mute = document.getElementById('mute');
    mute.textContent = mute.getAttribute('aria-pressed') === 'true' ? say.soundOff : say.soundOn;
    var coach = document.getElementById('coach-switch');
    coach.textContent = coach.getAttribute('aria-pressed') === 'true' ? say.coachOn : say.coachOff;
    var lessonSwitch = document.getElementById('lesson-switch');
    lessonSwitch.textContent = lessonSwitch.getAttribute('aria-pressed') === 'true' ? say.lessonOn : say.lessonOff;
    var record = document.getElementById('record-link');
    record.textContent = say.record + record.textContent.slice(old.record.length);
    document.getElementById('again').textContent = say.again;
    document.getElementById('stats-button').textContent = tr(code, STATS);
    document.getElementById('drill-button').textContent = tr(code, DRILL);
    LABELS.forEach(function (l) { document.getElementById(l[0]).setAttribute(l[1], tr(code, l[2])); });
    // The buttons, once they are made (after the machine's first picture).
    Module.revoviAfterFirstPicture(function () {
      document.querySelectorAll('#panel button').forEach(function (el) {
        var place = BUTTONS[el.dataset.key];
        var what = el.querySelector('.what');
        if (!place || !what) return;
        if (el.classList.contains('ask')) {
          el.dataset.word = tr(code, place);
          what.innerHTML = say.quitSure + '<br>' + say.quitWhy;
        } else {
          what.innerHTML = tr(code, place);
        }
      });
    });
    // The list names each language in its own words; it shows this one.
    switcher.value = code;
    // The coach: its sections by the headings it now writes, and its texts.
    var headings = Module.revoviHeadings;
    if (headings) {
      Object.keys(headings).forEach(function (k) { delete headings[k]; });
      HEADINGS.forEach(function (h) { headings[tr(code, h)] = h[1]; });
    }
    var cat = (window.REVOVI_CATALOGUES || {})[code] || {};
    var pairs = [];
    Object.keys(cat).forEach(function (k) {
      if (k.lastIndexOf('page.', 0) < 0) pairs.push(k.slice(k.indexOf('\u0004') + 1), cat[k]);
    });
    if (Module.revoviCoachSpeaks) {
      Module.revoviCoachSpeaks({ language: code, texts: new TextEncoder().encode(pairs.join('\u0000')) });
    }
    // The machine: from its next start.
    writePictures(code);
    Module.arguments = code === 'fi' ? [] : [code].concat((window.REVOVI_SCREEN_TEXTS || {})[code] || []);
    var st = Module.revoviStatus;
    if (!first && code !== current && st) {
      if (Module.revoviAtRest && Module.revoviAtRest()) Module.revoviRestart();  // nothing at stake: at once
      else if (st.exitCode === null) status.textContent = say.later;
    }
    current = code;
    try { localStorage.setItem('revovi-lang', code); } catch (e) { /* no storage */ }
    // The offline worker keeps what this language needs.
    if (code !== 'fi' && navigator.serviceWorker) {
      var names = ['language.js', 'catalogues.js'].concat(Object.keys(pictures[code]).map(function (n) {
        return code + '/' + n;
      }));
      navigator.serviceWorker.ready.then(function (r) { r.active.postMessage({ keep: names }); });
    }
  }

  // The language Module.revoviWant names: a code, or 'next'. A code not in
  // the catalogues (an old or damaged choice) is Finnish.
  Module.revoviSpeak = function () {
    var want = Module.revoviWant;
    (loaded = loaded || load('catalogues.js')).then(function () {
      complete();
      var all = codes();
      if (want === 'next') want = all[(all.indexOf(current) + 1) % all.length];
      if (all.indexOf(want) < 0) want = 'fi';
      return fetchPictures(want).then(function () { apply(want); });
    }).catch(function (e) {
      console.warn('language: ' + e);
      loaded = null;
      switcher.value = current;  // the list shows the language still spoken
      status.textContent = say.speechless;
    }).then(function () {
      if (first) {
        first = false;
        Module.revoviGo();
      }
    });
  };
  Module.revoviSpeak();
})();
