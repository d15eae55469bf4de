// The page's side of the game, run inside runner.js before main: saved data on IndexedDB, the safe
// area, sound after the first gesture, the pause when the page is out of sight, and a small window
// onto the running game (window.game) that the browser test reads. The page (web/shell.html) has
// downloaded and checked the game's files before this runs.
(function () {
  // The folder the preferences and the analytics file live in (HOME is /home/web_user here).
  var dataRoot = '/home/web_user/.local/share';
  var storage = { loaded: false, saves: 0, pending: false, error: '' };
  var saving = false;
  var again = false;
  var timer = 0;

  // Nothing reaches IndexedDB by itself: after the frame that changed saved files ends, their state
  // is copied there; a change during a copy is copied once that copy is done.
  function save() {
    if (timer) clearTimeout(timer);
    timer = 0;
    if (saving) { again = true; return; }
    saving = true;
    again = false;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error) storage.error = 'saving: ' + error;
      else storage.saves++;
      if (again) save();
      else storage.pending = false;
    });
  }
  function changed(path) {
    if (!storage.loaded || typeof path !== 'string' || path.indexOf(dataRoot + '/') !== 0) return;
    if (!storage.pending) {
      storage.pending = true;
      timer = setTimeout(save, 0);
    } else if (saving) {
      again = true;
    }
  }
  // At once, not after a timer: a page out of sight gets its timers late, and may be closed unseen.
  function saveNow() {
    if (!storage.loaded) return;
    storage.pending = true;
    save();
  }
  function watch(name, pathOf) {
    var original = FS[name];
    FS[name] = function () {
      var result = original.apply(FS, arguments);
      changed(pathOf.apply(null, arguments));
      return result;
    };
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.BR_ASSETS = '/assets';
    FS.mkdirTree(dataRoot);
    FS.mount(IDBFS, {}, dataRoot);
    watch('write', function (stream) { return stream.path; });
    watch('ftruncate', function (fd) { var stream = FS.getStream(fd); return stream && stream.path; });
    watch('truncate', function (path) { return typeof path === 'string' ? path : path && path.path; });
    watch('unlink', function (path) { return path; });
    watch('rename', function (from) { return from; });
    // The game starts only once what was saved is back, or the store would begin empty and overwrite it.
    addRunDependency('saved-data');
    FS.syncfs(true, function (error) {
      if (error) storage.error = 'loading: ' + error;
      storage.loaded = true;
      removeRunDependency('saved-data');
    });
  });
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    // Gone once the game has drawn its first frame, which the frame loop's own animation frame does first.
    requestAnimationFrame(function () {
      var loading = document.getElementById('loading');
      if (loading) loading.remove();
      if (Module.onFirstFrame) Module.onFirstFrame();
    });
  });

  function audioContext() { return Module.SDL2 && Module.SDL2.audioContext; }

  // Browsers let sound start only after a gesture, and some count only a touch's end as one: each
  // gesture resumes SDL's audio context until it runs (not while the page is out of sight).
  var hidden = false;
  var soundWasOn = false;
  function resumeAudio() {
    var context = audioContext();
    if (context && context.state !== 'running' && !hidden) context.resume();
  }
  ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, true);
  });

  // Out of sight (another tab, the home screen, a locked phone, the page closing): the game pauses as
  // its settings panel pauses it and syncs its store, the sound stops, and the saved files reach
  // IndexedDB at once. Back in sight the game goes on where it was, with its sound if it had any.
  function hide() {
    if (hidden) return;
    hidden = true;
    if (Module.calledRun) Module.ccall('web_set_background', null, ['number'], [1]);
    var context = audioContext();
    soundWasOn = !!context && context.state === 'running';
    if (soundWasOn) context.suspend();
    saveNow();
  }
  function show() {
    if (!hidden) return;
    hidden = false;
    if (Module.calledRun) Module.ccall('web_set_background', null, ['number'], [0]);
    var context = audioContext();
    if (context && soundWasOn) context.resume();
    // A page kept open for days asks now and then whether a new build was published.
    if (navigator.serviceWorker) navigator.serviceWorker.getRegistration().then(function (r) { if (r) r.update(); }).catch(function () {});
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') hide();
    else show();
  });
  window.addEventListener('pagehide', hide);
  window.addEventListener('freeze', hide);
  window.addEventListener('pageshow', function () { if (document.visibilityState === 'visible') show(); });

  // The browser's safe-area insets, measured on a probe that keeps them as its padding, and what of
  // them falls on the canvas, in canvas pixels: a landscape column may lie clear of a side's notch.
  var probe = null;
  Module.safeInsets = function () {
    var canvas = Module.canvas;
    if (!probe) {
      probe = document.createElement('div');
      probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
        'padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px)';
      document.body.appendChild(probe);
    }
    var style = getComputedStyle(probe);
    var rect = canvas.getBoundingClientRect();
    if (!rect.width || !rect.height || !canvas.width || !canvas.height) return null;
    var view = document.documentElement;
    var across = canvas.width / rect.width, down = canvas.height / rect.height;
    var inset = function (side) { return parseFloat(style['padding' + side]) || 0; };
    return {
      top: Math.max(0, inset('Top') - rect.top) * down,
      bottom: Math.max(0, inset('Bottom') - (view.clientHeight - rect.bottom)) * down,
      left: Math.max(0, inset('Left') - rect.left) * across,
      right: Math.max(0, inset('Right') - (view.clientWidth - rect.right)) * across,
    };
  };

  window.game = {
    // Frames, screen, scenes and touches as the game sees them; {running: false} until main has run.
    state: function () {
      if (!Module.calledRun) return { running: false };
      var state = JSON.parse(Module.ccall('web_state', 'string', [], []));
      state.running = true;
      return state;
    },
    // Where the main camera shows the first active object tagged `tag`, in pixels from the lower left,
    // with its depth in front of the camera; null when there is none.
    screenPoint: function (tag) {
      if (!Module.calledRun) return null;
      var point = JSON.parse(Module.ccall('web_screen_point', 'string', ['string'], [tag]));
      return 'x' in point ? point : null;
    },
    // Every button the interface has active, with its rectangle in screen pixels and how visible it is.
    buttons: function () { return Module.calledRun ? JSON.parse(Module.ccall('web_buttons', 'string', [], [])) : []; },
    build: Module.build,
    pref: function (key, fallback) { return Module.ccall('web_pref_int', 'number', ['string', 'number'], [key, fallback]); },
    setPref: function (key, value) { Module.ccall('web_set_pref_int', null, ['string', 'number'], [key, value]); },
    storage: function () { return Object.assign({}, storage); },
    audio: function () {
      var context = audioContext();
      return context ? context.state : 'none';
    },
  };
})();
