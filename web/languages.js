// The page in the player's language (emcc --pre-js, after faces.js and
// page_texts.js): the language the game will choose, told to it through
// LANGUAGE, the catalogue and the fonts of that language loaded before it
// draws, and the page's own texts in it.
//
// The game chooses as on the desktop: its language= setting (the settings
// file in the browser's storage), else LANGUAGE, which the page sets from
// the browser's languages. The page makes the same choice once the storage
// is read, so that the right faces have arrived when the first frame is
// drawn; the game then tells the page the language it took, at the start
// and whenever the menu's control changes it (main.cpp), and the page loads
// what that language needs and has the screen drawn again once it has.
//
// The game reads a catalogue at once when the control changes the language,
// so the catalogue of the next language the control steps to is fetched
// while the menu, where the control is, is on show: a first visit, which
// opens on a level, fetches its own language's alone.

var QUANDREL_SETTINGS = '/home/player/.config/quandrel/settings';
// Where the game looks for the catalogues (files/data_folders.h).
var QUANDREL_CATALOGUES = '/quandrel/locale';
// The languages in the order the menu's control steps through them.
var QUANDREL_LANGUAGE_ORDER = Object.keys(QUANDREL_LANGUAGE_FACES);

// The game's language for a locale name or code ("fr-CA", "pt", "zh-Hans"),
// as src/text/language.cpp reads it, or null for one it has no catalogue of.
function quandrelLanguageNamed(name) {
  var bare = String(name).split(/[.@]/)[0].replace(/-/g, '_');
  var parts = bare.split('_');
  var language = parts[0].toLowerCase();
  var territory = parts.length > 1 ? parts.slice(1).join('_').toLowerCase() : '';
  if (bare === 'C' || bare === 'POSIX' || language === 'en')
    return 'en';
  // Simplified Chinese only: there is no catalogue of the traditional script.
  if (language === 'zh')
    return ['', 'cn', 'sg', 'hans'].indexOf(territory) >= 0 || territory.indexOf('hans') === 0 ? 'zh_CN' : null;
  if (language === 'pt')
    return 'pt_BR';
  return QUANDREL_LANGUAGE_FACES.hasOwnProperty(language) ? language : null;
}

// The browser's languages the game has catalogues for, in the browser's order.
function quandrelBrowserLanguages() {
  var asked = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || 'en'];
  var known = [];
  for (var i = 0; i < asked.length; i++) {
    var code = quandrelLanguageNamed(asked[i]);
    if (code && known.indexOf(code) < 0)
      known.push(code);
  }
  return known;
}

// The language= setting of the settings file, when it has one.
function quandrelLanguageSetting() {
  var text;
  try {
    text = FS.readFile(QUANDREL_SETTINGS, { encoding: 'utf8' });
  } catch (error) {
    return null;
  }
  var found = /^language=(.*)$/m.exec(text);
  return found && found[1].trim() ? found[1].trim() : null;
}

// LANGUAGE holds the browser's languages the game knows, English where it
// knows none: emscripten's own LANG, from the browser's first language,
// would otherwise name one the game has no catalogue of on the console.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  var known = quandrelBrowserLanguages();
  ENV['LANGUAGE'] = known.length ? known.join(':') : 'en';
});

// Each face is loaded once, by every language that needs it. The promise
// is of whether any face had still to arrive.
var quandrelFaces = {};
function quandrelLoadFaces(code) {
  var wanted = QUANDREL_LANGUAGE_FACES[code] || [];
  var arriving = false;
  var loads = wanted.map(function (face) {
    var known = quandrelFaces[face.url];
    if (!known) {
      var descriptors = face.unicodeRange ? { unicodeRange: face.unicodeRange } : {};
      var loaded = new FontFace(face.family, 'url("' + face.url + '") format("woff2")', descriptors);
      document.fonts.add(loaded);
      known = quandrelFaces[face.url] = { face: loaded, promise: loaded.load() };
    }
    arriving = arriving || known.face.status !== 'loaded';
    return known.promise;
  });
  return Promise.all(loads).then(function () { return arriving; });
}

// Each catalogue is fetched once and written where the game reads it;
// English has none.
var quandrelCatalogues = {};
function quandrelLoadCatalogue(code) {
  if (code === 'en')
    return Promise.resolve();
  if (!quandrelCatalogues[code]) {
    quandrelCatalogues[code] = fetch('locale/' + code + '.mo').then(function (answer) {
      if (!answer.ok)
        throw new Error('locale/' + code + '.mo: ' + answer.status + ' ' + answer.statusText);
      return answer.arrayBuffer();
    }).then(function (bytes) {
      FS.mkdirTree(QUANDREL_CATALOGUES);
      FS.writeFile(QUANDREL_CATALOGUES + '/' + code + '.mo', new Uint8Array(bytes));
    });
  }
  return quandrelCatalogues[code];
}

// The catalogue the control would take the game to next, while the menu is
// on show (page.js tells of the screen).
function quandrelLoadNextCatalogue() {
  var at = QUANDREL_LANGUAGE_ORDER.indexOf(quandrelShownLanguage);
  if (at < 0 || document.querySelector('main').dataset.screen !== 'menu')
    return;
  var next = QUANDREL_LANGUAGE_ORDER[(at + 1) % QUANDREL_LANGUAGE_ORDER.length];
  quandrelLoadCatalogue(next).catch(function (error) {
    console.error('the catalogue of ' + next + ' did not load: ' + error);
  });
}
(function () {
  var show = Module['quandrelShowControls'];
  Module['quandrelShowControls'] = function (screen) {
    show(screen);
    quandrelLoadNextCatalogue();
  };
})();

var quandrelShownLanguage = null;
function quandrelShowLanguage(code) {
  quandrelShownLanguage = code;
  document.documentElement.lang = code === 'en' ? 'en' : code.replace('_', '-');
  quandrelTranslatePage(code);
}

// Called once the storage is read (page.js), before the game starts: the
// language's catalogue and faces hold the start until they have loaded.
Module['quandrelHomeRead'] = function () {
  var setting = quandrelLanguageSetting();
  var known = quandrelBrowserLanguages();
  // A setting that names no known language is English, as in the game.
  var code = setting !== null ? quandrelLanguageNamed(setting) || 'en' : known.length ? known[0] : 'en';
  quandrelShowLanguage(code);
  addRunDependency('quandrel-language');
  // Without them the game starts in English, and says why.
  Promise.all([quandrelLoadCatalogue(code), quandrelLoadFaces(code)]).then(function () {
    removeRunDependency('quandrel-language');
  }, function (error) {
    console.error('the language ' + code + ' did not load: ' + error);
    removeRunDependency('quandrel-language');
  });
};

// The game's language, at the start and after each change (main.cpp).
Module['quandrelLanguage'] = function (code) {
  if (code !== quandrelShownLanguage)
    quandrelShowLanguage(code);
  quandrelLoadNextCatalogue();
  quandrelLoadFaces(code).then(function (arrived) {
    // Drawn meanwhile in another face, the screen is drawn again in its own.
    if (arrived && code === quandrelShownLanguage && Module['calledRun'])
      Module['ccall']('quandrel_redraw', null, [], []);
  }, function (error) {
    console.error('the font of ' + code + ' did not load: ' + error);
  });
};
