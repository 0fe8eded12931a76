// The statistics between visits ("Tilastot"), loaded by coach.js when first
// needed: the record lines of the hands played with the coach shown, kept in
// the browser's storage (nothing leaves it), one session per visit; the view
// shows this visit beside all of them and the review's page with its charts,
// both made by the coach's worker (revovi-analyze review --html's own code;
// the review's page is English, as review --html writes it),
// with a download (JSON) and a way to clear them. Without storage, or with it
// full, the hands are kept for the visit and the view says so.
'use strict';

// What the page's views share (drill.js takes them too).
Module.revoviViews = {
  // A view's text (xgettext's keyword t: the place and the Finnish form), in
  // the page's language when language.js has its catalogue.
  t: function (context, finnish) {
    var cat = window.REVOVI_CATALOGUES && REVOVI_CATALOGUES[document.documentElement.lang];
    return (cat && cat[context + '\u0004' + finnish]) || finnish;
  },
  el: function (tag, text, parent) {
    var e = document.createElement(tag);
    if (text !== undefined) e.textContent = text;
    if (parent) parent.appendChild(e);
    return e;
  },
  storage: function () {
    try { return window.localStorage || null; } catch (e) { return null; }
  },
  // A dialog over the page, `#id` with its style sheet `css` and its title.
  dialog: function (id, title, css) {
    var el = Module.revoviViews.el;
    document.head.appendChild(el('style', css));
    var view = el('section', undefined, document.body);
    view.id = id;
    view.setAttribute('role', 'dialog');
    view.setAttribute('aria-label', title);
    el('h2', title, view);
    return view;
  },
  // The view `view` shown in the page's language: made anew by `make()`
  // where it was made in another; the focus goes back to `from` at its end.
  show: function (view, make, from) {
    var lang = document.documentElement.lang;
    if (view && view.dataset.lang !== lang) {
      document.body.removeChild(view);
      view = null;
    }
    if (!view) {
      view = make();
      view.dataset.lang = lang;
    }
    view.hidden = false;
    view.from = from;
    return view;
  }
};

