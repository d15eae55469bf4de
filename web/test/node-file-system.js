// Where the Node.js test programs keep their files: emscripten's file system in memory, or, when
// BR_NODEFS_ROOT names a folder of the host, that folder through NODEFS, mounted at /host and used as
// the tests' temporary folder.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var root = process.env.BR_NODEFS_ROOT;
  if (!root) return;
  FS.mkdir('/host');
  FS.mount(NODEFS, { root: root }, '/host');
  ENV.TEST_TMPDIR = '/host/';
});
