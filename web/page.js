// The page around the game: hands the game its command line from the page's parameters,
// shows the download on the loading bar, sends the game's output to the console, asks for
// full screen on the first touch and registers the offline cache.
(function () {
  'use strict';

  const loading = document.getElementById('loading');
  const fill = document.getElementById('loading-fill');
  const text = document.getElementById('loading-text');
  const canvas = document.getElementById('canvas');

  const { args, errors } = ErrandParams.argumentsFromQuery(location.search,
    { host: location.hostname, secure: location.protocol === 'https:' });
  for (const e of errors) console.error(e);

  function progress(fraction, label) {
    const percent = Math.round(Math.max(0, Math.min(1, fraction)) * 100);
    fill.style.width = percent + '%';
    loading.setAttribute('aria-valuenow', String(percent));
    if (label) text.textContent = label;
  }

  function done() {
    progress(1, '');
    loading.classList.add('done');
  }

  function failed(why) {
    loading.classList.remove('done');
    loading.classList.add('failed');
    text.textContent = 'Errand City could not start: ' + why;
    console.error('page: ' + why);
  }

  // The download reports "... (loaded/total)"; the later steps count run dependencies.
  let mostDependencies = 0;
  window.Module = {
    canvas,
    arguments: args,
    print: (line) => console.log(line),
    printErr: (line) => console.error(line),
    setStatus(status) {
      if (!status) return;
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(status);
      if (m && Number(m[2]) > 0) progress(Number(m[1]) / Number(m[2]) * 0.9, 'Downloading the city...');
      else text.textContent = status.replace(/\.\.\..*/, '...');
    },
    monitorRunDependencies(left) {
      mostDependencies = Math.max(mostDependencies, left);
      if (left === 0) progress(0.95, 'Starting...');
    },
    onRuntimeInitialized() {
      done();
      keepOffline();
    },
    onAbort(what) { failed(String(what)); },
  };
  window.addEventListener('error', (e) => { if (e.message && !loading.classList.contains('done')) failed(e.message); });

  // Phones: the first touch asks for full screen in landscape (browsers allow it only
  // from a gesture); refusals are fine, the page already fills the screen.
  canvas.addEventListener('touchend', function askFullScreen() {
    canvas.removeEventListener('touchend', askFullScreen);
    const el = document.documentElement;
    if (!document.fullscreenElement && el.requestFullscreen) {
      el.requestFullscreen({ navigationUI: 'hide' })
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
        .catch(() => {});
    }
  }, { passive: true });
  canvas.addEventListener('touchstart', () => canvas.focus(), { passive: true });

  // The offline cache; only where service workers exist (https or localhost). Registered
  // once the game's files are in (the runtime started, the page loaded): the worker then
  // copies them from the browser's cache instead of downloading them beside the game.
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    const register = () => navigator.serviceWorker.register('sw.js')
      .catch((e) => console.warn('page: offline cache not available: ' + e.message));
    if (document.readyState === 'complete') register();
    else window.addEventListener('load', register, { once: true });
  }

  window.ErrandPage = { failed };
})();
