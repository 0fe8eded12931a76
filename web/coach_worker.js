// The worker's side of the coach (the start of revovi-coach.js, which runs
// in a Web Worker of the page): the page's messages in, the engine's calls.
// {events: [[kind, arg, numbers, time], ...]} the machine's events, in order;
// {coach: true|false} shows or hides the coach; {lesson: true|false} the
// lesson mode; {lessonKey: code} asks whether the machine may read a key
// (answered {letKey: true|false}, in order); {language: code, texts:
// Uint8Array} the page's language, its texts as NUL-separated pairs of the
// Finnish form and the translation (UTF-8); {earlier: lines} the record
// lines of the statistics' earlier visits, for the panel; {review: {all,
// visit}} reviews kept record lines; {drill: {start: {lines, progress, seed,
// bet, screen}}} starts the practice table, {drill: {key}} plays it, and it
// answers {drill: {screen, width, height}}, {drill: {panel}}, {drill: {dealMs}} (an answered deal's time) and
// {drill: {progress}}. Out: {panel, rankingMs}, {record},
// {review: {html, all, session}}, {ready} once the engine is there and
// {failed} when its program could not be loaded or stopped.
// revoviTimes: when this script started, the runtime was ready and the
// engine made (the worker's clock), for make web-bench.
var revoviTimes = { script: performance.now() };
var revoviCoach = null;
var revoviWaiting = [];

// Texts of any length (the kept hands) in the program's heap, not on its
// small stack, for the call.
function revoviWithText(texts, call) {
  var at = texts.map(function (text) {
    var bytes = new TextEncoder().encode(text + '\0');
    var p = _malloc(bytes.length);
    HEAPU8.set(bytes, p);
    return p;
  });
  try { call(at); } finally { at.forEach(function (p) { _free(p); }); }
}

function revoviTake(m) {
  (m.events || []).forEach(function (e) {
    var numbers = e[2];
    // A row that is not the machine's (page_seam.js, written with this
    // worker's program) is said, not taken.
    if (numbers.length !== self.REVOVI_PAGE_SEAM.stateNumbers) {
      console.error('revovi-coach: an event with ' + numbers.length + ' numbers, not ' +
                    self.REVOVI_PAGE_SEAM.stateNumbers);
      return;
    }
    var bytes = new Uint8Array(numbers.buffer, numbers.byteOffset, numbers.byteLength);
    ccall('revovi_coach_event', null, ['number', 'number', 'number', 'array', 'number', 'string'],
          [revoviCoach, e[0], e[1], bytes, numbers.length, e[3]]);
  });
  if (m.language) {
    ccall('revovi_coach_language', null, ['number', 'string', 'array', 'number'],
          [revoviCoach, m.language, m.texts, m.texts.length]);
  }
  if ('lesson' in m) ccall('revovi_coach_lesson', null, ['number', 'number'], [revoviCoach, m.lesson ? 1 : 0]);
  if ('coach' in m) ccall('revovi_coach_show', null, ['number', 'number'], [revoviCoach, m.coach ? 1 : 0]);
  // Every key asked about is answered, whatever happens: the machine waits
  // for the answer.
  if ('lessonKey' in m) {
    var through = 1;
    try {
      through = ccall('revovi_coach_let_key', 'number', ['number', 'number'], [revoviCoach, m.lessonKey]);
    } finally {
      postMessage({ letKey: through !== 0 });
    }
  }
  if ('earlier' in m) revoviWithText([m.earlier], function (p) {
    ccall('revovi_coach_earlier', null, ['number', 'number'], [revoviCoach, p[0]]);
  });
  if (m.drill && m.drill.start) {
    var d = m.drill.start;
    revoviWithText([d.lines, d.progress], function (p) {
      ccall('revovi_coach_drill_start', null, ['number', 'number', 'number', 'number', 'number', 'array', 'number'],
            [revoviCoach, p[0], p[1], d.seed, d.bet, d.screen, d.screen.length]);
    });
  }
  if (m.drill && 'key' in m.drill) ccall('revovi_coach_drill_key', null, ['number', 'number'], [revoviCoach, m.drill.key]);
  if (m.review) {
    revoviWithText([m.review.all, m.review.visit], function (p) {
      ccall('revovi_coach_review', null, ['number', 'number', 'number'], [revoviCoach, p[0], p[1]]);
    });
  }
}

self.onmessage = function (e) {
  if (revoviCoach === null) revoviWaiting.push(e.data);
  else revoviTake(e.data);
};

// Its program not loaded or stopped: said to the page, whose waits end.
Module['onAbort'] = function () {
  postMessage({ failed: true });
};

Module['onRuntimeInitialized'] = function () {
  revoviTimes.runtime = performance.now();
  revoviCoach = ccall('revovi_coach_new', 'number', [], []);
  revoviTimes.engine = performance.now();
  postMessage({ ready: true });
  revoviWaiting.splice(0).forEach(revoviTake);
};
