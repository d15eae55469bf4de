// The page's side of the game: saved data on IndexedDB, sound after the first gesture, and a small
// window onto the running game (window.game) that the browser test reads.
(function () {
  // The folder the preferences and the analytics file live in (HOME is /home/web_user here).
  var dataRoot = '/home/web_user/.local/share';
  var storage = { loaded: false, saves: 0, pending: false, error: '' };
  var saving = false;
  var again = false;

  // Nothing reaches IndexedDB by itself: after the frame that changed saved files ends, their state
  // is copied there; a change during a copy is copied once that copy is done.
  function save() {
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
      setTimeout(save, 0);
    } else if (saving) {
      again = true;
    }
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
    var status = document.getElementById('status');
    if (status) status.style.display = 'none';
  });

  // Browsers let sound start only after a gesture, and some count only a touch's end as one: each
  // gesture resumes SDL's audio context until it runs.
  function resumeAudio() {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state !== 'running') context.resume();
  }
  ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, true);
  });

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
    pref: function (key, fallback) { return Module.ccall('web_pref_int', 'number', ['string', 'number'], [key, fallback]); },
    setPref: function (key, value) { Module.ccall('web_set_pref_int', null, ['string', 'number'], [key, value]); },
    storage: function () { return Object.assign({}, storage); },
    audio: function () {
      var context = Module.SDL2 && Module.SDL2.audioContext;
      return context ? context.state : 'none';
    },
  };
})();
