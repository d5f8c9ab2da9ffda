// The page's side of the game, run before the program starts: the save folder on IndexedDB,
// loading progress, and the page's lifecycle handed to the game (see index.html for the rest).
Module['arguments'] = ['--data-dir', '/save'];
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/save');
  var page = Module['cellkeepPage'] || {};
  try {
    FS.mount(IDBFS, {}, '/save');
  } catch (e) {
    if (page.storeOff) page.storeOff(String(e));
    return;
  }
  Module['addRunDependency']('cellkeep-save');
  FS.syncfs(true, function (err) {
    // A browser that refuses IndexedDB (some private modes) still plays, from memory.
    if (err) {
      page.storeOff && page.storeOff(String(err));
    } else {
      page.storeOn && page.storeOn();
    }
    Module['removeRunDependency']('cellkeep-save');
  });
});
