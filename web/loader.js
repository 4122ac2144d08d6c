// The page's loader, inlined at the top of index.html by make_site.py: it
// asks for the module's script, the module, the data file and the font at
// once, before the page's body is read, so that they share the line from
// the first round trip instead of waiting for the script to ask for the
// others. It counts their bytes as they come for the progress bar, says
// which one failed and why, with a button that asks for it again, and
// hands them to the module (page.js and loaded_files.js take them there).
// Once the game shows its first frame, it registers the service worker
// that keeps the site for playing offline.
(function () {
  'use strict';
  // Each file's name (by its content) and size, written by make_site.py.
  var FILES = @SITE_FILES@;
  var KEYS = Object.keys(FILES);
  var KILOBYTE = 1000;
  var received = {};
  var failures = {};
  var total = 0;
  KEYS.forEach(function (key) {
    received[key] = 0;
    total += FILES[key].size;
  });

  // The loading line, in the body, which may not have been read yet: shown
  // again once it is.
  function show() {
    var bar = document.getElementById('loading-bar');
    var line = document.getElementById('loading-line');
    var retry = document.getElementById('loading-retry');
    if (!bar || !line || !retry)
      return;
    var done = 0;
    KEYS.forEach(function (key) { done += Math.min(received[key], FILES[key].size); });
    var failed = KEYS.filter(function (key) { return failures[key]; });
    bar.max = total;
    bar.value = done;
    retry.hidden = failed.length === 0;
    if (failed.length > 0) {
      line.textContent = failed.map(function (key) { return failures[key]; }).join(' ');
      return;
    }
    line.textContent = 'Loading ' + Math.floor(100 * done / total) + ' % (' + Math.round(done / KILOBYTE) + ' of ' +
                       Math.round(total / KILOBYTE) + ' kB)';
  }
  document.addEventListener('DOMContentLoaded', show);

  // A stream of the response's body that counts its bytes as they are read.
  function counted(key, response) {
    var reader = response.body.getReader();
    return new ReadableStream({
      pull: function (controller) {
        return reader.read().then(function (step) {
          if (step.done) {
            controller.close();
            return;
          }
          received[key] += step.value.byteLength;
          show();
          controller.enqueue(step.value);
        });
      },
      cancel: function (why) { return reader.cancel(why); },
    });
  }

  // What Retry does: each file that failed is asked for again.
  var attempts = [];
  document.addEventListener('click', function (event) {
    if (event.target && event.target.id === 'loading-retry')
      attempts.forEach(function (again) { again(); });
  });

  // Fetches the file and makes something of its counted body (use), again
  // each time Retry is pressed after a failure, until it works: the promise
  // holds the first thing made. Each failure is one line of the console's
  // and the loading line says it.
  function load(key, use) {
    var name = FILES[key].url;
    var settle;
    var made = new Promise(function (resolve) { settle = resolve; });
    function attempt() {
      received[key] = 0;
      delete failures[key];
      show();
      fetch(name).then(function (response) {
        if (!response.ok)
          throw new Error('the server answered ' + response.status + (response.statusText ? ' ' + response.statusText : ''));
        return use(counted(key, response));
      }, function () {
        throw new Error('the network did not answer');
      }).then(settle, function (error) {
        failures[key] = name + ' did not load: ' + (error && error.message ? error.message : error) + '.';
        console.error(failures[key]);
        show();
      });
    }
    attempts.push(function () {
      if (failures[key])
        attempt();
    });
    attempt();
    return made;
  }

  // The module compiles while it arrives, whatever type the host names it
  // by; it is instantiated once the script asks, with the script's imports.
  var compiled = load('module', function (body) {
    return WebAssembly.compileStreaming(new Response(body, { headers: { 'Content-Type': 'application/wasm' } }));
  });
  var data = load('data', function (body) { return new Response(body).arrayBuffer(); });
  // The game opens its font by the path that the face is named after.
  var font = load('font', function (body) {
    return new Response(body).arrayBuffer().then(function (bytes) {
      var face = new FontFace(FILES.font.family, bytes);
      return face.load().then(function () { document.fonts.add(face); });
    });
  });

  window.Module = {
    instantiateWasm: function (imports, receive) {
      compiled.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
      }).catch(function (error) {
        var line = document.getElementById('loading-line');
        if (line)
          line.textContent = 'The game could not start: ' + error;
        console.error('the game could not start: ' + error);
      });
      return {};
    },
    quandrelData: data,
    quandrelFont: font,
    postRun: [function () {
      // Playing offline and installing need a worker, which a browser only
      // takes from a secure origin; elsewhere the page plays online only.
      if (!('serviceWorker' in navigator))
        return;
      navigator.serviceWorker.register('sw.js').catch(function (error) {
        console.error('the site cannot be kept for playing offline: ' + error);
      });
    }],
  };

  // The script runs once the body is read, since page.js looks for the
  // page's elements as it starts.
  var script = load('script', function (body) { return new Response(body).text(); });
  var bodyRead = new Promise(function (resolve) {
    if (document.readyState !== 'loading')
      resolve();
    else
      document.addEventListener('DOMContentLoaded', resolve);
  });
  Promise.all([script, bodyRead]).then(function (done) {
    var element = document.createElement('script');
    element.textContent = done[0];
    document.body.appendChild(element);
  });
})();
