// What the page's loader (loader.js, in index.html) fetched, taken into the
// module before the game starts (emcc --pre-js): the data file's levels
// written into the module's file system, and the font, which the loader
// adds to the page's faces. The game starts only once both are in.
//
// The data file is a line of JSON, a list of [path, size] in order, then
// the files' bytes one after the other (make_site.py).
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  addRunDependency('quandrel-loaded-files');
  Promise.all([Module['quandrelData'], Module['quandrelFont']]).then(function (loaded) {
    var bytes = new Uint8Array(loaded[0]);
    var end = bytes.indexOf(10);
    var at = end + 1;
    JSON.parse(new TextDecoder().decode(bytes.subarray(0, end))).forEach(function (entry) {
      var path = entry[0];
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes.subarray(at, at + entry[1]));
      at += entry[1];
    });
    removeRunDependency('quandrel-loaded-files');
  });
});
