// The page side of the browser build, run before the game starts (emcc --pre-js): it keeps
// the player's data in IndexedDB, fetches the chapter's package into that same storage, tells
// the player in words what is missing (storage, WebGL, sound, the server), and starts the game
// in the play mode the address asks for: ?package=NAME&chapter=N.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  'use strict';
  var root = '/storyloom';  // persisted in IndexedDB: player data and the package cache
  var params = new URLSearchParams(location.search);
  var packageName = params.get('package') || 'book_1.en';
  var chapter = params.get('chapter') || '1';
  var patch = params.get('patch') || '1';  // the content server's folder of package versions
  var status = document.getElementById('status');
  var notes = [];
  var persistent = false;

  function say(text) {
    notes.push(text);
    if (status) {
      status.textContent = notes.join(' ');
      status.hidden = false;
    }
    console.log('storyloom: ' + text);
  }
  function unsay(text) {
    notes = notes.filter(function (n) { return n !== text; });
    if (status) {
      status.textContent = notes.join(' ');
      status.hidden = notes.length === 0;
    }
  }
  Module.say = say;
  Module.transcript = [];
  // The transcript of rows entered, for people reading the console and for the page's tests.
  Module.print = function (line) {
    Module.transcript.push(line);
    if (Module.firstRowAt === undefined) Module.firstRowAt = performance.now();
    // When the first line the player reads appeared (rows with text: des_id, type, title, text).
    if (Module.firstLineAt === undefined && (line.split('\t')[3] || '') !== '')
      Module.firstLineAt = performance.now();
    console.log(line);
  };
  Module.printErr = function (line) { console.warn(line); };
  Module.onAbort = function (what) { say('The game stopped because of an error (' + what + '). Reload the page to start again.'); };

  // Names come from the address, so they are checked before they become paths.
  var plainName = /^[A-Za-z0-9][A-Za-z0-9_.-]*$/;
  if (!plainName.test(packageName) || !plainName.test(patch) || !/^[0-9]{1,4}$/.test(chapter)) {
    say('This address names no chapter the game can play (package "' + packageName +
        '", chapter "' + chapter + '").');
    Module.noInitialRun = true;
    return;
  }
  Module.arguments = ['--play', root + '/cache/' + packageName, '--chapter', chapter,
                      '--data-dir', root + '/player', '--transcript', '--keep-place'];
  if (params.get('choices') && /^[0-9,]+$/.test(params.get('choices')))
    Module.arguments.push('--choices', params.get('choices'));

  function hasWebGL() {
    try {
      var probe = document.createElement('canvas');
      return !!(probe.getContext('webgl2') || probe.getContext('webgl'));
    } catch (e) {
      return false;
    }
  }
  if (!hasWebGL() || params.get('webgl') === '0')
    say('This browser cannot draw with WebGL, so the game draws in software, which is slower.');
  if (params.get('webgl') === '0') Module.preRun = [function () { ENV.SDL_RENDER_DRIVER = 'software'; }];

  function ensureFolder(path) {
    try { FS.mkdir(path); } catch (e) { /* already there */ }
  }

  // Written back a second after each change, and when the page is hidden or closed.
  var syncing = false;
  function persist() {
    if (!persistent || syncing) return;
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) {
        persistent = false;
        say('Progress can no longer be saved in this browser; it lasts until the page closes.');
      }
    });
  }
  Module.persist = persist;
  setInterval(persist, 1000);
  document.addEventListener('visibilitychange', function () { if (document.hidden) persist(); });
  window.addEventListener('pagehide', persist);

  // Asked for at once, while the game's own files are still coming.
  var download = fetch('/content/web/' + patch + '/' + packageName, { cache: 'no-cache' })
    .then(function (reply) {
      if (!reply.ok) throw new Error('the server answered ' + reply.status);
      return reply.arrayBuffer();
    });
  download.catch(function () { /* handled once the storage is ready */ });

  function fetchPackage(done) {
    var file = root + '/cache/' + packageName;
    var cached = false;
    try { cached = FS.stat(file).size > 0; } catch (e) { /* not cached */ }
    download
      .then(function (bytes) {
        // Written beside and renamed, so a broken download never replaces a good copy.
        FS.writeFile(file + '.part', new Uint8Array(bytes));
        FS.rename(file + '.part', file);
        persist();
        done(true);
      })
      .catch(function (error) {
        if (cached) {
          say('The server cannot be reached (' + error.message + '), so the chapter plays from the copy kept in this browser.');
          done(true);
        } else {
          say('The server cannot be reached (' + error.message + ') and this browser holds no copy of the chapter yet. Check the connection and reload the page.');
          done(false);
        }
      });
  }

  Module.preRun = (Module.preRun || []).concat([function () {
    addRunDependency('storyloom-storage');
    ensureFolder(root);
    var ready = function () {
      ensureFolder(root + '/cache');
      ensureFolder(root + '/player');
      fetchPackage(function (ok) {
        if (!ok) Module.noInitialRun = true;
        removeRunDependency('storyloom-storage');
      });
    };
    try {
      if (typeof indexedDB === 'undefined' || params.get('storage') === '0') throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, root);
      FS.syncfs(true, function (error) {
        if (error) {
          say('This browser keeps no data for the page (private mode?), so progress lasts until the page closes.');
        } else {
          persistent = true;
        }
        ready();
      });
    } catch (e) {
      say('This browser keeps no data for the page (private mode?), so progress lasts until the page closes.');
      ready();
    }
  }]);

  // Browsers start sound only after a tap or a key; SDL resumes its audio then. The game
  // opens its sound device during its first frames, so the page looks for it a while.
  var soundNote = 'Tap to turn the sound on.';
  function watchSound(context) {
    if (context.state === 'running') return;
    say(soundNote);
    var settled = false;
    var blocked = function () {
      if (settled) return;
      settled = true;
      unsay(soundNote);
      say('This browser blocks sound for the page; the story goes on without it.');
    };
    var resume = function () {
      document.removeEventListener('pointerdown', resume, true);
      document.removeEventListener('keydown', resume, true);
      // A browser that keeps the sound off may answer, or never answer at all.
      context.resume().then(function () {
        if (context.state !== 'running') return blocked();
        settled = true;
        unsay(soundNote);
      }, blocked);
      setTimeout(function () { if (context.state !== 'running') blocked(); }, 3000);
    };
    document.addEventListener('pointerdown', resume, true);
    document.addEventListener('keydown', resume, true);
  }
  Module.postRun = [function () {
    var tries = 0;
    var look = setInterval(function () {
      var context = Module.SDL2 && Module.SDL2.audioContext;
      if (context || ++tries > 50) clearInterval(look);
      if (context) watchSound(context);
    }, 200);
  }];
})();
