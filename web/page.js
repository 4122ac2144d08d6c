// The page's side of the game, run inside quandrel.js before the game
// starts (emcc --pre-js): the canvas, the console's messages, the home
// folder in the browser's storage, fullscreen, touch, the buttons of the
// game's keys for the screen on show, links to levels, copy and paste, and
// the end of the game. index.html holds the elements named here; its loader
// fetched the files the game starts with (loader.js).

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

// The page's CSS sizes the canvas, in fullscreen too, and the game sizes its
// pixels to that (main.cpp): emscripten's own scaling of a canvas whose
// parent is in fullscreen, a style of its own in the screen's pixels, would
// fight both, the canvas flipping between the two sizes at each resize.
// Its pixels alone are set.
//
// Emscripten's SDL reads the pixels of a surface other than the screen back
// from its canvas whenever something is drawn onto it (the game's
// back-buffer), and Chromium warns on the console of a canvas read back so
// often unless its context was made for that: those canvases' contexts are.
// SDL then takes the context made, since a canvas has only one. The screen's
// stays as it was, drawn by the graphics card.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  Browser.updateCanvasDimensions = function (canvas, width, height) {
    if (width && height) {
      canvas.widthNative = width;
      canvas.heightNative = height;
    }
    if (!canvas.widthNative || !canvas.heightNative)
      return;
    if (canvas.width !== canvas.widthNative)
      canvas.width = canvas.widthNative;
    if (canvas.height !== canvas.heightNative)
      canvas.height = canvas.heightNative;
  };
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
    // The language's font, once the settings say which (languages.js).
    Module['quandrelHomeRead']();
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
  document.getElementById('loading').textContent = quandrelText('The game stopped: ') + what;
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
// game's alone and never presses a button again. SDL reads Shift from its
// own key's state, not from the event's flag: a shifted key is sent between
// Shift's own down and up.
var QUANDREL_KEYS = {
  h: ['h', 'KeyH', 72], u: ['u', 'KeyU', 85], r: ['r', 'KeyR', 82], m: ['m', 'KeyM', 77], s: ['s', 'KeyS', 83],
  Escape: ['Escape', 'Escape', 27], F1: ['F1', 'F1', 112],
  n: ['n', 'KeyN', 78], e: ['e', 'KeyE', 69], z: ['z', 'KeyZ', 90], y: ['y', 'KeyY', 89], g: ['g', 'KeyG', 71],
  c: ['c', 'KeyC', 67], x: ['x', 'KeyX', 88], i: ['i', 'KeyI', 73], t: ['t', 'KeyT', 84], a: ['a', 'KeyA', 65],
  l: ['l', 'KeyL', 76], L: ['L', 'KeyL', 76, true], p: ['p', 'KeyP', 80], P: ['P', 'KeyP', 80, true],
  Delete: ['Delete', 'Delete', 46], Return: ['Enter', 'Enter', 13], Backspace: ['Backspace', 'Backspace', 8],
};
var QUANDREL_SHIFT = ['Shift', 'ShiftLeft', 16];
function quandrelKeyEvent(type, key, shift) {
  var event = new KeyboardEvent(type, { key: key[0], code: key[1], keyCode: key[2], which: key[2], shiftKey: shift,
                                        bubbles: true, cancelable: true });
  // Browsers that leave the legacy code out of a new event's fields.
  if (event.keyCode !== key[2])
    Object.defineProperty(event, 'keyCode', { value: key[2] });
  document.dispatchEvent(event);
}
function quandrelSendKey(name) {
  var key = QUANDREL_KEYS[name];
  var shift = key[3] === true;
  if (shift)
    quandrelKeyEvent('keydown', QUANDREL_SHIFT, true);
  quandrelKeyEvent('keydown', key, shift);
  quandrelKeyEvent('keyup', key, shift);
  if (shift)
    quandrelKeyEvent('keyup', QUANDREL_SHIFT, false);
}

