// The page's saves: the data folder /save lives in the browser's IndexedDB (IDBFS). It is
// read back before main() starts, and written back after each commit the game reports
// (SaveFiles::Committed) and whenever the page is hidden or left. IndexedDB writes are
// asynchronous and may not finish when a tab closes, so a page hidden or left with a
// write-back not yet done also copies the data folder into localStorage, which writes at
// once; the next start takes that copy over IndexedDB's older one. Without a --data-dir
// the game's data folder is /save/default.
(function () {
  var args = Module['arguments'] || [];
  if (args.indexOf('--data-dir') < 0) args = args.concat(['--data-dir', '/save/default']);
  Module['arguments'] = args;

  // As on the desktop, one copy of the game at a time on one data folder: a second tab on
  // the same saves would write its older copy over the first one's progress. The lock
  // (the page's Web Locks) is held for the page's life; without it the game does not start.
  // A second tab asks the player (Module.errandInUse, from the page) whether to take the
  // game over: the first tab, told on a BroadcastChannel, stops its game, writes its saves
  // back and lets go. A first tab that does not answer (frozen in the background; it wrote
  // its saves back when it was hidden) has the lock taken from it; should it wake, it stops
  // without writing anything.
  var dataDir = args[args.indexOf('--data-dir') + 1];
  var lockName = 'errand-city ' + dataDir, kTakeOverWaitMs = 3000;
  var lost = false;  // this page's lock went to another tab: it writes nothing more
  // The game takes a --config file only if it exists: on a first start the page's
  // settings file in the save folder is made empty (no setting changed yet).
  function startSettings() {
    var at = args.indexOf('--config');
    if (at < 0) return;
    var file = args[at + 1], dir = file.slice(0, file.lastIndexOf('/'));
    if (FS.analyzePath(file).exists) return;
    var p = '';
    dir.split('/').filter(Boolean).forEach(function (part) {
      p += '/' + part;
      try { FS.mkdir(p); } catch (e) {}
    });
    FS.writeFile(file, '{}\n');
  }
  function readSaves() {
    FS.syncfs(true, function (error) {
      if (error) console.error('saves: cannot be read from the browser\'s storage: ' + error);
      if (restoreCopy()) Module['errandSyncSaves']();
      startSettings();
      removeRunDependency('errand-saves');
    });
  }
  function channel() {
    return typeof BroadcastChannel === 'function' ? new BroadcastChannel(lockName) : null;
  }
  // Holds the lock until another tab takes the game over; `release` lets it go.
  function holdLock() {
    var release;
    var held = new Promise(function (resolve) { release = resolve; });
    var ch = channel();
    if (ch) ch.onmessage = function (e) {
      if (!e.data || e.data.type !== 'take-over' || lost) return;
      stopForOtherTab();
      // The game's last frame runs, then its files go back to IndexedDB before the other
      // tab may read them.
      setTimeout(function () { flushThen(function () { ch.close(); release(); }); }, 100);
    };
    return held;
  }
  function stopForOtherTab() {
    if (lost) return;
    lost = true;
    if (Module['_errand_page_stop']) Module['_errand_page_stop']();
    if (Module['errandTakenOver']) Module['errandTakenOver']();
    else console.warn('saves: the game was taken over by another tab');
  }
  function takeLock(options) {
    return navigator.locks.request(lockName, options, function (lock) {
      if (!lock) return inUse();
      readSaves();
      return holdLock();
    }).catch(function (e) {
      // The lock was taken from this page (it was frozen, or did not answer in time).
      if (e && e.name === 'AbortError') stopForOtherTab();
      else console.error('saves: the lock on ' + dataDir + ' failed: ' + e);
    });
  }
  // The lock is another tab's: the page asks the player; taking over tells that tab, waits
  // for it to let go, and takes the lock from it when it does not answer.
  function inUse() {
    var takeOver = function () {
      var ch = channel(), granted = false;
      if (ch) { ch.postMessage({ type: 'take-over' }); ch.close(); }
      var waited = navigator.locks.request(lockName, function (lock) {
        granted = true;
        readSaves();
        return holdLock();
      });
      waited.catch(function (e) { if (e && e.name === 'AbortError') stopForOtherTab(); });
      setTimeout(function () { if (!granted) takeLock({ steal: true }); }, kTakeOverWaitMs);
    };
    if (Module['errandInUse']) Module['errandInUse'](takeOver);
    else abort('the data directory "' + dataDir + '" is in use by another copy of the game (another tab)');
  }
  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(function () {
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    addRunDependency('errand-saves');
    if (typeof navigator === 'undefined' || !navigator.locks) return readSaves();
    takeLock({ ifAvailable: true });
  });

  // The write-back starts after the current call into the game has returned, so it sees
  // the commit finished (and SQLite's journal gone). One runs at a time; a request
  // meanwhile runs another after it; a failed one is tried once more.
  var syncing = false, again = false, retried = false;
  // Write-backs asked for, those IndexedDB holds, and the count when the quick copy was made.
  var changes = 0, writtenUpTo = 0, copied = -1;
  function sync() {
    if (lost) { syncing = false; return; }
    syncing = true;
    var covers = changes;
    FS.syncfs(false, function (error) {
      syncing = false;
      // IndexedDB now holds everything up to `covers`: a copy made before that is spent.
      if (!error) writtenUpTo = Math.max(writtenUpTo, covers);
      if (!error && copied >= 0 && covers > copied) dropCopy();
      if (error && !retried) {
        retried = true;
        again = true;
      } else {
        if (error) console.error('saves: cannot be written to the browser\'s storage: ' + error);
        retried = false;
      }
      if (again) { again = false; syncing = true; setTimeout(sync, 0); }
    });
  }
  // One last write-back once any running one is done; `done` after it.
  function flushThen(done) {
    if (syncing) return setTimeout(function () { flushThen(done); }, 50);
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.error('saves: cannot be written to the browser\'s storage: ' + error);
      else { writtenUpTo = changes; dropCopy(); }
      done();
    });
  }
  Module['errandSyncSaves'] = function () {
    if (lost) return;
    changes++;
    if (syncing) { again = true; return; }
    syncing = true;
    setTimeout(sync, 0);
  };

  // The copy in localStorage: {folder, files: {name: base64}} of the data folder's files
  // (the log and its older half left out: losing their tail loses no progress).
  var copyKey = 'errand-saves ' + dataDir, kMaxCopyBytes = 2 * 1024 * 1024;
  function leaving() {
    if (lost) return;
    if (changes > writtenUpTo) makeCopy();
    Module['errandSyncSaves']();
  }
  function listFiles(dir, into) {
    var names;
    try { names = FS.readdir(dir); } catch (e) { return into; }
    names.forEach(function (name) {
      if (name === '.' || name === '..') return;
      var p = dir + '/' + name, st = FS.stat(p);
      if (FS.isDir(st.mode)) listFiles(p, into);
      else if (FS.isFile(st.mode) && !/\.log(\.1)?$/.test(name)) into.push(p);
    });
    return into;
  }
  function makeCopy() {
    try {
      var files = {}, total = 0;
      listFiles(dataDir, []).forEach(function (p) {
        var bytes = FS.readFile(p), text = '';
        total += bytes.length;
        for (var i = 0; i < bytes.length; i += 0x8000)
          text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        files[p.slice(dataDir.length + 1)] = btoa(text);
      });
      if (total > kMaxCopyBytes) {
        console.error('saves: ' + total + ' bytes are more than the quick copy holds; IndexedDB alone keeps them');
        return;
      }
      localStorage.setItem(copyKey, JSON.stringify({ folder: dataDir, files: files }));
      copied = changes;
    } catch (e) {
      console.error('saves: the quick copy could not be made: ' + e);
    }
  }
  function dropCopy() {
    copied = -1;
    try { localStorage.removeItem(copyKey); } catch (e) {}
  }
  // Puts a copy left by a page that closed before its write-back over the folder read from
  // IndexedDB. A copy that does not read whole is refused and nothing of it is written.
  function restoreCopy() {
    var text;
    try { text = localStorage.getItem(copyKey); } catch (e) { return false; }
    if (text === null) return false;
    var decoded = [];
    try {
      var copy = JSON.parse(text);
      if (!copy || copy.folder !== dataDir || typeof copy.files !== 'object' || copy.files === null)
        throw new Error('not a copy of ' + dataDir);
      Object.keys(copy.files).forEach(function (name) {
        if (!/^[A-Za-z0-9_.-]+(\/[A-Za-z0-9_.-]+)*$/.test(name) || /(^|\/)\.\.?(\/|$)/.test(name))
          throw new Error('bad file name ' + JSON.stringify(name));
        var raw = atob(copy.files[name]), bytes = new Uint8Array(raw.length);
        for (var i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
        decoded.push([name, bytes]);
      });
    } catch (e) {
      console.error('saves: the quick copy in localStorage is damaged and was not used: ' + e);
      dropCopy();
      return false;
    }
    try { FS.mkdir(dataDir); } catch (e) {}
    decoded.forEach(function (entry) {
      var p = dataDir;
      entry[0].split('/').slice(0, -1).forEach(function (part) {
        p += '/' + part;
        try { FS.mkdir(p); } catch (e) {}
      });
      FS.writeFile(dataDir + '/' + entry[0], entry[1]);
    });
    copied = 0;  // spent once the write-back that follows has finished
    console.log('saves: restored ' + decoded.length + ' file(s) the last page left before its write-back');
    return true;
  }
  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') leaving();
    });
    window.addEventListener('pagehide', leaving);
  }
})();
