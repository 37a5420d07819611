// Runs inside the program's module before it starts (--pre-js): the maps
// folder kept in the browser's storage, the input queue that wakes the
// program, the canvas it draws on, and window.kelvane for tests and automation.
// The page hands over Module.canvas and Module.screenArea (the element the
// canvas is fitted into) and may set Module.onDisplayMode, onProgramEnded,
// onMapsChanged and onStorageReady.

Module.kv = (function() {
  var MapsFolder = '/maps';
  var kv = {
    queue: [],           // [kind, a, b, c, modifiers], read by kv_take_event
    wake: null,          // resumes the program when it sleeps in kv_wait_input
    waiting: false,      // asleep with nothing queued
    wakeups: 0,          // times the program was woken from its sleep
    inputEvents: 0,      // pointer and key events queued since the page opened
    framesDrawn: 0,
    firstFrameMs: 0,     // from navigation to the first frame drawn
    lastFrameMs: 0,      // when the latest frame was put on the canvas
    aspect: false,       // 4:3 view
    areaWidth: 0, areaHeight: 0,
    ended: null,         // the program's exit status once it has ended
    storageError: null,  // why the maps cannot be kept, when they cannot
    syncChain: Promise.resolve(),
  };

  // Kinds of events, as in web_page.h.
  var PointerMoved = 1, ButtonPressed = 2, KeyTyped = 3, AreaResized = 4, ButtonReleased = 5, WheelTurned = 6,
      ModifiersChanged = 7;
  // Modifier keys held, as the events carry them.
  var ShiftDown = 1, CtrlDown = 2;

  function modifiers(e) {
    return (e.shiftKey ? ShiftDown : 0) | (e.ctrlKey ? CtrlDown : 0);
  }

  // Queues one event and wakes the program; an extended key's two bytes are
  // queued together (wake false for the first), so that no poll sees half a key.
  kv.push = function(kind, a, b, c, wake, mods) {
    kv.queue.push([kind, a | 0, b | 0, c | 0, mods | 0]);
    if (kind !== AreaResized) kv.inputEvents++;
    kv.waiting = false;
    if (wake === false) return;
    var wake = kv.wake;
    if (wake) {
      kv.wake = null;
      kv.wakeups++;
      wake(0);
    }
  };

  // ---- input ----

  // The same keys as the window: Enter, Escape, Backspace, the arrows and a few
  // other extended keys as 0 and their scan code, printable ASCII as itself.
  // Keys with Ctrl, Alt or Meta stay the browser's.
  var ExtendedKeys = { Home: 71, ArrowUp: 72, ArrowLeft: 75, ArrowRight: 77, End: 79, ArrowDown: 80, Delete: 83 };
  var PlainKeys = { Enter: 13, Escape: 27, Backspace: 8 };

  function keyBytes(e) {
    var altGraph = e.getModifierState && e.getModifierState('AltGraph');
    // Ctrl + a letter gives its control character, as on the PC (Ctrl+Z is 26).
    if (e.ctrlKey && !e.altKey && !e.metaKey && /^[a-zA-Z]$/.test(e.key)) return [e.key.toLowerCase().charCodeAt(0) - 96];
    if ((e.ctrlKey || e.altKey || e.metaKey) && !altGraph) return null;
    if (e.key in PlainKeys) return [PlainKeys[e.key]];
    if (e.key in ExtendedKeys) return [0, ExtendedKeys[e.key]];
    if (e.key.length === 1) {
      var code = e.key.charCodeAt(0);
      if (code >= 32 && code < 127) return [code];
    }
    return null;
  }

  function areaPoint(e) {
    var r = Module.screenArea.getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    return [Math.floor((e.clientX - r.left) * ratio), Math.floor((e.clientY - r.top) * ratio)];
  }

  var ButtonOf = { 0: 0, 1: 2, 2: 1 };  // DOM left, middle, right to the driver's

  function reportArea(width, height) {
    kv.areaWidth = width;
    kv.areaHeight = height;
    kv.push(AreaResized, width, height, kv.aspect ? 1 : 0);
  }

  kv.setAspect = function(on) {
    kv.aspect = !!on;
    reportArea(kv.areaWidth, kv.areaHeight);
  };

  kv.startPage = function() {
    var area = Module.screenArea, canvas = Module.canvas;
    kv.context = canvas.getContext('2d');
    area.addEventListener('pointermove', function(e) {
      // every position the pointer went through, not only the last of a frame
      var moves = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
      if (!moves.length) moves = [e];
      for (var i = 0; i < moves.length; i++) {
        var p = areaPoint(moves[i]);
        kv.push(PointerMoved, p[0], p[1], 0, i === moves.length - 1, modifiers(e));
      }
    });
    area.addEventListener('pointerdown', function(e) {
      if (!(e.button in ButtonOf)) return;
      e.preventDefault();
      canvas.focus({ preventScroll: true });
      // the release comes here even when it happens outside the area
      if (area.setPointerCapture) area.setPointerCapture(e.pointerId);
      var p = areaPoint(e);
      kv.push(ButtonPressed, ButtonOf[e.button], p[0], p[1], true, modifiers(e));
    });
    area.addEventListener('pointerup', function(e) {
      if (!(e.button in ButtonOf)) return;
      var p = areaPoint(e);
      kv.push(ButtonReleased, ButtonOf[e.button], p[0], p[1], true, modifiers(e));
    });
    area.addEventListener('wheel', function(e) {
      e.preventDefault();
      // one notch per line or page; pixel scrolling (touchpads) counts 100 pixels a notch
      var notches;
      if (e.deltaMode !== 0) {
        notches = Math.sign(e.deltaY);
      } else {
        kv.wheelPixels = (kv.wheelPixels || 0) + e.deltaY;
        notches = Math.trunc(kv.wheelPixels / 100);
        kv.wheelPixels -= notches * 100;
      }
      if (!notches) return;
      var p = areaPoint(e);
      kv.push(WheelTurned, notches, p[0], p[1], true, modifiers(e));
    }, { passive: false });
    area.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    area.addEventListener('auxclick', function(e) { e.preventDefault(); });
    canvas.addEventListener('keydown', function(e) {
      if (e.key === 'Shift' || e.key === 'Control') {
        kv.push(ModifiersChanged, 0, 0, 0, true, modifiers(e));
        return;
      }
      var bytes = keyBytes(e);
      if (!bytes) return;
      e.preventDefault();
      for (var i = 0; i < bytes.length; i++) kv.push(KeyTyped, bytes[i], 0, 0, i === bytes.length - 1, modifiers(e));
    });
    canvas.addEventListener('keyup', function(e) {
      if (e.key === 'Shift' || e.key === 'Control') kv.push(ModifiersChanged, 0, 0, 0, true, modifiers(e));
    });
    // The area's size in device pixels, so that whole-number scales are exact.
    var observer = new ResizeObserver(function(entries) {
      var entry = entries[entries.length - 1], w, h;
      if (entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize.length) {
        w = entry.devicePixelContentBoxSize[0].inlineSize;
        h = entry.devicePixelContentBoxSize[0].blockSize;
      } else {
        var ratio = window.devicePixelRatio || 1;
        w = Math.round(entry.contentRect.width * ratio);
        h = Math.round(entry.contentRect.height * ratio);
      }
      if (w !== kv.areaWidth || h !== kv.areaHeight) reportArea(w, h);
    });
    observer.observe(area);
    var box = area.getBoundingClientRect(), ratio = window.devicePixelRatio || 1;
    kv.areaWidth = Math.round(box.width * ratio);
    kv.areaHeight = Math.round(box.height * ratio);
    kv.queue.push([AreaResized, kv.areaWidth, kv.areaHeight, kv.aspect ? 1 : 0]);
    canvas.focus({ preventScroll: true });
  };

  // ---- output ----

  kv.present = function(pixels) {
    kv.context.putImageData(new ImageData(pixels, 320, 200), 0, 0);
    kv.framesDrawn++;
    kv.lastFrameMs = performance.now();
    if (!kv.firstFrameMs) {
      requestAnimationFrame(function() { kv.firstFrameMs = performance.now(); });
    }
  };

  kv.placeCanvas = function(x, y, width, height) {
    var ratio = window.devicePixelRatio || 1, style = Module.canvas.style;
    style.left = x / ratio + 'px';
    style.top = y / ratio + 'px';
    style.width = width / ratio + 'px';
    style.height = height / ratio + 'px';
  };

  kv.showPointer = function(visible) {
    Module.screenArea.style.cursor = visible ? '' : 'none';
  };

  kv.displayMode = function(graphics) {
    if (Module.onDisplayMode) Module.onDisplayMode(graphics);
  };

  kv.programEnded = function(status) {
    kv.ended = status;
    kv.waiting = false;
    if (Module.onProgramEnded) Module.onProgramEnded(status);
  };

  // ---- the maps folder ----

  // IndexedDB writes of the maps folder, one at a time, in order. The runtime's
  // own reconcile loses failures (its error handlers read `this` of an arrow
  // function, and an aborted transaction calls nothing back): this one
  // reports every failure and writes all or nothing.
  function reconcile(src, dst, callback) {
    var create = [], remove = [];
    Object.keys(src.entries).forEach(function(key) {
      var e = src.entries[key], e2 = dst.entries[key];
      if (!e2 || e.timestamp.getTime() != e2.timestamp.getTime()) create.push(key);
    });
    Object.keys(dst.entries).forEach(function(key) {
      if (!src.entries[key]) remove.push(key);
    });
    if (!create.length && !remove.length) return callback(null);
    var db = src.type === 'remote' ? src.db : dst.db;
    var transaction;
    try {
      transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    } catch (e) {
      return callback(e);
    }
    var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
    var failure = null, finished = false;
    function finish(err) {
      if (finished) return;
      finished = true;
      callback(err);
    }
    function done(err) {
      if (!err || failure) return;
      failure = err;
      try { transaction.abort(); } catch (e) { finish(failure); }
    }
    transaction.oncomplete = function() { finish(failure); };
    transaction.onabort = function() { finish(failure || transaction.error || new Error('storage write aborted')); };
    transaction.onerror = function(e) {
      if (!failure) failure = e.target.error || new Error('storage write failed');
      e.preventDefault();
    };
    try {
      create.sort().forEach(function(path) {
        if (dst.type === 'local') {
          IDBFS.loadRemoteEntry(store, path, function(err, entry) {
            if (err) return done(err);
            IDBFS.storeLocalEntry(path, entry, done);
          });
        } else {
          IDBFS.loadLocalEntry(path, function(err, entry) {
            if (err) return done(err);
            IDBFS.storeRemoteEntry(store, path, entry, done);
          });
        }
      });
      remove.sort().reverse().forEach(function(path) {
        if (dst.type === 'local') IDBFS.removeLocalEntry(path, done);
        else IDBFS.removeRemoteEntry(store, path, done);
      });
    } catch (e) {
      done(e);
    }
  }

  // Opening the database and listing what it holds, again with every failure
  // reported: the runtime's versions pass `undefined` on, and the sync then
  // never calls back, which would leave a save waiting for ever.
  function openDatabase(name, callback) {
    if (IDBFS.dbs[name]) return callback(null, IDBFS.dbs[name]);
    if (typeof indexedDB === 'undefined') return callback(new Error('this browser offers no IndexedDB'));
    var request;
    try {
      request = indexedDB.open(name, IDBFS.DB_VERSION);
    } catch (e) {
      return callback(e);
    }
    request.onupgradeneeded = function(e) {
      var db = e.target.result, transaction = e.target.transaction;
      var store = db.objectStoreNames.contains(IDBFS.DB_STORE_NAME)
        ? transaction.objectStore(IDBFS.DB_STORE_NAME) : db.createObjectStore(IDBFS.DB_STORE_NAME);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onsuccess = function() {
      var db = request.result;
      // another tab of a newer page wants the database: let it, and open again when needed
      db.onversionchange = function() { db.close(); delete IDBFS.dbs[name]; };
      IDBFS.dbs[name] = db;
      callback(null, db);
    };
    request.onerror = function(e) {
      e.preventDefault();
      callback(request.error || new Error('IndexedDB cannot be opened'));
    };
  }

  function remoteSet(mount, callback) {
    IDBFS.getDB(mount.mountpoint, function(err, db) {
      if (err) return callback(err);
      var entries = {}, finished = false;
      function finish(error, set) {
        if (finished) return;
        finished = true;
        callback(error, set);
      }
      try {
        var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readonly');
        transaction.onerror = function(e) {
          e.preventDefault();
          finish(e.target.error || new Error('storage read failed'));
        };
        transaction.onabort = function() { finish(transaction.error || new Error('storage read aborted')); };
        var cursorRequest = transaction.objectStore(IDBFS.DB_STORE_NAME).index('timestamp').openKeyCursor();
        cursorRequest.onsuccess = function(event) {
          var cursor = event.target.result;
          if (!cursor) return finish(null, { type: 'remote', db: db, entries: entries });
          entries[cursor.primaryKey] = { timestamp: cursor.key };
          cursor.continue();
        };
      } catch (e) {
        finish(e);
      }
    });
  }

  function syncOnce(populate) {
    return new Promise(function(resolve, reject) {
      if (kv.storageError && !populate) return reject(kv.storageError);
      FS.syncfs(populate, function(err) {
        if (err) reject(err);
        else resolve();
      });
    });
  }

  // Writes the maps folder to the browser's storage; resolves once it is there.
  kv.syncMaps = function() {
    var run = function() { return syncOnce(false); };
    var result = kv.syncChain.then(run, run);
    kv.syncChain = result.catch(function() {});
    result.then(function() {
      if (Module.onMapsChanged) Module.onMapsChanged();
    }, function(err) {
      console.error('kelvane: the maps could not be written to the browser storage:', err);
      if (Module.onMapsChanged) Module.onMapsChanged();
    });
    return result;
  };

  kv.mapsFolder = MapsFolder;

  kv.listFiles = function() {
    return FS.readdir(MapsFolder).filter(function(name) {
      return name !== '.' && name !== '..' && FS.isFile(FS.stat(MapsFolder + '/' + name).mode);
    }).sort();
  };

  kv.readFile = function(name) {
    return FS.readFile(MapsFolder + '/' + name);
  };

  // Puts files into the maps folder and writes them to storage.
  kv.writeFiles = function(files) {
    files.forEach(function(f) { FS.writeFile(MapsFolder + '/' + f.name, f.bytes); });
    return kv.syncMaps();
  };

  Module.preRun = Module.preRun || [];
  if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
  Module.preRun.push(function() {
    IDBFS.getDB = openDatabase;
    IDBFS.getRemoteSet = remoteSet;
    IDBFS.reconcile = reconcile;
    FS.mkdir(MapsFolder);
    FS.mount(IDBFS, {}, MapsFolder);
    addRunDependency('kelvane-maps');
    syncOnce(true).catch(function(err) {
      kv.storageError = err || new Error('no browser storage');
      console.error('kelvane: the browser storage cannot be read:', err);
    }).then(function() {
      if (Module.onStorageReady) Module.onStorageReady(kv.storageError);
      removeRunDependency('kelvane-maps');
    });
  });

  return kv;
})();

// The page's test and automation interface.
Module.kelvane = {
  get firstFrameMs() { return Module.kv.firstFrameMs; },
  get waiting() { return Module.kv.waiting && Module.kv.queue.length === 0; },
  get wakeups() { return Module.kv.wakeups; },
  get inputEvents() { return Module.kv.inputEvents; },
  get framesDrawn() { return Module.kv.framesDrawn; },
  get lastFrameMs() { return Module.kv.lastFrameMs; },
  get ended() { return Module.kv.ended; },
  // The 320 x 200 screen at 1x as a PNG data URL, in the widened palette colours.
  screenshot: function() { return Module.canvas.toDataURL('image/png'); },
  listFiles: function() { return Module.kv.listFiles(); },
  readFile: function(name) { return Module.kv.readFile(name); },
};
if (typeof window === 'object') window.kelvane = Module.kelvane;
