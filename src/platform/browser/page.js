// The page side of the browser build, run before the game starts (emcc --pre-js): it keeps
// the player's data in IndexedDB, tells the player in words what is missing (storage, WebGL,
// sound, the server), and starts the game against the server that serves the page; or, when
// the address names a chapter (?package=NAME&chapter=N, an author's link), fetches that
// package into the same storage and plays the chapter alone.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  'use strict';
  var root = '/storyloom';  // persisted in IndexedDB: player data and the package cache
  var params = new URLSearchParams(location.search);
  var playsChapter = params.has('package');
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
  // When each step of the start was reached (ms since the page began), for the figures:
  // storage (the player's data read back), runtime (the module compiled, the files in place),
  // firstFrame (FrameLoopBrowser.cpp); firstRowAt and firstLineAt come with the transcript.
  Module.marks = {};
  Module.mark = function (name) {
    if (Module.marks[name] === undefined) Module.marks[name] = performance.now();
  };
  var onReady = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    Module.mark('runtime');
    if (onReady) onReady();
  };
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

  var chapterPlay = playsChapter && window.StoryloomChapterPlay(params, root, say);
  if (playsChapter && !chapterPlay) {
    Module.noInitialRun = true;
    return;
  }
  Module.arguments = chapterPlay ? chapterPlay.arguments
    : ['--server', location.origin, '--content', location.origin + '/content/',
       '--data-dir', root + '/game', '--transcript'];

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

  // Written back a second after each change, and at once when the game pauses (the page is
  // hidden or closed; InputPage.cpp). A request while one is being written runs after it.
  var syncing = false;
  var again = false;
  function persist() {
    if (!persistent) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) {
        persistent = false;
        say('Progress can no longer be saved in this browser; it lasts until the page closes.');
      } else if (again) {
        again = false;
        persist();
      }
    });
  }
  Module.persist = persist;
  setInterval(persist, 1000);
  window.addEventListener('pagehide', persist);

  // The player's data is read back from IndexedDB before the game starts (and, for a chapter
  // link, the package is in place). It cannot begin sooner: the page's files live in the
  // module's memory, which exists only once the module is compiled.
  var noStorage = 'This browser keeps no data for the page (private mode?), so progress lasts until the page closes.';
  Module.preRun = (Module.preRun || []).concat([function () {
    addRunDependency('storyloom-storage');
    ensureFolder(root);
    var ready = function () {
      Module.mark('storage');
      ensureFolder(root + '/cache');
      ensureFolder(root + '/player');
      ensureFolder(root + '/game');
      var go = function (ok) {
        if (!ok) Module.noInitialRun = true;
        removeRunDependency('storyloom-storage');
      };
      if (chapterPlay) chapterPlay.fetchPackage(persist, go); else go(true);
    };
    try {
      if (typeof indexedDB === 'undefined' || params.get('storage') === '0') throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, root);
      FS.syncfs(true, function (error) {
        if (error) say(noStorage); else persistent = true;
        ready();
      });
    } catch (e) {
      say(noStorage);
      ready();
    }
  }]);

  // Browsers start sound only after a tap or a key; SDL resumes its audio then. The game
  // opens its sound device when it first plays something, so the page looks for it.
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
    // The music, in a file of its own so that it does not hold the start up.
    var music = document.createElement('script');
    music.src = 'storyloom-music.js';
    document.body.appendChild(music);
    var look = setInterval(function () {
      var context = Module.SDL2 && Module.SDL2.audioContext;
      if (!context) return;
      clearInterval(look);
      watchSound(context);
    }, 200);
  }];
})();
