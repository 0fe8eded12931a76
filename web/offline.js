// Play without a network after the first visit: sw.js keeps the files. It
// starts once the program runs, when the browser has every file it fetched
// for it, so it takes them from the browser's cache and never holds up the
// first picture.
'use strict';
(function () {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
  var started = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    if (started) started();
    navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('no offline play: ' + e); });
  };
})();
