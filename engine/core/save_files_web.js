// The page's saves: the data folder /save lives in the browser's IndexedDB (IDBFS). It is
// read back before main() starts, and written back after each commit the game reports
// (SaveFiles::Committed) and whenever the page is hidden or left, so a closed tab loses
// nothing that was committed. Without a --data-dir the game's data folder is
// /save/default.
(function () {
  var args = Module['arguments'] || [];
  if (args.indexOf('--data-dir') < 0) args = args.concat(['--data-dir', '/save/default']);
  Module['arguments'] = args;

  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(function () {
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    addRunDependency('errand-saves');
    FS.syncfs(true, function (error) {
      if (error) console.error('saves: cannot be read from the browser\'s storage: ' + error);
      removeRunDependency('errand-saves');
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
