// The page's side of the game, run before the program starts: the save folder kept on IndexedDB.
// At start the folder is read back whole; after that every change is written back by flush(), which
// the page calls twice a second and at once when it goes to the background or away.
Module['arguments'] = ['--data-dir', '/save'];
Module['preRun'] = Module['preRun'] || [];

var cellkeepSave = Module['cellkeepSave'] = {
  dir: '/save',
  on: false,
  written: new Map(),  // path -> mtime of what IndexedDB holds (directories too)
  warned: false,
  onFail: null,

  // What stands in the folder now. The shared-memory index of SQLite's log is rebuilt by SQLite
  // itself at every start, so it is not kept.
  local: function () {
    var out = new Map();
    var walk = function (dir) {
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..' || /-shm$/.test(name)) return;
        var p = dir + '/' + name;
        var st = FS.stat(p);
        out.set(p, { mtime: st.mtime.getTime(), dir: FS.isDir(st.mode), mode: st.mode, date: st.mtime });
        if (FS.isDir(st.mode)) walk(p);
      });
    };
    walk(this.dir);
    return out;
  },

  // Writes what changed and forgets what SQLite removed (its log after a checkpoint), in one
  // transaction: IndexedDB always holds one moment of the folder, never half of two.
  flush: function () {
    if (!this.on) return;
    var db = IDBFS.dbs[this.dir];
    if (!db) return;
    var self = this, now = Date.now();
    var local = this.local();
    var changed = [], gone = [];
    local.forEach(function (f, p) { if (self.written.get(p) !== f.mtime) changed.push(p); });
    this.written.forEach(function (t, p) { if (!local.has(p)) gone.push(p); });
    if (!changed.length && !gone.length) return;
    var tx;
    try {
      tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    } catch (e) {
      return this.fail(e);
    }
    var store = tx.objectStore(IDBFS.DB_STORE_NAME);
    changed.forEach(function (p) {
      var f = local.get(p);
      var entry = { 'timestamp': f.date, 'mode': f.mode };
      if (!f.dir) entry['contents'] = FS.readFile(p);
      store.put(entry, p);
      // a file written again within this millisecond keeps its time: write it once more next time
      self.written.set(p, f.mtime >= now - 1 ? -1 : f.mtime);
    });
    gone.forEach(function (p) { store['delete'](p); self.written['delete'](p); });
    tx.onerror = function () { self.written.clear(); self.fail(tx.error); };
    tx.onabort = tx.onerror;
    if (tx.commit) tx.commit();  // nothing more comes: let it land even if the page goes now
  },

  fail: function (e) {
    if (!this.warned && this.onFail) this.onFail(String(e && e.message || e));
    this.warned = true;
  }
};

Module['preRun'].push(function () {
  FS.mkdir(cellkeepSave.dir);
  var page = Module['cellkeepPage'] || {};
  try {
    FS.mount(IDBFS, {}, cellkeepSave.dir);
  } catch (e) {
    if (page.storeOff) page.storeOff(String(e));
    return;
  }
  Module['addRunDependency']('cellkeep-save');
  FS.syncfs(true, function (err) {
    // A browser that refuses IndexedDB (some private modes) still plays, from memory.
    if (err) {
      if (page.storeOff) page.storeOff(String(err));
    } else {
      var local = cellkeepSave.local();
      FS.readdir(cellkeepSave.dir).forEach(function (n) { if (/-shm$/.test(n)) FS.unlink(cellkeepSave.dir + '/' + n); });
      local.forEach(function (f, p) { cellkeepSave.written.set(p, f.mtime); });
      cellkeepSave.on = true;
      if (page.storeOn) page.storeOn();
    }
    Module['removeRunDependency']('cellkeep-save');
  });
});
