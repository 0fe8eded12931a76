// The coach beside the machine: the "Valmentaja" switch (remembered), and
// the program the page runs. While the switch is on it loads revovi-coach.js,
// the machine with the coach (its text under or beside the screen) and the
// session record (its download link); while it is off, revovi.js, the machine
// alone. Turning the switch starts the machine again with the other program.
'use strict';

(function () {
  var box = document.getElementById('coach');
  var button = document.getElementById('coach-switch');
  var link = document.getElementById('record-link');
  var on = false;
  try { on = localStorage.getItem('revovi-coach') === '1'; } catch (e) { /* no storage */ }
  var records = [];
  var url = null;

  button.textContent = on ? 'Valmentaja: päällä' : 'Valmentaja: pois';
  button.setAttribute('aria-pressed', on ? 'true' : 'false');
  document.body.classList.toggle('coached', on);
  box.hidden = !on;
  button.addEventListener('click', function () {
    try { localStorage.setItem('revovi-coach', on ? '0' : '1'); } catch (e) { /* no storage */ }
    location.reload();
  });

  // One line each, the style's digit first: 0 plain, 1 heading, 2 the best,
  // 3 the player's own.
  Module.onRevoviPanel = function (text) {
    var lines = text.split('\n');
    if (lines.length && lines[lines.length - 1] === '') lines.pop();
    box.textContent = '';
    lines.forEach(function (line) {
      var el = document.createElement('div');
      var body = line.slice(1);
      el.className = body.trim() === '' ? 'gap' : 's' + line.charAt(0);
      el.textContent = body;
      box.appendChild(el);
    });
  };

  Module.onRevoviRecord = function (line) {
    records.push(line);
    if (url) URL.revokeObjectURL(url);
    url = URL.createObjectURL(new Blob([records.join('\n') + '\n'], { type: 'application/x-ndjson' }));
    link.href = url;
    link.hidden = false;
    link.textContent = 'Pelikirjaus (' + records.length + ')';
  };
  link.download = 'revovi-' + new Date().toISOString().slice(0, 16).replace(/[-:T]/g, '') + '.jsonl';

  // The program; without a network the coach's may be missing (it is not kept
  // for play offline), and the machine alone runs.
  function load(name, fallback) {
    var script = document.createElement('script');
    script.src = name;
    script.async = true;
    if (fallback) script.onerror = function () {
      box.hidden = true;
      document.body.classList.remove('coached');
      load(fallback, null);
    };
    document.body.appendChild(script);
  }
  load(on ? 'revovi-coach.js' : 'revovi.js', on ? 'revovi.js' : null);
})();