// Each button belongs to the sets of screens its data-screens names; the
// game says which is on show (main.cpp), "code" while the editor takes every
// key into a code. Where the buttons stand under the canvas, the canvas
// leaves room for as many rows as the set takes (--controls): measured, since
// the editor's set fills as many columns as fit. A taller row of buttons
// only ever makes the canvas smaller and the rows more, so the measure
// settles within a few rounds.
var quandrelControls = document.getElementById('controls');
var quandrelButtons = Array.prototype.slice.call(quandrelControls.querySelectorAll('button'));
var QUANDREL_FIT_ROUNDS = 8;
function quandrelFitControls() {
  var main = document.querySelector('main');
  for (var round = 0; round < QUANDREL_FIT_ROUNDS; round++) {
    var wanted = quandrelControls.getBoundingClientRect().height + 'px';
    if (main.style.getPropertyValue('--controls') === wanted)
      return;
    main.style.setProperty('--controls', wanted);
  }
}
Module['quandrelShowControls'] = function (screen) {
  document.querySelector('main').dataset.screen = screen;
  quandrelButtons.forEach(function (button) {
    button.hidden = button.dataset.screens.split(' ').indexOf(screen) < 0;
  });
  quandrelFitControls();
};
window.addEventListener('resize', quandrelFitControls);

// Text pasted on the page goes to the editor's code (Ctrl+V reaches the
// browser, not SDL: see the keys above). A link to a level pasted whole
// gives its code.
function quandrelCodeIn(text) {
  var mark = text.lastIndexOf('#');
  var code = mark < 0 ? text : text.slice(mark + 1);
  try {
    code = decodeURIComponent(code);
  } catch (error) {
    // A stray '%' is left for the game to name.
  }
  return code.trim();
}
function quandrelPaste(text) {
  if (Module['calledRun'])
    Module['ccall']('quandrel_paste', null, ['string'], [quandrelCodeIn(text)]);
}
document.addEventListener('paste', function (event) {
  var text = event.clipboardData ? event.clipboardData.getData('text') : '';
  if (!text)
    return;
  event.preventDefault();
  quandrelPaste(text);
});
// A phone has no Ctrl+V: its button reads the clipboard where the browser
// lets it, and asks for the code otherwise.
function quandrelAskForCode() {
  var ask = function () {
    var text = window.prompt(quandrelText("Paste a level's code or link:"));
    if (text)
      quandrelPaste(text);
  };
  if (!navigator.clipboard || !navigator.clipboard.readText) {
    ask();
    return;
  }
  navigator.clipboard.readText().then(function (text) {
    if (text.trim())
      quandrelPaste(text);
    else
      ask();
  }, ask);
}
var QUANDREL_ACTIONS = { paste: quandrelAskForCode };

quandrelButtons.forEach(function (button) {
  button.addEventListener('mousedown', function (event) { event.preventDefault(); });
  button.addEventListener('click', function () {
    if (button.dataset.action)
      QUANDREL_ACTIONS[button.dataset.action]();
    else
      quandrelSendKey(button.dataset.key);
  });
});
Module['quandrelShowControls']('board');

// A link to a level is the page's address with its share code after '#'.
// The game reads it as it starts; a new one while the page is open is
// played at once.
Module['quandrelLinkCode'] = function () {
  return quandrelCodeIn(location.hash);
};
Module['quandrelLinkTo'] = function (code) {
  return location.origin + location.pathname + '#' + code;
};
window.addEventListener('hashchange', function () {
  var code = Module['quandrelLinkCode']();
  if (code && Module['calledRun'])
    Module['ccall']('quandrel_play_link', null, ['string'], [code]);
});

// The editor's share control copies the link to its level: through the
// clipboard's own call where there is one, else (or when it refuses) by
// copying the text selected in a field of its own, the older way some
// browsers still allow. Where both are refused, the game's panel says to
// copy the link, and the page offers it in a field that can be copied from.
function quandrelCopyBySelection(text) {
  var field = document.createElement('textarea');
  field.value = text;
  field.setAttribute('readonly', '');
  field.style.position = 'fixed';
  field.style.top = '0';
  field.style.opacity = '0';
  document.body.appendChild(field);
  field.select();
  field.setSelectionRange(0, text.length);
  var copied = false;
  try {
    copied = document.execCommand('copy');
  } catch (error) {
    copied = false;
  }
  document.body.removeChild(field);
  return copied;
}
function quandrelOfferLink(link) {
  window.prompt(quandrelText('Copy this link:'), link);
}
Module['quandrelCopyLink'] = function (link) {
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(link).catch(function () {
      if (quandrelCopyBySelection(link))
        return;
      Module['ccall']('quandrel_link_refused', null, ['string'], [link]);
      quandrelOfferLink(link);
    });
    return true;
  }
  if (quandrelCopyBySelection(link))
    return true;
  // Once the game has drawn the panel that says so.
  setTimeout(function () { quandrelOfferLink(link); }, 0);
  return false;
};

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