Module.revoviStats = function (worker) {
  var t = Module.revoviViews.t, el = Module.revoviViews.el, storage = Module.revoviViews.storage;
  var SAY;
  function speak() {
    SAY = {
      title: t('page.stats', 'Tilastot'),
      session: t('page.stats.session', 'Tämä istunto'),
      all: t('page.stats.all', 'Kaikki istunnot ({})'),
      hands: t('page.stats.hands', 'Käsiä'),
      ret: t('page.stats.return', 'Palautus'),
      best: t('page.stats.best', 'Parhaat pidot'),
      rules: t('page.stats.rules', 'Kalleimmat säännöt'),
      noMisses: t('page.stats.no-misses', 'ei hukkia'),
      perDeal: t('page.stats.per-deal', '{}/jako'),
      holdCost: t('page.stats.costs', 'Pitojen hinta {}, tuplauksen {}.'),
      keepOn: t('page.stats.keep-on', 'Pidä tilastoa: päällä'),
      keepOff: t('page.stats.keep-off', 'Pidä tilastoa: pois'),
      download: t('page.stats.download', 'Lataa (JSON)'),
      clear: t('page.stats.clear', 'Tyhjennä'),
      close: t('page.stats.close', 'Sulje'),
      sure: t('page.stats.sure', 'Tyhjennetäänkö kaikki tilastot? Tätä ei voi perua.'),
      working: t('page.stats.working', 'Lasketaan…'),
      none: t('page.stats.none', 'Ei vielä tilastoa: pelaa valmentaja päällä, niin kädet tallentuvat tähän.'),
      noStorage: t('page.stats.no-storage',
                   'Selaimen tallennustila ei ole käytössä: tilastot katoavat, kun sivu suljetaan.'),
      full: t('page.stats.full', 'Selaimen tallennustila on täynnä: tämän käynnin kädet ovat vain tällä sivulla. ' +
              'Tyhjennä tilastot tai lataa ne ensin talteen.'),
      broken: t('page.stats.broken',
                'Tallennetut tilastot ovat rikki, eikä niihin lisätä mitään. Lataa ne talteen tai tyhjennä ne.'),
      review: t('page.stats.review', 'Katsaus kaikista tallennetuista käsistä'),
      drill: t('page.stats.drill', 'Harjoitus'),
      drillRule: t('page.stats.drill-rule', 'Sääntö'),
      answers: t('page.stats.answers', 'Vastauksia'),
      right: t('page.stats.right', 'Oikein'),
      perAnswer: t('page.stats.per-answer', 'Hinta/vastaus'),
      learnt: t('page.stats.learnt', 'Opittu'),
      practising: t('page.stats.practising', 'Harjoitellaan')
    };
  }
  speak();
  var KEY = 'revovi-history';
  var OFF = 'revovi-history-off';
  var DRILL = 'revovi-drill';  // the practice table's progress (drill.js)
  var visit = new Date().toISOString().replace(/\.\d+Z$/, 'Z');
  var memory = { sessions: [] };  // what is kept when the storage is not
  var problem = '';
  var broken = null;  // the stored text, when it is no history
  var last = null;    // the worker's last review
  var view = null;

  // Whether a JSON text nests at most `most` deep: the browser's readers and
  // writers (JSON.stringify, join) recurse, and a text thousands deep
  // overflows their stack. A hand's line is three deep, the store four.
  function shallow(text, most) {
    var depth = 0, quoted = false;
    for (var i = 0; i < text.length; i++) {
      var c = text.charCodeAt(i);
      if (quoted) {
        if (c === 92) i++;
        else if (c === 34) quoted = false;
      } else if (c === 34) {
        quoted = true;
      } else if (c === 91 || c === 123) {
        if (++depth > most) return false;
      } else if (c === 93 || c === 125) {
        depth--;
      }
    }
    return true;
  }

  function load() {
    var s = storage();
    if (!s) {
      problem = 'noStorage';
      return memory;
    }
    var text = null;
    try { text = s.getItem(KEY); } catch (e) { problem = 'noStorage'; return memory; }
    if (text === null) return problem === 'full' ? memory : { sessions: [] };
    try {
      var data = shallow(text, 8) ? JSON.parse(text) : null;
      if (data && Array.isArray(data.sessions) && data.sessions.every(function (x) {
        return x && typeof x.start === 'string' && Array.isArray(x.lines) &&
          x.lines.every(function (l) { return typeof l === 'string'; });
      })) return problem === 'full' ? memory : data;
    } catch (e) { /* below */ }
    broken = text;
    problem = 'broken';
    return memory;
  }
  function save(data) {
    memory = data;
    if (broken !== null) return;
    var s = storage();
    if (!s) return;
    try {
      s.setItem(KEY, JSON.stringify(data));
      if (problem === 'full') problem = '';
    } catch (e) {
      problem = 'full';
    }
  }
  function keeping() {
    var s = storage();
    try { return !s || s.getItem(OFF) !== '1'; } catch (e) { return true; }
  }
  function lines(data, which) {
    var out = [];
    data.sessions.forEach(function (x) { if (which(x)) out = out.concat(x.lines); });
    return out.length ? out.join('\n') + '\n' : '';
  }

  function keep(line) {
    if (!keeping()) return;
    var data = load();
    var mine = data.sessions.filter(function (x) { return x.start === visit; })[0];
    if (!mine) {
      mine = { start: visit, lines: [] };
      data.sessions.push(mine);
    }
    mine.lines.push(line);
    save(data);
    if (view && !view.hidden) ask();
  }

  // Numbers as the page's language writes them (the catalogue's number.*).
  function decimal(x, places) { return x.toFixed(places).replace('.', t('number.decimal-sign', ',')); }
  function percent(x) { return t('number.percent', '{} %').replace('{}', decimal(100 * x, 1)); }
  function money(x) { return t('number.money', '{} mk').replace('{}', decimal(x, 3)); }
  // A rule by the coach's name for it in the page's language ("{}" a count
  // of cards), found by its Finnish form; English's own where none is.
  // The card's pair rule says it holds no aces (they have their own).
  function ruleName(rule) {
    var lang = document.documentElement.lang;
    var fi = rule.fi === 'pari' ? 'pari (ei ässiä)' : rule.fi;
    if (lang === 'fi') return fi || rule.rule;
    var cat = (window.REVOVI_CATALOGUES || {})[lang] || {};
    var m = /^(\d+)(.*)$/.exec(fi || '');
    for (var k in cat) {
      if (k.lastIndexOf('coach.rule.', 0) !== 0) continue;
      var finnish = k.slice(k.indexOf('\u0004') + 1);
      if (finnish === fi) return cat[k];
      if (m && finnish === '{}' + m[2]) return cat[k].replace('{}', m[1]);
    }
    return rule.rule;
  }
  // The `most` rules that cost the most each time their deals came (where
  // they were counted, else the most in all), the dearest first; none when
  // nothing cost anything.
  function dearest(rules, most) {
    var counted = (rules || []).some(function (rc) { return rc.opportunities > 0; });
    return (rules || []).filter(function (rc) {
      return rc.cost > 0 && (!counted || rc.opportunities > 0);
    }).map(function (rc) {
      return { rc: rc, worth: counted ? rc.cost / rc.opportunities : rc.cost };
    }).sort(function (a, b) { return b.worth - a.worth; }).slice(0, most).map(function (x) { return x.rc; });
  }
  function row(table, name, r) {
    var tr = el('tr', undefined, table);
    el('th', name, tr);
    [String(r.hands), percent(r['return']), percent(r.hands ? r.best_holds / r.hands : 0)]
      .forEach(function (t) { el('td', t, tr); });
    var top = dearest(r.by_rule, 3);
    var cell = el('td', top.length ? undefined : SAY.noMisses, tr);
    if (!top.length) return;
    var list = el('ol', undefined, cell);
    top.forEach(function (rc) {
      el('li', ruleName(rc) + ' (' +
         (rc.opportunities ? SAY.perDeal.replace('{}', money(rc.cost / rc.opportunities)) : money(rc.cost)) + ')',
         list);
    });
  }

  function build() {
    view = Module.revoviViews.dialog('stats', SAY.title, '#stats{position:fixed;inset:0;z-index:10;overflow:auto;background:#fff;color:#000;' +
      'padding:12px;font:14px sans-serif}#stats button{min-height:44px;margin:4px 8px 4px 0;font:inherit}' +
      '#stats table{border-collapse:collapse;margin:8px 0}#stats th,#stats td{border:1px solid #ccc;' +
      'padding:4px 6px;text-align:left}#stats iframe{width:100%;height:70vh;border:1px solid #ccc}' +
      '#stats .note{color:#a00}#stats ol{margin:0;padding-left:1.4em}');
    var tools = el('div', undefined, view);
    function button(name, text, act) {
      var b = el('button', text, tools);
      b.type = 'button';
      b.className = name;
      b.addEventListener('click', function () { act(b); });
      return b;
    }
    button('keep', keeping() ? SAY.keepOn : SAY.keepOff, function (b) {
      var on = !keeping();
      try { storage().setItem(OFF, on ? '0' : '1'); } catch (e) { /* no storage: kept for the visit */ }
      b.textContent = on ? SAY.keepOn : SAY.keepOff;
    });
    button('download', SAY.download, download);
    button('clear', SAY.clear, function () {
      if (!window.confirm(SAY.sure)) return;
      try {
        storage().removeItem(KEY);
        storage().removeItem(DRILL);
      } catch (e) { /* none */ }
      memory = { sessions: [] };
      broken = null;
      problem = '';
      var w = worker();
      if (w) w.postMessage({ earlier: '' });
      ask();
    });
    button('close', SAY.close, function () {
      view.hidden = true;
      if (view.from) view.from.focus();
    });
    view.note = el('p', '', view);
    view.note.className = 'note';
    view.figures = el('div', undefined, view);
    view.drill = el('div', undefined, view);
    view.frame = el('iframe', undefined, view);
    view.frame.title = SAY.review;
  }

  function download() {
    var data = load();
    var out = broken !== null ? { broken: broken } : {
      sessions: data.sessions.map(function (x) {
        return { start: x.start, hands: x.lines.map(function (l) {
          try { return shallow(l, 8) ? JSON.parse(l) : l; } catch (e) { return l; }
        }) };
      }),
      all: last ? last.all : null,
      drill: drillProgress()
    };
    var a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([JSON.stringify(out, null, 1) + '\n'], { type: 'application/json' }));
    a.download = 'revovi-tilastot-' + new Date().toISOString().slice(0, 10).replace(/-/g, '') + '.json';
    document.body.appendChild(a);
    a.click();
    document.body.removeChild(a);
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
  }

  // The practice table's progress as drill.js keeps it: each rule's
  // answers, the share right (best or close), the cost an answer, and
  // whether it has left the drill (its last 20 answers cost under 0,5 % of
  // their best value). Nothing when there is none or it is broken.
  function drillProgress() {
    var text = null;
    try { text = storage().getItem(DRILL); } catch (e) { /* none */ }
    var data = null;
    try { data = text && shallow(text, 6) ? JSON.parse(text) : null; } catch (e) { /* below */ }
    return data && Array.isArray(data.rules) ? data.rules.filter(function (r) {
      return r && typeof r.rule === 'string' && r.answers > 0 && Array.isArray(r.recent);
    }) : [];
  }
  function showDrill() {
    view.drill.textContent = '';
    var rules = drillProgress();
    if (!rules.length) return;
    el('h3', SAY.drill, view.drill);
    var table = el('table', undefined, view.drill);
    table.className = 'drill';
    var head = el('tr', undefined, table);
    [SAY.drillRule, SAY.answers, SAY.right, SAY.perAnswer, ''].forEach(function (t) { el('th', t, head); });
    rules.forEach(function (r) {
      var tr = el('tr', undefined, table);
      var cost = 0, best = 0;
      r.recent.forEach(function (x) { cost += Number(x[0]) || 0; best += Number(x[1]) || 0; });
      var learnt = r.recent.length >= 20 && cost < 0.005 * best;
      el('th', ruleName(r), tr);
      [String(r.answers), percent(((r.best || 0) + (r.close || 0)) / r.answers), money((r.cost || 0) / r.answers),
       learnt ? SAY.learnt : SAY.practising].forEach(function (t) { el('td', t, tr); });
    });
  }

  // The figures come from the worker (show).
  function ask() {
    showDrill();
    var data = load();
    view.note.textContent = problem ? SAY[problem] : '';
    var all = lines(data, function () { return true; });
    if (!all) {
      last = null;
      view.figures.textContent = SAY.none;
      view.frame.hidden = true;
      return;
    }
    view.figures.textContent = SAY.working;
    var w = worker();
    if (w) w.postMessage({ review: { all: all, visit: lines(data, function (x) { return x.start === visit; }) } });
  }

  function show(review) {
    last = review;
    if (!view) return;
    view.figures.textContent = '';
    var table = el('table', undefined, view.figures);
    table.className = 'figures';
    var head = el('tr', undefined, table);
    ['', SAY.hands, SAY.ret, SAY.best, SAY.rules].forEach(function (t) { el('th', t, head); });
    if (review.session.hands) row(table, SAY.session, review.session);
    row(table, SAY.all.replace('{}', String(load().sessions.length)), review.all);
    el('p', SAY.holdCost.replace('{}', money(review.all.hold_cost))
      .replace('{}', money(review.all.double_up.cost)), view.figures);
    view.frame.hidden = false;
    view.frame.srcdoc = review.html;
  }

  return {
    keep: keep,
    // Every kept hand's record line, one a line (the practice table's rules).
    lines: function () { return lines(load(), function () { return true; }); },
    // A worker started: the earlier visits' hands for its panel, and its
    // reviews to the view.
    attach: function (w) {
      w.addEventListener('message', function (e) { if (e.data.review) show(e.data.review); });
      w.postMessage({ earlier: lines(load(), function (x) { return x.start !== visit; }) });
    },
    // `from`: the control that opened it, where the focus goes back.
    open: function (from) {
      view = Module.revoviViews.show(view, function () {
        speak();
        build();
        return view;
      }, from);
      view.querySelector('button').focus();
      ask();
    }
  };
};
