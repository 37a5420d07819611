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
    if (kv.folderRelease) kv.unlockFolder();  // an end while saving lets the other tabs save
    if (Module.onProgramEnded) Module.onProgramEnded(status);
  };

  // ---- the maps folder ----

  // Every tab of the site has its own copy of the maps folder (MEMFS, filled
  // from IndexedDB when the page opens) and writes it back there. A tab writes
  // only what it changed itself: `known` holds, for each entry, the stored
  // timestamp of the version this tab last loaded or stored. An entry whose
  // local timestamp is still that one is this tab's stale copy, never written
  // over a newer one; a change made here is not written over one that another
  // tab stored later; an entry is removed from the storage only when this tab
  // knew that very version and has since removed it. What other tabs stored
  // comes in by a pull (storage to folder), which takes every entry whose
  // stored version is not the one this tab knew.
  //
  // The steps of a save that must go together (choosing a number, writing the
  // map file, writing its record) run under the site's lock (Web Locks), taken
  // by kv_lock_folder and the page's upload: the holder first pulls, so it
  // counts and writes over what every other tab stored.
  var LockName = 'kelvane-maps';
  kv.known = {};        // path -> stored timestamp (ms) of the version this tab has in step with the storage
  kv.pullError = null;  // why the pull under the held lock failed: nothing may be stored until it is let go
  kv.folderRelease = null;  // lets the site's lock go, while this tab holds it

  function timeOf(entry) {
    return entry.timestamp instanceof Date ? entry.timestamp.getTime() : +entry.timestamp;
  }

  // One IndexedDB transaction with every failure reported: work(store, done)
  // makes the requests and calls done(err) for each; the first failure aborts
  // the whole, and callback(err) comes once, when it completed or not.
  function transact(db, mode, work, callback) {
    var transaction;
    try {
      transaction = db.transaction([IDBFS.DB_STORE_NAME], mode);
    } catch (e) {
      return callback(e);
    }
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
    transaction.onabort = function() { finish(failure || transaction.error || new Error('storage transaction aborted')); };
    // a request's failure ends the whole transaction, what it wrote undone
    transaction.onerror = function(e) {
      e.preventDefault();
      done(e.target.error || new Error('storage request failed'));
    };
    try {
      work(transaction.objectStore(IDBFS.DB_STORE_NAME), done);
    } catch (e) {
      done(e);
    }
  }

  function request(req, done, then) {
    req.onsuccess = function() {
      try { then(req.result); } catch (e) { done(e); }
    };
    req.onerror = function(e) {
      e.preventDefault();
      done(req.error || new Error('storage request failed'));
    };
  }

  // Folder to storage: what this tab changed since it was last in step, in one
  // transaction, all or nothing. The runtime's own reconcile mirrors the whole
  // folder, removing whatever another tab stored, and loses failures (its error
  // handlers read `this` of an arrow function, and an aborted transaction
  // calls nothing back).
  function push(local, remote, callback) {
    var known = kv.known, create = [], inStep = [], remove = [];
    Object.keys(local.entries).forEach(function(path) {
      var t = timeOf(local.entries[path]), stored = remote.entries[path];
      if (known[path] === t) return;  // unchanged here: another tab's newer version stays
      if (stored && timeOf(stored) === t) inStep.push(path);
      // changed here and by another tab since this tab last saw it (as the
      // empty index the program makes at its start, before a pull): the later wins
      else if (stored && timeOf(stored) !== known[path] && timeOf(stored) > t) return;
      else create.push(path);
    });
    Object.keys(known).forEach(function(path) {
      if (!local.entries[path] && remote.entries[path]) remove.push(path);
    });
    var settle = function() {
      Object.keys(known).forEach(function(path) {
        if (!local.entries[path]) delete known[path];
      });
      inStep.forEach(function(path) { known[path] = timeOf(local.entries[path]); });
    };
    if (!create.length && !remove.length) {
      settle();
      return callback(null);
    }
    var stored = {};
    transact(remote.db, 'readwrite', function(store, done) {
      create.sort().forEach(function(path) {
        IDBFS.loadLocalEntry(path, function(err, entry) {
          if (err) return done(err);
          stored[path] = timeOf(entry);
          IDBFS.storeRemoteEntry(store, path, entry, done);
        });
      });
      // the stored version is read again inside this transaction: only the one
      // this tab knew is removed
      remove.sort().reverse().forEach(function(path) {
        request(store.get(path), done, function(entry) {
          if (entry && timeOf(entry) === known[path]) request(store.delete(path), done, function() {});
        });
      });
    }, function(err) {
      if (err) return callback(err);
      settle();
      Object.keys(stored).forEach(function(path) { known[path] = stored[path]; });
      callback(null);
    });
  }

  // Storage to folder: every entry whose stored version is not the one this
  // tab knew is loaded (a change of this tab's own still to be stored stays),
  // and an entry gone from the storage is removed here only when this tab had
  // that version in storage and has not changed it since. The entries are read
  // in one transaction and put into the folder together once all were read.
  // A file the program keeps open (the index) is rewritten in place, in the
  // same node: FS.writeFile truncates an existing file and writes it again.
  function pull(remote, local, callback) {
    var known = kv.known, load = [], inStep = [], remove = [];
    Object.keys(remote.entries).forEach(function(path) {
      var t = timeOf(remote.entries[path]), here = local.entries[path];
      if (here && timeOf(here) === t) inStep.push(path);
      else if (known[path] !== t) load.push(path);
    });
    Object.keys(local.entries).forEach(function(path) {
      if (!remote.entries[path] && known[path] === timeOf(local.entries[path])) remove.push(path);
    });
    var settle = function() {
      Object.keys(known).forEach(function(path) {
        if (!remote.entries[path]) delete known[path];
      });
      inStep.forEach(function(path) { known[path] = timeOf(remote.entries[path]); });
    };
    kv.lastPull = { loaded: load.slice(), removed: remove.slice() };
    if (!load.length && !remove.length) {
      settle();
      return callback(null);
    }
    var loaded = {};
    transact(remote.db, 'readonly', function(store, done) {
      load.forEach(function(path) {
        request(store.get(path), done, function(entry) {
          if (entry) loaded[path] = entry;  // removed since it was listed: left as it is here
        });
      });
    }, function(err) {
      if (err) return callback(err);
      var failure = null;
      function done(e) { if (e && !failure) failure = e; }
      Object.keys(loaded).sort().forEach(function(path) { IDBFS.storeLocalEntry(path, loaded[path], done); });
      remove.sort().reverse().forEach(function(path) { IDBFS.removeLocalEntry(path, done); });
      if (failure) return callback(failure);
      settle();
      Object.keys(loaded).forEach(function(path) { known[path] = timeOf(loaded[path]); });
      remove.forEach(function(path) { delete known[path]; });
      callback(null);
    });
  }

  function reconcile(src, dst, callback) {
    if (dst.type === 'local') pull(src, dst, callback);
    else push(src, dst, callback);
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

  // Pushes and pulls run one at a time, in the order asked.
  kv.syncChain = Promise.resolve();
  function queued(populate) {
    var run = function() { return syncOnce(populate); };
    var result = kv.syncChain.then(run, run);
    kv.syncChain = result.catch(function() {});
    return result;
  }

  // Writes this tab's changes to the browser's storage; resolves once they are
  // there. Refused while the pull under the held lock failed: a save counted
  // from a folder that may be stale would write over another tab's maps.
  kv.syncMaps = function() {
    var result = kv.pullError ? Promise.reject(kv.pullError) : queued(false);
    result.then(function() {
      if (Module.onMapsChanged) Module.onMapsChanged();
    }, function(err) {
      console.error('kelvane: the maps could not be written to the browser storage:', err);
      if (Module.onMapsChanged) Module.onMapsChanged();
    });
    return result;
  };

  // Reads in what other tabs stored; resolves once the folder holds it.
  kv.pullMaps = function() {
    if (kv.storageError) return Promise.resolve();
    var result = queued(true);
    result.then(function() {
      if (Module.onMapsChanged && kv.lastPull && (kv.lastPull.loaded.length || kv.lastPull.removed.length))
        Module.onMapsChanged();
    }, function(err) {
      console.error('kelvane: the maps stored by other tabs could not be read:', err);
    });
    return result;
  };

  // ---- the site's lock ----

  var locks = typeof navigator === 'object' && navigator.locks && typeof navigator.locks.request === 'function'
    ? navigator.locks : null;

  // Resolves with the function that lets the lock go once it is held, or null
  // when another tab held it for the whole wait (waitMs 0: only if free at
  // once); rejects when the browser offers the page no lock.
  function requestLock(waitMs) {
    if (!locks) return Promise.reject(new Error('this browser offers no Web Locks'));
    return new Promise(function(resolve, reject) {
      var options = { mode: 'exclusive' }, timer = null;
      if (!(waitMs > 0)) {
        options.ifAvailable = true;
      } else if (typeof AbortController === 'function') {
        var controller = new AbortController();
        options.signal = controller.signal;
        timer = setTimeout(function() { controller.abort(); }, Math.min(waitMs, 0x7fffffff));
      }
      var granted = false;
      var asked;
      try {
        asked = locks.request(LockName, options, function(lock) {
          if (timer) clearTimeout(timer);
          if (!lock) return resolve(null);
          granted = true;
          // held until letGo is called
          return new Promise(function(letGo) { resolve(letGo); });
        });
      } catch (e) {
        if (timer) clearTimeout(timer);
        return reject(e);
      }
      asked.catch(function(err) {
        if (timer) clearTimeout(timer);
        if (granted) return;
        if (err && err.name === 'AbortError') resolve(null);
        else reject(err || new Error('the lock was refused'));
      });
    });
  }

  // The program's lock (kv_lock_folder): 0 once held and the folder pulled, 1
  // when another tab held it for waitMs, 2 when the browser offers no lock
  // (pulled all the same). A failed pull leaves the lock held, and the writes
  // under it are refused until it is let go: the save fails as any failed
  // write does.
  kv.lockFolder = function(waitMs) {
    function pullFirst(answer) {
      return kv.pullMaps().then(function() {
        kv.pullError = null;
        return answer;
      }, function(err) {
        kv.pullError = err || new Error('the stored maps could not be read');
        return answer;
      });
    }
    return requestLock(waitMs).then(function(letGo) {
      if (!letGo) return 1;
      kv.folderRelease = letGo;
      return pullFirst(0);
    }, function(err) {
      if (!kv.warnedNoLock) console.warn('kelvane: saving without the site\'s lock:', err);
      kv.warnedNoLock = true;
      return pullFirst(2);
    });
  };

  // Lets the lock go once the pushes asked for under it have ended, so that
  // the next holder pulls what they stored.
  function releaseFolder() {
    var letGo = kv.folderRelease;
    kv.folderRelease = null;
    kv.syncChain.then(function() {
      kv.pullError = null;
      if (letGo) letGo();
    });
  }

  // The program's unlock (kv_unlock_folder): whatever it changed under the lock
  // without an fsync is pushed too before the lock goes. Nothing is pushed
  // after a failed pull.
  kv.unlockFolder = function() {
    if (!kv.pullError) kv.syncMaps().catch(function() {});
    releaseFolder();
  };

  // Runs work() with the lock held and the folder pulled, then lets go; for
  // the page's own writes (uploads) and pulls. Rejects when another tab held
  // the folder for waitMs (30 s unless given).
  kv.withFolderLock = function(work, waitMs) {
    return kv.lockFolder(waitMs === undefined ? 30000 : waitMs).then(function(answer) {
      if (answer === 1) throw new Error('another tab kept the maps folder busy; try again');
      var result;
      try {
        result = Promise.resolve(work());
      } catch (e) {
        result = Promise.reject(e);
      }
      var release = function() { if (answer === 0) releaseFolder(); else kv.pullError = null; };
      return result.then(function(value) { release(); return value; }, function(err) { release(); throw err; });
    });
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

  // Puts one file into the maps folder (an existing file keeps its node, so
  // the program's open index stays the same file); not yet stored.
  kv.writeFile = function(name, bytes) {
    FS.writeFile(MapsFolder + '/' + name, bytes);
  };

  // Puts files into the maps folder and writes them to storage, holding the
  // folder as a save does: an upload and another tab's save never interleave.
  kv.writeFiles = function(files) {
    return kv.withFolderLock(function() {
      if (kv.pullError) throw kv.pullError;
      files.forEach(function(f) { kv.writeFile(f.name, f.bytes); });
      return kv.syncMaps();
    });
  };

  // When the page comes back into view, it reads in what other tabs stored
  // meanwhile (its list, and the program's, then show it). One at a time.
  var catchingUp = false;
  function catchUp() {
    if (catchingUp || kv.storageError || !kv.ready) return;
    if (typeof document === 'object' && document.visibilityState === 'hidden') return;
    catchingUp = true;
    kv.withFolderLock(function() {}).catch(function() {}).then(function() { catchingUp = false; });
  }
  if (typeof document === 'object') document.addEventListener('visibilitychange', catchUp);
  if (typeof window === 'object') window.addEventListener('focus', catchUp);

  Module.preRun = Module.preRun || [];
  if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
  Module.preRun.push(function() {
    IDBFS.getDB = openDatabase;
    IDBFS.getRemoteSet = remoteSet;
    IDBFS.reconcile = reconcile;
    FS.mkdir(MapsFolder);
    FS.mount(IDBFS, {}, MapsFolder);
    addRunDependency('kelvane-maps');
    // the first read waits (a while at most) for a save in another tab to finish
    var letGo = null;
    requestLock(10000).catch(function() { return null; }).then(function(release) {
      letGo = release;
      return syncOnce(true);
    }).catch(function(err) {
      kv.storageError = err || new Error('no browser storage');
      console.error('kelvane: the browser storage cannot be read:', err);
    }).then(function() {
      if (letGo) letGo();
      kv.ready = true;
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
