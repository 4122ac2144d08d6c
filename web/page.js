// The page's side of the game, run inside quandrel.js before the game
// starts (emcc --pre-js): the canvas, the console's messages, the home
// folder in the browser's storage, fullscreen, touch, the buttons of the
// game's keys and the end of the game. index.html holds the elements named
// here; its loader fetched the files the game starts with (loader.js).

Module['canvas'] = document.getElementById('screen');
// The sounds are decoded by Web Audio when the game loads them, not by the
// loader.
Module['noAudioDecoding'] = true;

// The game's standard error goes to the console, one line each, but for
// emscripten's notice that its SDL copies a canvas into memory when
// something is drawn onto a surface other than the screen: the game draws
// onto its back-buffer by design, and a console is for what went wrong.
var QUANDREL_CANVAS_NOTICE = 'WARNING: copying canvas data to memory for compatibility';
Module['printErr'] = function (text) {
  if (text !== QUANDREL_CANVAS_NOTICE)
    console.warn(text);
};

// Emscripten's SDL reads the pixels of a surface other than the screen back
// from its canvas whenever something is drawn onto it (the game's
// back-buffer), and Chromium warns on the console of a canvas read back so
// often unless its context was made for that: those canvases' contexts are.
// SDL then takes the context made, since a canvas has only one. The screen's
// stays as it was, drawn by the graphics card.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  var createContext = Browser.createContext;
  Browser.createContext = function (canvas, useWebGL, isScreen) {
    if (!useWebGL && !isScreen)
      canvas.getContext('2d', { willReadFrequently: true });
    return createContext.apply(Browser, arguments);
  };
});

