// The page's side of the game, run inside quandrel.js before the game
// starts (emcc --pre-js): the canvas, the home folder in the browser's
// storage, the font, fullscreen and the end of the game. index.html holds
// the elements named here.

Module['canvas'] = document.getElementById('screen');
// The sounds are read from the data file when the game loads them, and
// decoded by Web Audio then, not while the file is unpacked.
Module['noAudioDecoding'] = true;

// The game starts only once its font has loaded: emscripten's SDL_ttf draws
// with the CSS family named after the font's path, and would fall back on
// serif. The page declares that face (@font-face in index.html); it loads
// while the module and the data file do.
Module['preInit'] = (Module['preInit'] || []).concat(function () {
  addRunDependency('quandrel-font');
  Promise.all(Array.from(document.fonts, function (face) { return face.load(); })).then(function () {
    removeRunDependency('quandrel-font');
  }, function (error) {
    console.error('the font did not load: ' + error);
    removeRunDependency('quandrel-font');
  });
});

// The player's home folder, where the game keeps ~/.quandrel and
// ~/.config/quandrel/settings as on the desktop, lives in the browser's
// storage (IndexedDB), read before main starts. Reading it writes into the
// module's memory, so it waits for the module (preRun, not preInit).
var QUANDREL_HOME = '/home/player';
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  FS.mkdirTree(QUANDREL_HOME);
  FS.mount(IDBFS, {}, QUANDREL_HOME);
  ENV['HOME'] = QUANDREL_HOME;
  addRunDependency('quandrel-storage');
  FS.syncfs(true, function (error) {
    if (error)
      console.error('the results kept in this browser could not be read: ' + error);
    removeRunDependency('quandrel-storage');
  });
});

// Writes the home folder to the browser's storage, after the game wrote a
// file there. One write at a time: a request made meanwhile starts another
// when it ends, so the last files always reach the storage.
var quandrelFlushing = false;
var quandrelFlushAgain = false;
Module['quandrelFlushStorage'] = function () {
  if (quandrelFlushing) {
    quandrelFlushAgain = true;
    return;
  }
  quandrelFlushing = true;
  FS.syncfs(false, function (error) {
    quandrelFlushing = false;
    if (error)
      console.error('the results could not be kept in this browser: ' + error);
    if (quandrelFlushAgain) {
      quandrelFlushAgain = false;
      Module['quandrelFlushStorage']();
    }
  });
};

// The page says it is loading until the game waits for its first event,
// where main gives the browser its turn for the first time.
Module['postRun'] = (Module['postRun'] || []).concat(function () {
  document.getElementById('loading').hidden = true;
});
Module['onAbort'] = function (what) {
  document.getElementById('loading').textContent = 'The game stopped: ' + what;
  document.getElementById('loading').hidden = false;
};

// The player left from the menu: the page says so and offers a new game.
// SDL's listeners would go on queueing events that nothing reads any more.
Module['quandrelEnded'] = function () {
  ['keydown', 'keyup', 'keypress', 'mousedown', 'mouseup', 'mousemove', 'mouseout', 'wheel',
   'touchstart', 'touchmove', 'touchend'].forEach(function (type) {
    window.addEventListener(type, function (event) { event.stopPropagation(); }, true);
  });
  document.getElementById('ended').hidden = false;
};
document.getElementById('again').addEventListener('click', function () {
  location.reload();
});

// F11 asks for fullscreen from the page's own key handler, where the browser
// allows it; the game's own F11 is off here. Keys held with Control, Alt or
// Meta are the browser's, and so are F5 and F12: SDL would take them all.
window.addEventListener('keydown', function (event) {
  if (event.key === 'F11') {
    event.preventDefault();
    event.stopPropagation();
    if (document.fullscreenElement)
      document.exitFullscreen();
    else
      document.getElementById('stage').requestFullscreen();
    return;
  }
  if (event.ctrlKey || event.altKey || event.metaKey || event.key === 'F5' || event.key === 'F12')
    event.stopPropagation();
}, true);

// Pixels are scaled up as squares, crisp; scaled down, square pixels would
// drop whole rows and columns, and the game's lines with them.
new ResizeObserver(function () {
  var canvas = Module['canvas'];
  canvas.classList.toggle('shrunk', canvas.getBoundingClientRect().width < canvas.width);
}).observe(Module['canvas']);

// The right button places a cut's first point: no menu of the browser's.
Module['canvas'].addEventListener('contextmenu', function (event) {
  event.preventDefault();
});
