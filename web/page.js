// The page around the game: hands the game its command line from the page's parameters,
// shows the download on the loading bar, sends the game's log to the console at its level,
// asks for full screen on the first touch, pauses the game while the page is away (hidden,
// or the phone upright), keeps the screen awake while a level is driven, offers to take the
// game over from another tab, and registers the offline cache once the game is in.
(function () {
  'use strict';

  const loading = document.getElementById('loading');
  const bar = loading.querySelector('[role=progressbar]');
  const fill = document.getElementById('loading-fill');
  const text = document.getElementById('loading-text');
  const canvas = document.getElementById('canvas');
  const notice = document.getElementById('notice');
  const noticeText = document.getElementById('notice-text');
  const noticeButton = document.getElementById('notice-button');

  // The telemetry server this copy of the page reports to: named by whoever hosts it, in
  // index.html; none, and the reports wait in the game's offline queue.
  const configured = document.querySelector('meta[name="errand-telemetry"]');
  const { args, errors } = ErrandParams.argumentsFromQuery(location.search, {
    host: location.hostname, secure: location.protocol === 'https:',
    telemetry: configured ? configured.content.trim() : '',
  });
  for (const e of errors) console.warn(e);

  function progress(fraction, label) {
    const percent = Math.round(Math.max(0, Math.min(1, fraction)) * 100);
    fill.style.width = percent + '%';
    bar.setAttribute('aria-valuenow', String(percent));
    if (label) text.textContent = label;
  }

  function done() {
    progress(1, '');
    loading.classList.add('done');
  }

  // The first failure is the one shown: what follows from it says less.
  let failure = null;
  function failed(why, advice) {
    if (failure) return;
    failure = why;
    loading.classList.remove('done');
    loading.classList.add('failed');
    text.textContent = 'Errand City could not start: ' + why + (advice ? '. ' + advice : '');
    console.error('page: ' + why);
  }

  // A message over the game with one button.
  function showNotice(message, label, action) {
    noticeText.textContent = message;
    noticeButton.textContent = label;
    noticeButton.onclick = action;
    notice.hidden = false;
    noticeButton.focus();
  }

  // The game's log lines begin with their level.
  const LEVELS = { '[info] ': 'info', '[warning] ': 'warn', '[error] ': 'error' };
  function logLine(line) {
    const level = Object.keys(LEVELS).find((p) => line.startsWith(p));
    console[level ? LEVELS[level] : 'error'](line);
  }

  // What the player is looking at, from the game's "scene shown: NAME" lines.
  let scene = '';
  function print(line) {
    console.log(line);
    const m = /^scene shown: (\S+)$/.exec(line);
    if (m) {
      scene = m[1];
      keepAwake();
    }
  }

  // The download reports "... (loaded/total)"; the later steps count run dependencies.
  window.Module = {
    canvas,
    arguments: args,
    print,
    printErr: logLine,
    setStatus(status) {
      if (!status) return;
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(status);
      if (m && Number(m[2]) > 0) progress(Number(m[1]) / Number(m[2]) * 0.9, 'Downloading the city...');
      else text.textContent = status.replace(/\.\.\..*/, '...');
    },
    monitorRunDependencies(left) {
      if (left === 0) progress(0.95, 'Starting...');
    },
    onRuntimeInitialized() {
      done();
      running = true;
      awayChanged();
      keepOffline();
    },
    onAbort(what) { failed(String(what)); },
    // The saves are open in another tab (save_files_web.js asks).
    errandInUse(takeOver) {
      text.textContent = '';
      showNotice('Errand City is already open in another tab or window. Play here instead? ' +
        'The other one stops and keeps your progress.', 'Play here', () => {
        notice.hidden = true;
        text.textContent = 'Taking the game over...';
        takeOver();
      });
    },
    // Another tab took the game over: this one has stopped, its progress written back.
    errandTakenOver() {
      releaseWakeLock();
      showNotice('Errand City is now open in another tab. Your progress is saved there.', 'Play here again',
        () => location.reload());
    },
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

  // Away: the tab hidden (the screen locked too) or the phone held upright, where the
  // page shows "turn your phone sideways" (the same query as page.css). The game pauses.
  const upright = window.matchMedia('(orientation: portrait) and (max-width: 900px)');
  const isAway = () => document.visibilityState === 'hidden' || upright.matches;
  let wasAway = null;
  let running = false;  // the game's functions exist only once its runtime is up
  function awayChanged() {
    const away = isAway();
    if (away === wasAway || !running || !Module._errand_page_away) return;
    wasAway = away;
    Module._errand_page_away(away ? 1 : 0);
    keepAwake();
  }
  document.addEventListener('visibilitychange', awayChanged);
  if (upright.addEventListener) upright.addEventListener('change', awayChanged);

  // The screen stays on while a level is driven, where the browser can keep it so; the
  // browser lets go of the lock itself when the page is hidden.
  let wakeLock = null;
  function keepAwake() {
    const wanted = scene === 'GamePlay' && !isAway() && !failure && notice.hidden;
    if (!wanted) return releaseWakeLock();
    if (wakeLock || !navigator.wakeLock) return;
    wakeLock = 'asking';
    navigator.wakeLock.request('screen').then((lock) => {
      wakeLock = lock;
      lock.addEventListener('release', () => { if (wakeLock === lock) wakeLock = null; });
      if (!(scene === 'GamePlay' && !isAway())) releaseWakeLock();
    }, () => { wakeLock = null; });
  }
  function releaseWakeLock() {
    if (wakeLock && wakeLock !== 'asking') wakeLock.release().catch(() => {});
    if (wakeLock !== 'asking') wakeLock = null;
  }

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

  // The game draws with WebGL 2: without it, the player is told so in words, and the game
  // is not downloaded at all.
  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }
  if (!hasWebGL2()) {
    failed('this browser cannot draw the game (it needs WebGL 2)',
      'Try another browser or update this one, and check that hardware acceleration is on in its settings.');
  } else {
    const script = document.createElement('script');
    script.src = 'errand-city.js';
    script.async = true;
    script.onerror = () => failed('the game could not be downloaded', 'Check the connection and reload the page.');
    document.body.appendChild(script);
  }

  window.ErrandPage = { failed };
})();