// Browsers let a page's sound start only once the player has clicked,
// tapped or typed, and say so on the console of every AudioContext made or
// resumed before: the game's is made at the first of those, during its
// event, so that it starts at once. Until then emscripten's SDL decodes the
// game's sounds with a context that plays nothing (an OfflineAudioContext);
// the buffers it makes play in any context. Should a sound be asked for
// before, the game's context is made then.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  var QUANDREL_DECODING_RATE = 44100;
  var decoder = null;
  var waiting = null;
  function realContext() {
    if (SDL.audioContext === waiting)
      SDL.audioContext = new AudioContext();
    return SDL.audioContext;
  }
  SDL.openAudioContext = function () {
    if (SDL.audioContext || typeof AudioContext === 'undefined')
      return;
    decoder = new OfflineAudioContext(1, 1, QUANDREL_DECODING_RATE);
    waiting = {
      state: 'running',
      decodeAudioData: function (data, decoded, failed) { return decoder.decodeAudioData(data, decoded, failed); },
      createBufferSource: function () { return realContext().createBufferSource(); },
      createGain: function () { return realContext().createGain(); },
      createPanner: function () { return realContext().createPanner(); },
      createBuffer: function (channels, length, rate) { return realContext().createBuffer(channels, length, rate); },
      get destination() { return realContext().destination; },
      get currentTime() { return realContext().currentTime; },
    };
    SDL.audioContext = waiting;
  };
  ['keydown', 'mousedown', 'pointerdown', 'pointerup', 'touchend'].forEach(function (type) {
    window.addEventListener(type, function () {
      if (!SDL.audioContext || (navigator.userActivation && !navigator.userActivation.isActive))
        return;
      var context = realContext();
      if (context.state === 'suspended')
        context.resume();
    }, true);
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

// How large the page shows the canvas, in CSS pixels per frame pixel: the
// game reads it at each frame (main.cpp), draws the canvas at that size in
// the device's pixels, and where it is below 1 writes its small texts
// larger. It is measured then, since the browser runs the frame before it
// tells of a new size: the frame drawn after a turn of the phone is at the
// new size, in the new fonts.
var QUANDREL_FRAME_WIDTH = 800;
Module['quandrelShownScale'] = function () {
  return Module['canvas'].getBoundingClientRect().width / QUANDREL_FRAME_WIDTH;
};

// One finger plays, as a mouse would. Emscripten's SDL makes a press of
// every finger that lands on the canvas and a release of every one that
// lifts, so that a second finger would end a cut where it lands. Only the
// first finger's touches, while no other was down before it, reach SDL, as
// events of their own that name that finger alone; the others go nowhere,
// nor do the gestures they would make (a pinch's zoom, a swipe's scroll). A
// cancelled touch ends as a lifted one, so that SDL's button is released.
// SDL also takes a touch's clientX for its pageX: the events it gets have
// the page's coordinates in both, right when the page is scrolled.
var quandrelFinger = null;
function quandrelTellSDL(type, touch) {
  var event = new Event(type, { bubbles: true, cancelable: true });
  var finger = { identifier: touch.identifier, clientX: touch.pageX, clientY: touch.pageY, pageX: touch.pageX,
                 pageY: touch.pageY };
  var down = type === 'touchend' ? [] : [finger];
  Object.defineProperties(event, {
    touches: { value: down },
    targetTouches: { value: down },
    changedTouches: { value: [finger] },
    quandrelFinger: { value: true },
  });
  Module['canvas'].dispatchEvent(event);
}
['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
  window.addEventListener(type, function (event) {
    if (event.target !== Module['canvas'] || event.quandrelFinger)
      return;
    event.preventDefault();
    event.stopPropagation();
    if (type === 'touchstart') {
      if (quandrelFinger === null && event.targetTouches.length === event.changedTouches.length) {
        quandrelFinger = event.changedTouches[0].identifier;
        quandrelTellSDL(type, event.changedTouches[0]);
      }
      return;
    }
    for (var i = 0; i < event.changedTouches.length; i++) {
      var touch = event.changedTouches[i];
      if (touch.identifier !== quandrelFinger)
        continue;
      if (type === 'touchend' || type === 'touchcancel') {
        quandrelFinger = null;
        quandrelTellSDL('touchend', touch);
      } else {
        quandrelTellSDL(type, touch);
      }
    }
  }, { capture: true, passive: false });
});

// The buttons beside or under the canvas are the game's keys: each sends
// its key down and up where emscripten's SDL listens for keys, with the key
// code SDL reads. They take no focus, so that a key typed later is the
// game's alone and never presses a button again.
var QUANDREL_KEYS = {
  h: ['h', 'KeyH', 72], u: ['u', 'KeyU', 85], r: ['r', 'KeyR', 82], m: ['m', 'KeyM', 77], s: ['s', 'KeyS', 83],
  Escape: ['Escape', 'Escape', 27], F1: ['F1', 'F1', 112],
};
function quandrelSendKey(name) {
  var key = QUANDREL_KEYS[name];
  ['keydown', 'keyup'].forEach(function (type) {
    var event = new KeyboardEvent(type, { key: key[0], code: key[1], keyCode: key[2], which: key[2], bubbles: true,
                                          cancelable: true });
    // Browsers that leave the legacy code out of a new event's fields.
    if (event.keyCode !== key[2])
      Object.defineProperty(event, 'keyCode', { value: key[2] });
    document.dispatchEvent(event);
  });
}
Array.prototype.forEach.call(document.querySelectorAll('#controls button'), function (button) {
  button.addEventListener('mousedown', function (event) { event.preventDefault(); });
  button.addEventListener('click', function () { quandrelSendKey(button.dataset.key); });
});

// The help stands open where the window has room for it all, beside the
// canvas or under it; elsewhere it stays folded until the player opens it.
(function () {
  var help = document.getElementById('help');
  help.open = true;
  help.open = help.clientHeight >= help.scrollHeight && document.scrollingElement.scrollHeight <= window.innerHeight &&
              document.scrollingElement.scrollWidth <= window.innerWidth;
})();

// The right button places a cut's first point: no menu of the browser's.
Module['canvas'].addEventListener('contextmenu', function (event) {
  event.preventDefault();
});
