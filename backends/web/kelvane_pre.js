// Runs inside the program's module before it starts (--pre-js): the maps
// folder kept in the browser's storage, the input queue that wakes the
// program, the canvas it draws on, and window.kelvane for tests and automation.
// The page hands over Module.canvas and Module.screenArea (the element the
// canvas is fitted into) and may set Module.onDisplayMode, onProgramEnded,
// onMapsChanged, onStorageBlocked and onStorageReady.

Module.kv = (() => {
  const MapsFolder = '/maps';
  const kv = {
    queue: [],           // [kind, a, b, c, modifiers], read by kv_take_event
    wake: null,          // resumes the program when it sleeps in kv_wait_input
    waiting: false,      // asleep with nothing queued
    wakeups: 0,          // times the program was woken from its sleep
    inputEvents: 0,      // pointer and key events queued since the page opened
    framesDrawn: 0,
    firstFrameMs: 0,     // from navigation to the first frame drawn
    lastFrameMs: 0,      // when the latest frame was put on the canvas
    aspect: false,       // 4:3 view
    areaWidth: 0,
    areaHeight: 0,
    ended: null,         // the program's exit status once it has ended
    unsaved: false,      // the map has changes not saved since the last save, load or clear
    storageError: null,  // why the maps cannot be kept, when they cannot
    mapsFolder: MapsFolder,
  };

  // Kinds of events, as in web_page.h.
  const PointerMoved = 1, ButtonPressed = 2, KeyTyped = 3, AreaResized = 4, ButtonReleased = 5, WheelTurned = 6,
    ModifiersChanged = 7;
  // Modifier keys held, as the events carry them.
  const ShiftDown = 1, CtrlDown = 2, AltDown = 4;

  const modifiers = (e) => (e.shiftKey ? ShiftDown : 0) | (e.ctrlKey ? CtrlDown : 0) | (e.altKey ? AltDown : 0);

  // Queues one event and wakes the program; an extended key's two bytes are
  // queued together (wake false for the first), so that no poll sees half a key.
  kv.push = (kind, a, b, c, wake, mods) => {
    kv.queue.push([kind, a | 0, b | 0, c | 0, mods | 0]);
    if (kind !== AreaResized) kv.inputEvents++;
    kv.waiting = false;
    if (wake === false) return;
    const resume = kv.wake;
    if (resume) {
      kv.wake = null;
      kv.wakeups++;
      resume(0);
    }
  };

  // ---- input ----

  // The same keys as the window: Enter, Escape, Backspace, the arrows and a few
  // other extended keys as 0 and their scan code, printable ASCII as itself.
  // Keys with Ctrl, Alt or Meta stay the browser's.
  const ExtendedKeys = { F1: 59, Home: 71, ArrowUp: 72, ArrowLeft: 75, ArrowRight: 77, End: 79, ArrowDown: 80, Delete: 83 };
  const PlainKeys = { Enter: 13, Escape: 27, Backspace: 8 };
  const ModifierNames = new Set(['Shift', 'Control', 'Alt']);

  const keyBytes = (e) => {
    const altGraph = e.getModifierState && e.getModifierState('AltGraph');
    // Ctrl + a letter gives its control character, as on the PC (Ctrl+Z is 26).
    if (e.ctrlKey && !e.altKey && !e.metaKey && /^[a-zA-Z]$/.test(e.key)) return [e.key.toLowerCase().charCodeAt(0) - 96];
    if ((e.ctrlKey || e.altKey || e.metaKey) && !altGraph) return null;
    if (e.key in PlainKeys) return [PlainKeys[e.key]];
    if (e.key in ExtendedKeys) return [0, ExtendedKeys[e.key]];
    if (e.key.length === 1) {
      const code = e.key.charCodeAt(0);
      if (code >= 32 && code < 127) return [code];
    }
    return null;
  };

  const areaPoint = (e) => {
    const r = Module.screenArea.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    return [Math.floor((e.clientX - r.left) * ratio), Math.floor((e.clientY - r.top) * ratio)];
  };

  const ButtonOf = { 0: 0, 1: 2, 2: 1 };  // DOM left, middle, right to the driver's

  const reportArea = (width, height) => {
    kv.areaWidth = width;
    kv.areaHeight = height;
    kv.push(AreaResized, width, height, kv.aspect ? 1 : 0);
  };

  kv.setAspect = (on) => {
    kv.aspect = !!on;
    reportArea(kv.areaWidth, kv.areaHeight);
  };

  kv.startPage = () => {
    const area = Module.screenArea, canvas = Module.canvas;
    kv.context = canvas.getContext('2d');
    area.addEventListener('pointermove', (e) => {
      // every position the pointer went through, not only the last of a frame
      let moves = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
      if (!moves.length) moves = [e];
      moves.forEach((move, i) => {
        const [x, y] = areaPoint(move);
        kv.push(PointerMoved, x, y, 0, i === moves.length - 1, modifiers(e));
      });
    });
    area.addEventListener('pointerdown', (e) => {
      if (!(e.button in ButtonOf)) return;
      e.preventDefault();
      canvas.focus({ preventScroll: true });
      // the release comes here even when it happens outside the area
      if (area.setPointerCapture) area.setPointerCapture(e.pointerId);
      const [x, y] = areaPoint(e);
      kv.push(ButtonPressed, ButtonOf[e.button], x, y, true, modifiers(e));
    });
    area.addEventListener('pointerup', (e) => {
      if (!(e.button in ButtonOf)) return;
      const [x, y] = areaPoint(e);
      kv.push(ButtonReleased, ButtonOf[e.button], x, y, true, modifiers(e));
    });
    area.addEventListener('wheel', (e) => {
      e.preventDefault();
      // one notch per line or page; pixel scrolling (touchpads) counts 100 pixels a notch
      let notches;
      if (e.deltaMode !== 0) {
        notches = Math.sign(e.deltaY);
      } else {
        kv.wheelPixels = (kv.wheelPixels || 0) + e.deltaY;
        notches = Math.trunc(kv.wheelPixels / 100);
        kv.wheelPixels -= notches * 100;
      }
      if (!notches) return;
      const [x, y] = areaPoint(e);
      kv.push(WheelTurned, notches, x, y, true, modifiers(e));
    }, { passive: false });
    area.addEventListener('contextmenu', (e) => e.preventDefault());
    area.addEventListener('auxclick', (e) => e.preventDefault());
    canvas.addEventListener('keydown', (e) => {
      if (ModifierNames.has(e.key)) {
        // Alt alone would move the focus to the browser's menu
        if (e.key === 'Alt') e.preventDefault();
        kv.push(ModifiersChanged, 0, 0, 0, true, modifiers(e));
        return;
      }
      const bytes = keyBytes(e);
      if (!bytes) return;
      e.preventDefault();
      bytes.forEach((byte, i) => kv.push(KeyTyped, byte, 0, 0, i === bytes.length - 1, modifiers(e)));
    });
    canvas.addEventListener('keyup', (e) => {
      if (ModifierNames.has(e.key)) kv.push(ModifiersChanged, 0, 0, 0, true, modifiers(e));
    });
    // The area's size in device pixels, so that whole-number scales are exact.
    const observer = new ResizeObserver((entries) => {
      const entry = entries[entries.length - 1];
      let w, h;
      if (entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize.length) {
        w = entry.devicePixelContentBoxSize[0].inlineSize;
        h = entry.devicePixelContentBoxSize[0].blockSize;
      } else {
        const ratio = window.devicePixelRatio || 1;
        w = Math.round(entry.contentRect.width * ratio);
        h = Math.round(entry.contentRect.height * ratio);
      }
      if (w !== kv.areaWidth || h !== kv.areaHeight) reportArea(w, h);
    });
    observer.observe(area);
    const box = area.getBoundingClientRect(), ratio = window.devicePixelRatio || 1;
    kv.areaWidth = Math.round(box.width * ratio);
    kv.areaHeight = Math.round(box.height * ratio);
    kv.queue.push([AreaResized, kv.areaWidth, kv.areaHeight, kv.aspect ? 1 : 0]);
    canvas.focus({ preventScroll: true });
  };

  // ---- output ----

  kv.present = (pixels) => {
    kv.context.putImageData(new ImageData(pixels, 320, 200), 0, 0);
    kv.framesDrawn++;
    kv.lastFrameMs = performance.now();
    if (!kv.firstFrameMs) requestAnimationFrame(() => { kv.firstFrameMs = performance.now(); });
  };

  kv.placeCanvas = (x, y, width, height) => {
    const ratio = window.devicePixelRatio || 1, style = Module.canvas.style;
    style.left = `${x / ratio}px`;
    style.top = `${y / ratio}px`;
    style.width = `${width / ratio}px`;
    style.height = `${height / ratio}px`;
  };

  kv.showPointer = (visible) => {
    Module.screenArea.style.cursor = visible ? '' : 'none';
  };

  kv.displayMode = (graphics) => {
    if (Module.onDisplayMode) Module.onDisplayMode(graphics);
  };

  // The title the window would have (the hex under the pointer, the unsaved
  // mark, ...); the page's own title is the plain one.
  const plainTitle = typeof document === 'object' ? document.title : '';
  kv.setTitle = (title, unsaved) => {
    kv.unsaved = unsaved;
    if (typeof document === 'object') document.title = title;
  };

  kv.programEnded = (status) => {
    kv.ended = status;
    // the map is gone with the program: nothing left to lose, no read-out
    kv.setTitle(plainTitle, false);
    kv.waiting = false;
    if (kv.folderRelease) kv.unlockFolder();  // an end while saving lets the other tabs save
    if (Module.onProgramEnded) Module.onProgramEnded(status);
  };

  // ---- the maps folder ----

  // The program works in /maps, a folder in memory (MEMFS) that holds this
  // tab's copy of the maps. They are kept in IndexedDB as whole files, in an
  // object store of our own: key the file's name, value { bytes, time,
  // version }, where time is when the tab that stored it changed it (ms) and
  // version names that one store of it. The folder is filled from the store
  // before the program starts, and an fsync in it (fd_sync) stores what this
  // tab changed.
  //
  // A tab writes only what it changed itself: `known` holds, for each entry,
  // the version and bytes this tab last loaded or stored. A file whose bytes
  // are still those is this tab's untouched copy, never written over a newer
  // one; a change made here is not written over one that another tab stored
  // later; an entry is removed from the storage only when this tab knew that
  // very version and has since removed the file. What other tabs stored comes
  // in by a pull (storage to folder), which reads every entry whose stored
  // version is not the one this tab knew.
  //
  // The steps of a save that must go together (choosing a number, writing the
  // map file, writing its record) run under the site's lock (Web Locks), taken
  // by kv_lock_folder and the page's upload: the holder first pulls, so it
  // counts and writes over what every other tab stored.
  const DatabaseName = '/maps';   // the name the maps have been kept under from the first page on
  const DatabaseVersion = 22;     // up to 21: emscripten's IDBFS kept them, taken over at the upgrade
  const StoreName = 'maps';
  const OldStoreName = 'FILE_DATA';
  const LockName = 'kelvane-maps';

  const known = new Map();    // name -> { version, bytes } this tab has in step with the storage
  kv.known = known;
  // (no optional chaining, nor patterns in the head of a for-of loop, in this
  // file: the JavaScript optimizer of Debian's emscripten breaks on them)
  const knownVersion = (name) => (known.has(name) ? known.get(name).version : undefined);
  kv.pullError = null;        // why the pull under the held lock failed: nothing may be stored until it is let go
  kv.folderRelease = null;    // lets the site's lock go, while this tab holds it

  const pathOf = (name) => `${MapsFolder}/${name}`;

  // The temporary name under which a whole file is written before it is
  // renamed over the file it replaces (platform/host/file_system.cpp):
  // NAME.new. and six lower-case letters or digits.
  const isTemporary = (name) => name.length >= 12 && /\.new\.[a-z0-9]{6}$/.test(name);
  const replacedBy = (temporary) => temporary.slice(0, -11);

  // The names the store keeps: plain names in the folder, no temporaries.
  const isKept = (name) => typeof name === 'string' && name !== '' && name !== '.' && name !== '..' &&
    !name.includes('/') && !isTemporary(name);

  const sameBytes = (a, b) => {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  };

  // The regular files of the folder: name -> time of their last change (ms).
  const folderFiles = () => {
    const files = new Map();
    for (const name of FS.readdir(MapsFolder)) {
      if (name === '.' || name === '..') continue;
      const stat = FS.stat(pathOf(name));
      if (FS.isFile(stat.mode)) files.set(name, stat.mtime.getTime());
    }
    return files;
  };

  // Names each version this tab stores: unique across tabs and page loads.
  const tabName = Array.from(crypto.getRandomValues(new Uint32Array(2)), (n) => n.toString(36)).join('');
  let stores = 0;
  const newVersion = () => `${Date.now().toString(36)}.${tabName}.${++stores}`;

  // The maps as emscripten's IDBFS kept them (key the path, value { timestamp,
  // mode, contents }) move into our store within the upgrade, all or nothing.
  const takeOverOldStore = (db, upgrade, store) => {
    const cursor = upgrade.objectStore(OldStoreName).openCursor();
    cursor.onsuccess = () => {
      const at = cursor.result;
      if (!at) {
        db.deleteObjectStore(OldStoreName);
        return;
      }
      const path = String(at.key), name = path.slice(MapsFolder.length + 1);
      const { timestamp, mode, contents } = at.value || {};
      if (path.startsWith(`${MapsFolder}/`) && isKept(name) && (mode & 0o170000) === 0o100000 && contents) {
        const time = timestamp instanceof Date ? timestamp.getTime() : Number(timestamp) || 0;
        store.put({ bytes: new Uint8Array(contents), time, version: `${time.toString(36)}.idbfs` }, name);
      }
      at.continue();
    };
  };

  // Opens the database (once; again after another tab's newer page made this
  // connection close), with every failure reported.
  let database = null;
  const openDatabase = () => new Promise((resolve, reject) => {
    if (database) return resolve(database);
    if (typeof indexedDB === 'undefined') throw new Error('this browser offers no IndexedDB');
    const request = indexedDB.open(DatabaseName, DatabaseVersion);
    request.onupgradeneeded = () => {
      const db = request.result, upgrade = request.transaction;
      const store = db.objectStoreNames.contains(StoreName) ? upgrade.objectStore(StoreName) : db.createObjectStore(StoreName);
      if (!store.indexNames.contains('version')) store.createIndex('version', 'version');
      if (db.objectStoreNames.contains(OldStoreName)) takeOverOldStore(db, upgrade, store);
    };
    // an older page open in another tab keeps the database at its version until it closes
    request.onblocked = () => {
      console.warn('kelvane: the maps wait for another tab of an older version of this page to close');
      if (Module.onStorageBlocked) Module.onStorageBlocked();
    };
    request.onsuccess = () => {
      const db = request.result;
      // a newer page in another tab wants the database: let it, and open it again when needed
      db.onversionchange = () => {
        db.close();
        if (database === db) database = null;
      };
      db.onclose = () => {
        if (database === db) database = null;
      };
      database = db;
      resolve(db);
    };
    request.onerror = (e) => {
      e.preventDefault();
      reject(request.error || new Error('IndexedDB cannot be opened'));
    };
  });

  // One transaction over the store, all or nothing: work(store, fail) makes
  // the requests; a failed request or a thrown error aborts the whole, what it
  // wrote undone. Resolves once it committed; rejects with the first failure.
  const transact = (db, mode, work) => new Promise((resolve, reject) => {
    const transaction = db.transaction(StoreName, mode);
    let failure = null;
    const fail = (err) => {
      if (failure) return;
      failure = err || new Error('storage request failed');
      try { transaction.abort(); } catch (e) { reject(failure); }
    };
    transaction.oncomplete = () => (failure ? reject(failure) : resolve());
    transaction.onabort = () => reject(failure || transaction.error || new Error('storage transaction aborted'));
    transaction.onerror = (e) => {
      e.preventDefault();
      fail(e.target.error);
    };
    try {
      work(transaction.objectStore(StoreName), fail);
    } catch (e) {
      fail(e);
    }
  });

  // then(result) once a request of a transaction succeeded; what it throws fails the transaction.
  const onRead = (request, fail, then) => {
    request.onsuccess = () => {
      try { then(request.result); } catch (e) { fail(e); }
    };
  };

  // Folder to storage: what this tab changed since it was last in step, in
  // one transaction. `temporary`: the file of a whole-file replacement whose
  // fsync this is, stored under the name it replaces at once (the rename
  // follows, and then the file there holds what is stored): no temporary name
  // reaches the storage.
  const push = async (temporary) => {
    const files = folderFiles(), changes = new Map();
    files.forEach((time, name) => {
      if (!isKept(name)) return;
      const bytes = FS.readFile(pathOf(name)), had = known.get(name);
      if (!had || !sameBytes(had.bytes, bytes)) changes.set(name, { bytes, time });
    });
    const target = temporary && files.has(temporary) ? replacedBy(temporary) : null;
    if (target !== null && isKept(target)) {
      changes.set(target, { bytes: FS.readFile(pathOf(temporary)), time: files.get(temporary) });
    }
    const removed = [...known.keys()].filter((name) => !files.has(name) && name !== target);
    if (!changes.size && !removed.length) return;
    const settled = new Map();
    await transact(await openDatabase(), 'readwrite', (store, fail) => {
      for (const name of [...changes.keys()].sort()) {
        const change = changes.get(name);
        onRead(store.get(name), fail, (stored) => {
          if (stored && stored.version !== knownVersion(name)) {
            // another tab stored it since this tab last saw it
            if (stored.bytes instanceof Uint8Array && sameBytes(stored.bytes, change.bytes)) {
              settled.set(name, { version: stored.version, bytes: change.bytes });
              return;
            }
            // both changed it (as the empty index a tab makes at its start, before a pull): the later stays
            if (stored.time > change.time) return;
          }
          const version = newVersion();
          store.put({ bytes: change.bytes, time: change.time, version }, name);
          settled.set(name, { version, bytes: change.bytes });
        });
      }
      // read again inside this transaction: only the version this tab knew is removed
      for (const name of removed.sort().reverse()) {
        onRead(store.get(name), fail, (stored) => {
          if (stored && stored.version === known.get(name).version) store.delete(name);
        });
      }
    });
    for (const name of removed) known.delete(name);
    settled.forEach((had, name) => known.set(name, had));
  };

  // Storage to folder: every entry whose stored version is not the one this
  // tab knew is read in one transaction, and put into the folder once all
  // were read; an entry gone from the storage is removed here when this tab's
  // copy is still the one it knew (a change of its own stays). A file the
  // program keeps open (the index) is rewritten in the same node:
  // FS.writeFile truncates an existing file and writes it again. Resolves
  // with whether the folder changed.
  const pull = async () => {
    const listed = new Map(), loaded = new Map();
    await transact(await openDatabase(), 'readonly', (store, fail) => {
      const cursor = store.index('version').openKeyCursor();
      cursor.onsuccess = () => {
        try {
          const at = cursor.result;
          if (at) {
            listed.set(at.primaryKey, at.key);
            at.continue();
            return;
          }
          listed.forEach((version, name) => {
            if (!isKept(name) || knownVersion(name) === version) return;
            onRead(store.get(name), fail, (entry) => {
              // removed since it was listed: left as it is here
              if (entry && entry.bytes instanceof Uint8Array) loaded.set(name, entry);
            });
          });
        } catch (e) {
          fail(e);
        }
      };
    });
    const files = folderFiles();
    let changed = false;
    for (const name of [...loaded.keys()].sort()) {
      const { version, bytes } = loaded.get(name);
      if (!files.has(name) || !sameBytes(FS.readFile(pathOf(name)), bytes)) {
        FS.writeFile(pathOf(name), bytes);
        changed = true;
      }
      known.set(name, { version, bytes });
    }
    for (const name of [...known.keys()]) {
      const had = known.get(name);
      if (listed.has(name)) continue;
      if (files.has(name) && sameBytes(FS.readFile(pathOf(name)), had.bytes)) {
        FS.unlink(pathOf(name));
        changed = true;
      }
      known.delete(name);
    }
    return changed;
  };

  // Pushes and pulls run one at a time, in the order asked.
  kv.syncChain = Promise.resolve();
  const queued = (step) => {
    const result = kv.syncChain.then(step, step);
    kv.syncChain = result.catch(() => {});
    return result;
  };

  const mapsChanged = () => {
    if (Module.onMapsChanged) Module.onMapsChanged();
  };

  // Writes this tab's changes to the browser's storage; resolves once they are
  // there. Refused while the pull under the held lock failed: a save counted
  // from a folder that may be stale would write over another tab's maps.
  kv.syncMaps = (temporary) => {
    const result = kv.pullError ? Promise.reject(kv.pullError) : queued(() => {
      if (kv.storageError) throw kv.storageError;
      return push(temporary);
    });
    result.then(mapsChanged, (err) => {
      console.error('kelvane: the maps could not be written to the browser storage:', err);
      mapsChanged();
    });
    return result;
  };

  // fsync of a file or folder (fd_sync): the maps folder is stored when the
  // file lies in it; other files have nowhere further to go.
  kv.syncPath = (path) => {
    if (path !== MapsFolder && !path.startsWith(`${MapsFolder}/`)) return Promise.resolve();
    const name = path.slice(MapsFolder.length + 1);
    return kv.syncMaps(isTemporary(name) ? name : null);
  };

  // Reads in what other tabs stored; resolves once the folder holds it.
  kv.pullMaps = () => {
    if (kv.storageError) return Promise.resolve();
    const result = queued(pull);
    result.then((changed) => {
      if (changed) mapsChanged();
    }, (err) => console.error('kelvane: the maps stored by other tabs could not be read:', err));
    return result;
  };

  // ---- the site's lock ----

  const locks = typeof navigator === 'object' && navigator.locks && typeof navigator.locks.request === 'function'
    ? navigator.locks : null;

  // Resolves with the function that lets the lock go once it is held, or null
  // when another tab held it for the whole wait (waitMs 0: only if free at
  // once); rejects when the browser offers the page no lock.
  const requestLock = (waitMs) => new Promise((resolve, reject) => {
    if (!locks) throw new Error('this browser offers no Web Locks');
    const options = { mode: 'exclusive' };
    let timer = null, granted = false;
    if (!(waitMs > 0)) {
      options.ifAvailable = true;
    } else {
      const controller = new AbortController();
      options.signal = controller.signal;
      timer = setTimeout(() => controller.abort(), Math.min(waitMs, 0x7fffffff));
    }
    const asked = locks.request(LockName, options, (lock) => {
      clearTimeout(timer);
      if (!lock) return resolve(null);
      granted = true;
      // held until letGo is called
      return new Promise((letGo) => resolve(letGo));
    });
    asked.catch((err) => {
      clearTimeout(timer);
      if (granted) return;
      if (err && err.name === 'AbortError') resolve(null);
      else reject(err || new Error('the lock was refused'));
    });
  });

  // The program's lock (kv_lock_folder): 0 once held and the folder pulled, 1
  // when another tab held it for waitMs, 2 when the browser offers no lock
  // (pulled all the same). A failed pull leaves the lock held, and the writes
  // under it are refused until it is let go: the save fails as any failed
  // write does.
  kv.lockFolder = async (waitMs) => {
    let answer = 0;
    try {
      const letGo = await requestLock(waitMs);
      if (!letGo) return 1;
      kv.folderRelease = letGo;
    } catch (err) {
      if (!kv.warnedNoLock) console.warn('kelvane: saving without the site\'s lock:', err);
      kv.warnedNoLock = true;
      answer = 2;
    }
    try {
      await kv.pullMaps();
      kv.pullError = null;
    } catch (err) {
      kv.pullError = err || new Error('the stored maps could not be read');
    }
    return answer;
  };

  // Lets the lock go once the pushes asked for under it have ended, so that
  // the next holder pulls what they stored.
  const releaseFolder = () => {
    const letGo = kv.folderRelease;
    kv.folderRelease = null;
    kv.syncChain.then(() => {
      kv.pullError = null;
      if (letGo) letGo();
    });
  };

  // The program's unlock (kv_unlock_folder): whatever it changed under the lock
  // without an fsync is pushed too before the lock goes. Nothing is pushed
  // after a failed pull.
  kv.unlockFolder = () => {
    if (!kv.pullError) kv.syncMaps().catch(() => {});
    releaseFolder();
  };

  // Runs work() with the lock held and the folder pulled, then lets go; for
  // the page's own writes (uploads) and pulls. Rejects when another tab held
  // the folder for waitMs (30 s unless given).
  kv.withFolderLock = async (work, waitMs = 30000) => {
    const answer = await kv.lockFolder(waitMs);
    if (answer === 1) throw new Error('another tab kept the maps folder busy; try again');
    try {
      return await work();
    } finally {
      if (answer === 0) releaseFolder();
      else kv.pullError = null;
    }
  };

  kv.listFiles = () => FS.readdir(MapsFolder)
    .filter((name) => name !== '.' && name !== '..' && FS.isFile(FS.stat(pathOf(name)).mode))
    .sort();

  kv.readFile = (name) => FS.readFile(pathOf(name));

  // Puts one file into the maps folder (an existing file keeps its node, so
  // the program's open index stays the same file); not yet stored.
  kv.writeFile = (name, bytes) => FS.writeFile(pathOf(name), bytes);

  // Puts files into the maps folder and writes them to storage, holding the
  // folder as a save does: an upload and another tab's save never interleave.
  kv.writeFiles = (files) => kv.withFolderLock(() => {
    if (kv.pullError) throw kv.pullError;
    files.forEach((file) => kv.writeFile(file.name, file.bytes));
    return kv.syncMaps();
  });

  // When the page comes back into view, it reads in what other tabs stored
  // meanwhile (its list, and the program's, then show it). One at a time.
  let catchingUp = false;
  const catchUp = () => {
    if (catchingUp || kv.storageError || !kv.ready) return;
    if (typeof document === 'object' && document.visibilityState === 'hidden') return;
    catchingUp = true;
    kv.withFolderLock(() => {}).catch(() => {}).then(() => { catchingUp = false; });
  };
  if (typeof document === 'object') document.addEventListener('visibilitychange', catchUp);
  if (typeof window === 'object') window.addEventListener('focus', catchUp);

  // The folder is filled before the program starts; the first read waits (a
  // while at most) for a save in another tab to finish.
  Module.preRun = Module.preRun || [];
  if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
  Module.preRun.push(() => {
    FS.mkdir(MapsFolder);
    addRunDependency('kelvane-maps');
    let letGo = null;
    requestLock(10000).catch(() => null).then((release) => {
      letGo = release;
      return queued(pull);
    }).catch((err) => {
      kv.storageError = err || new Error('no browser storage');
      console.error('kelvane: the browser storage cannot be read:', err);
    }).then(() => {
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
  // The map has changes not saved since the last save, load or clear (the
  // title's leading "*"); only then does leaving the page ask first.
  get unsaved() { return Module.kv.unsaved; },
  // The 320 x 200 screen at 1x as a PNG data URL, in the widened palette colours.
  screenshot: () => Module.canvas.toDataURL('image/png'),
  listFiles: () => Module.kv.listFiles(),
  readFile: (name) => Module.kv.readFile(name),
};
if (typeof window === 'object') window.kelvane = Module.kelvane;
