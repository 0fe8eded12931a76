// Play without a network after the first visit: sw.js keeps the files. It
// starts once the machine's first picture is on the screen, when the browser
// has every file it fetched for it, so it takes them from the browser's cache
// and never holds up the first picture.
'use strict';
(function () {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
  Module.revoviAfterFirstPicture(function () {
    navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('no offline play: ' + e); });
  });
})();
