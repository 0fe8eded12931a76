// Play without a network after the first visit: sw.js keeps the files. It
// starts after the page has loaded, so it never holds up the first picture.
'use strict';
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('no offline play: ' + e); });
  });
}
