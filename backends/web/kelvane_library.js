// The web backend's JavaScript half, linked with --js-library: what the
// program calls in its page (see web_page.h), and an fsync that stores the
// maps folder and tells the truth. The shared state lives in Module.kv
// (kelvane_pre.js).
//
// Debian's emscripten names each entry by rewriting the first `function (` of
// its text: every entry stays a function expression (arrow functions inside
// one are fine). The file passes through emscripten's macro processor: triple
// braces, even in a comment, are macros filled in at link time.

mergeInto(LibraryManager.library, {
  kv_start_page: function() {
    Module.kv.startPage();
  },

  // An empty poll: sleep until the page queues an event. Nothing wakes the
  // program but input (no timer, no animation frame).
  kv_wait_input__deps: ['$Asyncify'],
  kv_wait_input: function() {
    return Asyncify.handleSleep((wakeUp) => {
      const kv = Module.kv;
      if (kv.queue.length) {
        wakeUp(0);
        return;
      }
      kv.waiting = true;
      kv.wake = wakeUp;
    });
  },

  kv_take_event: function(out) {
    const event = Module.kv.queue.shift();
    if (!event) return 0;
    HEAP32[(out >> 2)] = event[1];
    HEAP32[(out >> 2) + 1] = event[2];
    HEAP32[(out >> 2) + 2] = event[3];
    HEAP32[(out >> 2) + 3] = event[4];
    return event[0];
  },

  kv_present: function(rgba) {
    Module.kv.present(new Uint8ClampedArray(HEAPU8.buffer, rgba, 320 * 200 * 4));
  },

  kv_place_canvas: function(x, y, width, height) {
    Module.kv.placeCanvas(x, y, width, height);
  },

  kv_show_pointer: function(visible) {
    Module.kv.showPointer(visible != 0);
  },

  kv_display_mode: function(graphics) {
    Module.kv.displayMode(graphics != 0);
  },

  kv_set_title: function(title, unsaved) {
    Module.kv.setTitle(UTF8ToString(title), unsaved != 0);
  },

  kv_program_ended: function(status) {
    Module.kv.programEnded(status);
  },

  // The maps folder's lock around the steps of a save that go together
  // (platform/host/folder_lock.h): sleeps until the site's lock is held and what
  // other tabs stored is in /maps, then answers 0; 1 when another tab held it
  // for waitMs; 2 when the browser offers no lock (what other tabs stored is
  // read in all the same).
  kv_lock_folder__deps: ['$Asyncify'],
  kv_lock_folder__sig: 'ii',
  kv_lock_folder: function(waitMs) {
    return Asyncify.handleSleep((wakeUp) => {
      Module.kv.lockFolder(waitMs).then(wakeUp, () => wakeUp(2));
    });
  },

  // Lets the lock go once this save's writes are in the browser's storage.
  kv_unlock_folder: function() {
    Module.kv.unlockFolder();
  },

  // fsync: a file or folder in /maps waits for what this tab changed there to
  // reach the browser's storage; a failure is EIO, so a map that never
  // reached the storage does not count as saved.
  fd_sync__deps: ['$FS', '$Asyncify'],
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    const stream = FS.getStream(fd);
    if (!stream) return {{{ cDefine('EBADF') }}};
    const path = FS.getPath(stream.node);
    return Asyncify.handleSleep((wakeUp) => {
      Module.kv.syncPath(path).then(() => wakeUp(0), () => wakeUp({{{ cDefine('EIO') }}}));
    });
  },
});
