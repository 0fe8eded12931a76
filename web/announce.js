// What the machine says and shows, for a screen reader: one polite live
// region (#say) in the page's language. The text screen's lines as the
// machine writes them, the cards of the deal and of the draw, the holds, the
// win and the money, from the machine's events; and the coach's verdict when
// it changes. What comes between two keys is said once, when the machine
// waits for the next key. The canvas is labelled with the screen it shows.
'use strict';

(function () {
  var region = document.getElementById('say');
  var canvas = document.getElementById('screen');
  // The texts (xgettext's keyword t: the place and the Finnish form), in the
  // page's language when language.js has its catalogue.
  function t(context, finnish) {
    return [context, finnish];
  }
  var TEXTS = {
    card: t('page.say.card', 'kortti {n}: {suit} {rank}'),
    joker: t('page.say.joker', 'kortti {n}: jokeri'),
    deal: t('page.say.deal', 'Jako, panos {bet} mk:'),
    draw: t('page.say.draw', 'Vaihto:'),
    held: t('page.say.held', 'Pidossa: {cards}.'),
    none: t('page.say.held-none', 'Ei pidossa yhtään.'),
    win: t('page.say.win', 'Voitto {win} mk.'),
    noWin: t('page.say.no-win', 'Ei voittoa.'),
    offer: t('page.say.offer', 'Tuplataanko {win} mk? t tuplaa, v maksaa voiton.'),
    call: t('page.say.call', 'Suuri (s) vai pieni (p)?'),
    turned: t('page.say.turned', 'Tuplauksen kortti: {card}.'),
    lost: t('page.say.lost', 'Tuplaus hävitty.'),
    money: t('page.say.money', 'Raha {credits} mk, voitot {winnings} mk.'),
    title: t('page.screen.title', 'Alkukuva'),
    menu: t('page.screen.menu', 'Valikko'),
    coins: t('page.screen.money', 'Rahan syöttö'),
    help: t('page.screen.help', 'Ohjeet'),
    table: t('page.screen.table', 'Pöytä'),
    boss: t('page.boss', 'Komentokehote'),
    end: t('page.screen.end', 'Loppu')
  };
  var SUITS = [t('page.say.hearts', 'hertta'), t('page.say.diamonds', 'ruutu'),
               t('page.say.spades', 'pata'), t('page.say.clubs', 'risti')];
  var RANKS = [t('page.say.ace', 'ässä'), '2', '3', '4', '5', '6', '7', '8', '9', '10',
               t('page.say.jack', 'jätkä'), t('page.say.queen', 'akka'), t('page.say.king', 'kunkku')];
  // Pictures and phases by the screen they are.
  var SCREENS = {
    'pok3.dat': 'title', 'menu.dat': 'menu', 'raha.dat': 'coins', 'ohje.dat': 'help', 'ohje2.dat': 'help',
    table: 'table', hold: 'table', drawn: 'table', offer: 'table', call: 'table', again: 'table',
    boss: 'boss', end: 'end'
  };
  function say(name, fields) {
    var text = tr(TEXTS[name] || name);
    Object.keys(fields || {}).forEach(function (k) { text = text.split('{' + k + '}').join(fields[k]); });
    return text;
  }
  function tr(place) {
    if (typeof place === 'string') return place;
    var cat = window.REVOVI_CATALOGUES && REVOVI_CATALOGUES[document.documentElement.lang];
    return (cat && cat[place[0] + '\u0004' + place[1]]) || place[1];
  }

  // The events' kinds and the state's fields by name (page_seam.js).
  var seam = self.REVOVI_PAGE_SEAM;
  var E = seam.events;
  var at = seam.at;
  var CREDITS = at.Credits, WINNINGS = at.Winnings, BET = at.Bet, DEALT_SUIT = at.DealtSuit,
      DEALT_RANK = at.DealtRank, HELD = at.Held, FINAL_SUIT = at.FinalSuit, FINAL_RANK = at.FinalRank,
      WIN = at.WinAmount;
  var JOKER = 100;
  function card(n, rank, suit) {
    if (rank === JOKER) return say('joker', { n: n });
    return say('card', { n: n, suit: tr(SUITS[suit - 1] || '?'), rank: tr(RANKS[rank - 1] || '?') });
  }
  function money(s) { return say('money', { credits: s[CREDITS], winnings: s[WINNINGS] }); }
  // Five cards ([rank, suit] each) and those held (bit p - 1 for position
  // p), as the table's are said (for the practice table, drill.js).
  Module.revoviSayCards = function (cards, heldMask) {
    var all = cards.map(function (c, i) { return card(i + 1, c[0], c[1]); });
    var kept = all.filter(function (x, i) { return heldMask >> i & 1; });
    return all.join(', ') + '. ' + (kept.length ? say('held', { cards: kept.join(', ') }) : say('none'));
  };

  var parts = [];
  var held = [0, 0, 0, 0, 0];
  function add(text) {
    if (text) parts.push(text);
  }
  // Said now: what has gathered since the last key, after the screen's
  // name when it is a new one.
  var screenName = '';
  var saidName = '';
  function flush() {
    if (screenName !== saidName) {
      saidName = screenName;
      parts.unshift(screenName + '.');
    }
    if (!parts.length) return;
    region.textContent = parts.join(' ');
    parts = [];
  }
  Module.onRevoviWaiting = flush;
  // From the page's other parts (the coach's verdict): said at once, or
  // with what the machine says if that is still gathering.
  Module.revoviAnnounce = function (text) {
    add(text);
    if (Module.revoviStatus && Module.revoviStatus.waiting) flush();
  };

  Module.onRevoviText = function (text) {
    add(text.trim());
  };

  Module.revoviListen(function (kind, arg, s) {
    var i;
    var list = [];
    switch (kind) {
      case E.MoneyInserted:
        add(money(s));
        break;
      case E.HoldPhaseStarts:  // the deal
        add(say('deal', { bet: s[BET] }));
        for (i = 0; i < 5; i++) list.push(card(i + 1, s[DEALT_RANK + i], s[DEALT_SUIT + i]));
        add(list.join(', ') + '.');
        break;
      case E.HoldToggled:
        for (i = 0; i < 5; i++) if (s[HELD + i]) list.push(i + 1);
        add(list.length ? say('held', { cards: list.join(', ') }) : say('none'));
        break;
      case E.CardsDrawn:  // which were held (the new cards are said with their price)
        held = s.slice(HELD, HELD + 5);
        break;
      case E.HandEvaluated:  // the draw's new cards, and what they make
        for (i = 0; i < 5; i++) if (!held[i]) list.push(card(i + 1, s[FINAL_RANK + i], s[FINAL_SUIT + i]));
        if (list.length) add(say('draw') + ' ' + list.join(', ') + '.');
        add(s[WIN] > 0 ? say('win', { win: s[WIN] }) : say('noWin'));
        break;
      case E.DoubleUpOffered:
        add(say('offer', { win: s[WIN] }));
        break;
      case E.DoubleUpCalled:  // its card turned
        add(say('turned', { card: card(3, s[DEALT_RANK + 2], s[DEALT_SUIT + 2]).replace(/^[^:]*: /, '') }));
        add(arg ? say('win', { win: s[WIN] }) : say('lost'));
        break;
      case E.HandEnded:
        add(money(s));
        break;
    }
  });
  // A 't' at the offer: the call is asked for.
  var keyWas = Module.onRevoviKey;
  Module.onRevoviKey = function (code) {
    var before = Module.revoviScreen && Module.revoviScreen();
    if (keyWas) keyWas(code);
    if (before === 'offer' && Module.revoviScreen() === 'call') add(say('call'));
  };

  // The canvas's name is the screen's; a new screen is said.
  Module.revoviScreenShown = function (screen) {
    screenName = say(SCREENS[screen] || 'title');
    canvas.setAttribute('aria-label', 'REVOVI: ' + screenName);
    if (screen === 'end') flush();
  };
})();
