// The game's side of the page, run in the scope of zorpwack.js before the
// game starts (emcc --pre-js): the player's name and home, and the folders
// of the hall of fame and of the remembered settings kept in the browser's
// storage.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // A page has no login name: the hall of fame records "player".
  ENV['LOGNAME'] = 'player';
  ENV['HOME'] = '/home/web_user';
  [ENV['HOME'] + '/.local/share/zorpwack', ENV['HOME'] + '/.config/zorpwack'].forEach(function (folder) {
    FS.mkdirTree(folder);
    FS.mount(IDBFS, {}, folder);
  });

  // What the folders held is read back before the game starts.
  addRunDependency('zorpwack-storage');
  FS.syncfs(true, function (error) {
    if (error) err('zorpwack: the browser\'s storage could not be read: ' + error);
    removeRunDependency('zorpwack-storage');
  });

  // The hall of fame and the settings flush their folder (fsync) once a new
  // file is in place: that is when the folders are saved to the browser's
  // storage. One
  // save at a time, and one more when the folder was flushed meanwhile, or
  // when a save failed because the folder changed under it. (The files live
  // in memory, MEMFS's, whose folders have no fsync of their own.)
  var saving = false;
  var again = false;
  var failures = 0;
  function save() {
    if (saving) {
      again = true;
      return;
    }
    saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (!error) {
        failures = 0;
      } else if (++failures <= 3) {
        again = true;
      } else {
        err('zorpwack: the hall of fame and the settings could not be kept in the browser\'s storage: ' + error);
        failures = 0;
      }
      if (again) {
        again = false;
        save();
      }
    });
  }
  MEMFS.ops_table.dir.stream.fsync = function (stream) {
    if (stream.node.mount.type === IDBFS) save();
    return 0;
  };
});
