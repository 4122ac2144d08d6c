// The page's own texts in the game's languages (emcc --pre-js): its
// loading line's Retry and its ended line, its buttons' labels and titles,
// the help and the lines the page's script writes (the loader's line of
// progress stays English: the language is known only once the script runs). Each language's table
// (page_texts.json) is keyed by the
// English text as index.html and page.js hold it, spaces run together, so
// that a text missing from a table, or new on the page, stays English. A
// title "Phrase (key)" is looked up by its phrase; the key stays.
//
// English is never written: the page keeps the texts it was built with.

// The tables, one file a language (page-fr.json) made from page_texts.json,
// fetched only by a page in that language.
var quandrelPageTables = {};

var quandrelPageLanguage = 'en';

// The text in the page's language, or the English given.
function quandrelText(english) {
  var table = quandrelPageTables[quandrelPageLanguage];
  var key = english.replace(/\s+/g, ' ');
  return table && table.hasOwnProperty(key) ? table[key] : english;
}

// A title "Phrase (key)": the phrase translated, the key as it is.
function quandrelTitle(english) {
  var found = /^(.*) \(([^()]*)\)$/.exec(english);
  return found ? quandrelText(found[1]) + ' (' + found[2] + ')' : quandrelText(english);
}

// The page's texts in the language: each element's English is kept the
// first time, so that a later change, back to English too, starts from it.
var QUANDREL_TEXT_PLACES = [
  ['#loading-retry', 'textContent', quandrelText], ['#ended p:first-child', 'textContent', quandrelText],
  ['#again', 'textContent', quandrelText], ['#controls', 'aria-label', quandrelText],
  ['#controls button', 'textContent', quandrelText], ['#controls button', 'title', quandrelTitle],
  ['#controls button', 'aria-label', quandrelText], ['#help summary', 'textContent', quandrelText],
  ['#help p', 'innerHTML', quandrelText],
];
var quandrelEnglish = new Map();
function quandrelTranslatePage(code) {
  quandrelPageLanguage = code;
  if (code !== 'en' && !quandrelPageTables[code]) {
    fetch('page-' + code + '.json').then(function (answer) {
      if (!answer.ok)
        throw new Error(answer.status + ' ' + answer.statusText);
      return answer.json();
    }).then(function (table) {
      quandrelPageTables[code] = table;
      if (quandrelPageLanguage === code)
        quandrelWritePage(code);
    }, function (error) {
      console.error('the texts of the page in ' + code + ' did not load: ' + error);
    });
    return;
  }
  quandrelWritePage(code);
}
function quandrelWritePage(code) {
  QUANDREL_TEXT_PLACES.forEach(function (place) {
    document.querySelectorAll(place[0]).forEach(function (element) {
      var attribute = place[1] !== 'textContent' && place[1] !== 'innerHTML';
      if (attribute && !element.hasAttribute(place[1]))
        return;
      var kept = quandrelEnglish.get(element) || {};
      quandrelEnglish.set(element, kept);
      if (!kept.hasOwnProperty(place[1]))
        kept[place[1]] = attribute ? element.getAttribute(place[1]) : element[place[1]];
      var english = kept[place[1]];
      var shown = code === 'en' ? english : place[2](english.trim());
      if (code === 'en' && (attribute ? element.getAttribute(place[1]) : element[place[1]]) === english)
        return;
      if (attribute)
        element.setAttribute(place[1], shown);
      else
        element[place[1]] = shown;
    });
  });
}
