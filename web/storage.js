// The page's persistent storage, mounted where the game keeps its settings file and its high
// scores and read in before the program starts, so the game finds the files as they were left.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/vorkane');
  FS.mount(IDBFS, {}, '/vorkane');
  addRunDependency('vorkane-storage');
  FS.syncfs(true, function (error) {
    if (error) console.error('vorkane: the stored settings could not be read: ' + error);
    removeRunDependency('vorkane-storage');
  });
});
