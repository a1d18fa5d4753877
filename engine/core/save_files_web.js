// The page's saves: the data folder /save lives in the browser's IndexedDB (IDBFS). It is
// read back before main() starts, and written back after each commit the game reports
// (SaveFiles::Committed) and whenever the page is hidden or left, so a closed tab loses
// nothing that was committed. Without a --data-dir the game's data folder is
// /save/default.
(function () {
  var args = Module['arguments'] || [];
  if (args.indexOf('--data-dir') < 0) args = args.concat(['--data-dir', '/save/default']);
  Module['arguments'] = args;

  // As on the desktop, one copy of the game at a time on one data folder: a second tab on
  // the same saves would write its older copy over the first one's progress. The lock
  // (the page's Web Locks) is held for the page's life; without it the game does not start.
  var dataDir = args[args.indexOf('--data-dir') + 1];
  function readSaves() {
    FS.syncfs(true, function (error) {
      if (error) console.error('saves: cannot be read from the browser\'s storage: ' + error);
      removeRunDependency('errand-saves');
    });
  }
  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(function () {
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    addRunDependency('errand-saves');
    if (typeof navigator === 'undefined' || !navigator.locks) return readSaves();
    navigator.locks.request('errand-city ' + dataDir, { ifAvailable: true }, function (lock) {
      if (!lock) {
        abort('the data directory "' + dataDir + '" is in use by another copy of the game (another tab)');
        return;
      }
      readSaves();
      return new Promise(function () {});
    });
  });

  // The write-back starts after the current call into the game has returned, so it sees
  // the commit finished (and SQLite's journal gone). One runs at a time; a request
  // meanwhile runs another after it; a failed one is tried once more.
  var syncing = false, again = false, retried = false;
  function sync() {
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error && !retried) {
        retried = true;
        again = true;
      } else {
        if (error) console.error('saves: cannot be written to the browser\'s storage: ' + error);
        retried = false;
      }
      if (again) { again = false; syncing = true; setTimeout(sync, 0); }
      else written.splice(0).forEach(function (done) { done(); });
    });
  }
  // Resolves once every write-back asked for so far has finished: what a test waits on
  // before it closes or reloads the page.
  var written = [];
  Module['errandSavesWritten'] = function () {
    return new Promise(function (done) {
      if (syncing) written.push(done);
      else done();
    });
  };
  Module['errandSyncSaves'] = function () {
    if (syncing) { again = true; return; }
    syncing = true;
    setTimeout(sync, 0);
  };
  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') Module['errandSyncSaves']();
    });
    window.addEventListener('pagehide', function () { Module['errandSyncSaves'](); });
  }
})();
