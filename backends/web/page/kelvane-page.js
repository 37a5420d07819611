// The page around the editor: its canvas and text screen, the full-screen and
// 4:3 buttons, and the maps kept in this browser, listed with their
// descriptions, downloaded one by one or all together as a .zip, and uploaded.
'use strict';

var Module = (function() {
  var area = document.getElementById('screen-area');
  var canvas = document.getElementById('screen');
  var textScreen = document.getElementById('text-screen');
  var endedBox = document.getElementById('ended');
  var storageLine = document.getElementById('storage-line');
  var listBody = document.querySelector('#map-list tbody');
  var message = document.getElementById('message');
  var aspectButton = document.getElementById('aspect');

  var IndexName = 'manames.dat';
  var IndexRecordBytes = 24;
  var LargestMapFile = 1 << 20;
  var MapFileName = /^map([1-9][0-9]{0,4})\.dat$/i;

  function say(text) { message.textContent = text; }

  function mapNumber(name) {
    var m = MapFileName.exec(name);
    return m && Number(m[1]) <= 32767 ? Number(m[1]) : 0;
  }

  function savedAspect() {
    try { return localStorage.getItem('kelvane.aspect') === '1'; } catch (e) { return false; }
  }

  var running = true;

  var module = {
    canvas: canvas,
    screenArea: area,
    print: function(line) { textScreen.textContent += line + '\n'; },
    printErr: function(line) { console.error(line); },
    preRun: [function() { module.kv.aspect = savedAspect(); }],
    onRuntimeInitialized: function() { textScreen.textContent = ''; },
    onDisplayMode: function(graphics) {
      canvas.hidden = !graphics;
      textScreen.hidden = graphics;
      if (graphics) {
        textScreen.textContent = '';
        canvas.focus({ preventScroll: true });
      }
    },
    onProgramEnded: function() {
      running = false;
      canvas.hidden = true;
      textScreen.hidden = false;
      endedBox.hidden = false;
    },
    onAbort: function(what) {
      running = false;
      textScreen.hidden = false;
      canvas.hidden = true;
      textScreen.textContent += '\nThe editor stopped: ' + what + '\n';
      endedBox.hidden = false;
    },
    onStorageReady: function(error) {
      showStorage(error);
      refreshList();
    },
    onMapsChanged: function() { refreshList(); },
  };

  // ---- buttons ----

  aspectButton.setAttribute('aria-pressed', String(savedAspect()));
  aspectButton.addEventListener('click', function() {
    var on = !module.kv.aspect;
    module.kv.setAspect(on);
    aspectButton.setAttribute('aria-pressed', String(on));
    try { localStorage.setItem('kelvane.aspect', on ? '1' : '0'); } catch (e) { /* kept for this visit only */ }
    canvas.focus({ preventScroll: true });
  });
  document.getElementById('fullscreen').addEventListener('click', function() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (area.requestFullscreen) area.requestFullscreen().then(function() { canvas.focus(); }, function() {});
  });
  document.getElementById('start-again').addEventListener('click', function() { location.reload(); });

  // Leaving the page ends the editor without saving: the browser asks first,
  // as closing the window does.
  window.addEventListener('beforeunload', function(e) {
    if (!running || module.kv.ended !== null) return;
    e.preventDefault();
    e.returnValue = '';
  });

  // ---- where the maps are kept ----

  function showStorage(error) {
    if (error) {
      storageLine.textContent = 'This browser does not let the page keep files (' + error +
        '): maps cannot be saved here. Upload and download still work for this visit.';
      return;
    }
    var where = 'Maps are kept in this browser (IndexedDB storage of ' + location.origin +
      '), not in a folder on your disk: download them to keep a copy or to use them elsewhere.';
    storageLine.textContent = where;
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(function(kept) {
        storageLine.textContent = where + (kept
          ? ' The browser keeps them until this site\'s data is cleared.'
          : ' The browser may clear them when it runs short of space.');
      }, function() {});
    }
  }

  // ---- the list ----

  function descriptions() {
    var index;
    try { index = module.kv.readFile(IndexName); } catch (e) { return {}; }
    var out = {};
    for (var n = 1; n * IndexRecordBytes <= index.length; n++) {
      var record = index.subarray((n - 1) * IndexRecordBytes, n * IndexRecordBytes);
      out[n] = String.fromCharCode.apply(null, record).replace(/[^\x20-\x7e]/g, ' ').trimEnd();
    }
    return out;
  }

  function mapFiles() {
    return module.kv.listFiles().filter(function(name) {
      return mapNumber(name) > 0 || name === IndexName;
    }).sort(function(a, b) { return (mapNumber(a) || 1e6) - (mapNumber(b) || 1e6); });
  }

  function downloadLink(label, name, bytesOf) {
    var a = document.createElement('a');
    a.href = '#';
    a.textContent = label;
    a.title = 'Download ' + name;
    a.addEventListener('click', function(e) {
      e.preventDefault();
      saveAs(name, new Blob([bytesOf()], { type: 'application/octet-stream' }));
    });
    return a;
  }

  function refreshList() {
    var names = mapFiles(), text = descriptions();
    listBody.textContent = '';
    names.forEach(function(name) {
      var row = listBody.insertRow(), n = mapNumber(name);
      row.insertCell().textContent = n ? String(n) : '';
      var cell = row.insertCell();
      cell.className = 'name';
      cell.textContent = n ? (text[n] || '') : '(descriptions)';
      row.insertCell().appendChild(downloadLink(name, name, function() { return module.kv.readFile(name); }));
    });
    if (!names.length) listBody.insertRow().insertCell().textContent = 'No maps yet: save one in the editor, or upload.';
  }

  function saveAs(name, blob) {
    var url = URL.createObjectURL(blob);
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
  }

  document.getElementById('download-all').addEventListener('click', function() {
    var names = mapFiles();
    if (!names.length) {
      say('There are no maps to download yet.');
      return;
    }
    var files = names.map(function(name) { return { name: name, bytes: module.kv.readFile(name) }; });
    saveAs('kelvane-maps.zip', new Blob([makeZip(files)], { type: 'application/zip' }));
    say('Downloaded ' + files.length + ' file(s) as kelvane-maps.zip.');
  });

  // ---- upload ----

  // Limits of one upload, checked before anything is unpacked or kept:
  //   a map file at most 1 MiB (the most the editor reads; it writes about 7 KB),
  //   the index at most 32,767 records of 24 bytes (786,408 bytes),
  //   32 MiB unpacked in all, at most 32,768 files (every map and the index),
  //   and the chosen files themselves at most 40 MiB together (32 MiB and room
  //   for the headers of a .zip), so that nothing larger is even read.
  var LargestIndex = 32767 * IndexRecordBytes;
  var LargestUpload = 32 << 20;
  var MostFiles = 32768;
  var LargestChosen = LargestUpload + (8 << 20);

  // 1 MiB, 190.7 MiB, 1,048,577 bytes: a size near a limit in whole bytes
  function sizeText(n) {
    if (n >= 1 << 20 && n % (1 << 20) === 0) return n / (1 << 20) + ' MiB';
    if (n >= 10 << 20) return (n / (1 << 20)).toFixed(1) + ' MiB';
    return n.toLocaleString('en-US') + ' bytes';
  }

  function refusal(text) {
    return new Error(text);
  }

  // The name an uploaded file is kept under (lower case, without folders), or
  // '' for a file the maps folder does not take.
  function keptName(name) {
    var base = name.replace(/^.*[\/\\]/, '').toLowerCase();
    return mapNumber(base) || base === IndexName ? base : '';
  }

  function largestFor(name) {
    return name === IndexName ? LargestIndex : LargestMapFile;
  }

  function tooLarge(what, size, name) {
    return refusal(what + ' is ' + sizeText(size) + '; ' + (name === IndexName ? 'the index' : 'a map file') +
                   ' may be at most ' + sizeText(largestFor(name)) + '.');
  }

  document.getElementById('upload').addEventListener('change', function(e) {
    var chosen = Array.prototype.slice.call(e.target.files);
    e.target.value = '';
    upload(chosen).catch(function(err) {
      say('Nothing was uploaded: ' + (err && err.message || err));
    });
  });

  // Reads the chosen files (.zip files listed first, nothing unpacked), checks
  // every limit on what they say they hold, then unpacks one entry at a time.
  function upload(chosen) {
    var skipped = [], wanted = [], reading = 0;
    chosen.forEach(function(file) {
      if (/\.zip$/i.test(file.name) || keptName(file.name)) {
        reading += file.size;
        wanted.push(file);
      } else {
        skipped.push(file.name);
      }
    });
    if (reading > LargestChosen)
      return Promise.reject(refusal('the chosen files come to ' + sizeText(reading) + '; an upload may be at most ' +
                                    sizeText(LargestChosen) + '.'));
    var pieces = [];  // { name (kept), what (for messages), size, take() -> Promise of bytes }
    return wanted.reduce(function(before, file) {
      return before.then(function() {
        if (/\.zip$/i.test(file.name)) {
          return file.arrayBuffer().then(function(buffer) {
            var listed = listZip(new Uint8Array(buffer), file.name);
            skipped = skipped.concat(listed.skipped);
            pieces = pieces.concat(listed.entries);
          });
        }
        var name = keptName(file.name);
        if (file.size > largestFor(name)) throw tooLarge(file.name, file.size, name);
        pieces.push({ name: name, what: file.name, size: file.size, take: function() {
          return file.arrayBuffer().then(function(b) { return new Uint8Array(b); });
        } });
      });
    }, Promise.resolve()).then(function() {
      if (pieces.length > MostFiles)
        throw refusal('the upload holds ' + pieces.length.toLocaleString('en-US') + ' map files; at most ' +
                      MostFiles.toLocaleString('en-US') + ' are taken at once.');
      var total = pieces.reduce(function(sum, p) { return sum + p.size; }, 0);
      if (total > LargestUpload)
        throw refusal('the files come to ' + sizeText(total) + ' unpacked; an upload may be at most ' +
                      sizeText(LargestUpload) + '.');
      var files = [];
      return pieces.reduce(function(before, piece) {
        return before.then(function() {
          return piece.take().then(function(bytes) { files.push({ name: piece.name, bytes: bytes }); });
        });
      }, Promise.resolve()).then(function() { takeUploads(files, skipped); });
    });
  }

  function takeUploads(files, skipped) {
    var accepted = {};
    files.forEach(function(f) { accepted[f.name] = f.bytes; });
    var names = Object.keys(accepted).sort();
    if (!names.length) {
      say('Nothing was uploaded: only map files (mapN.dat), manames.dat or a .zip of them are taken.' +
          (skipped.length ? ' Skipped: ' + skipped.join(', ') : ''));
      return;
    }
    var confirmed = {};
    // The folder is held from reading in what other tabs stored to storing the
    // upload; the question before replacing files is asked without holding it.
    function store() {
      return module.kv.withFolderLock(function() {
        if (module.kv.pullError) throw module.kv.pullError;
        var present = module.kv.listFiles();
        var ask = names.filter(function(name) { return present.indexOf(name) >= 0 && !confirmed[name]; });
        if (ask.length) return { ask: ask };
        names.forEach(function(name) { module.kv.writeFile(name, accepted[name]); });
        return module.kv.syncMaps().then(function() { return { stored: true }; });
      });
    }
    function attempt() {
      return store().then(function(outcome) {
        if (outcome.stored) {
          say('Uploaded ' + names.join(', ') + '.' + (skipped.length ? ' Skipped: ' + skipped.join(', ') + '.' : ''));
          return;
        }
        if (!confirm('Replace ' + outcome.ask.join(', ') + ' in this browser with the uploaded file(s)?')) {
          say('Nothing was uploaded.');
          return;
        }
        outcome.ask.forEach(function(name) { confirmed[name] = true; });
        return attempt();
      });
    }
    attempt().catch(function(err) {
      say('The uploaded files could not be stored in this browser: ' + err);
    });
  }

  // ---- .zip files: written stored; read stored or deflated ----

  var crcTable = (function() {
    var table = new Uint32Array(256);
    for (var n = 0; n < 256; n++) {
      var c = n;
      for (var k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
      table[n] = c >>> 0;
    }
    return table;
  })();

  function crc32(bytes) {
    var c = 0xFFFFFFFF;
    for (var i = 0; i < bytes.length; i++) c = crcTable[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  }

  function makeZip(files) {
    var now = new Date();
    var time = (now.getHours() << 11) | (now.getMinutes() << 5) | (now.getSeconds() >> 1);
    var date = ((now.getFullYear() - 1980) << 9) | ((now.getMonth() + 1) << 5) | now.getDate();
    var parts = [], central = [], offset = 0;
    files.forEach(function(f) {
      var name = new TextEncoder().encode(f.name), crc = crc32(f.bytes);
      var local = new DataView(new ArrayBuffer(30));
      local.setUint32(0, 0x04034b50, true);
      local.setUint16(4, 10, true);
      local.setUint16(10, time, true);
      local.setUint16(12, date, true);
      local.setUint32(14, crc, true);
      local.setUint32(18, f.bytes.length, true);
      local.setUint32(22, f.bytes.length, true);
      local.setUint16(26, name.length, true);
      var entry = new DataView(new ArrayBuffer(46));
      entry.setUint32(0, 0x02014b50, true);
      entry.setUint16(4, 20, true);
      entry.setUint16(6, 10, true);
      entry.setUint16(12, time, true);
      entry.setUint16(14, date, true);
      entry.setUint32(16, crc, true);
      entry.setUint32(20, f.bytes.length, true);
      entry.setUint32(24, f.bytes.length, true);
      entry.setUint16(28, name.length, true);
      entry.setUint32(42, offset, true);
      parts.push(local, name, f.bytes);
      central.push(entry, name);
      offset += 30 + name.length + f.bytes.length;
    });
    var size = central.reduce(function(sum, p) { return sum + p.byteLength; }, 0);
    var end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true);
    end.setUint16(8, files.length, true);
    end.setUint16(10, files.length, true);
    end.setUint32(12, size, true);
    end.setUint32(16, offset, true);
    return new Blob(parts.concat(central, [end]));
  }

  // Unpacks a deflated entry a slice at a time, into at most `size` bytes: the
  // unpacking stops, and the entry is refused, as soon as it gives more than its
  // header states. Deflate gives at most about 1,032 bytes for each byte read,
  // so a 1 KiB slice never unpacks to much more than 1 MiB at once.
  var InflateSlice = 1024;

  function inflate(packed, size, what) {
    if (typeof DecompressionStream === 'undefined')
      return Promise.reject(refusal('this browser cannot unpack compressed .zip entries.'));
    var at = 0;
    var source = new ReadableStream({
      pull: function(controller) {
        if (at >= packed.length) return controller.close();
        controller.enqueue(packed.slice(at, at + InflateSlice));
        at += InflateSlice;
      },
    }, { highWaterMark: 0 });
    var reader = source.pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    var out = new Uint8Array(size), filled = 0;
    function step() {
      return reader.read().then(function(r) {
        if (r.done) {
          if (filled !== size) throw refusal(what + ' is damaged: it unpacks to fewer bytes than its header states.');
          return out;
        }
        if (r.value.length > size - filled) {
          reader.cancel().catch(function() {});
          throw refusal(what + ' unpacks to more than the ' + sizeText(size) + ' its header states.');
        }
        out.set(r.value, filled);
        filled += r.value.length;
        return step();
      }, function(err) {
        throw refusal(what + ' is damaged (' + (err && err.message || err) + ').');
      });
    }
    return step();
  }

  // The entries of a .zip, from its central directory, checked before anything
  // is unpacked: the files the maps folder takes (with a take() that unpacks
  // one and checks its CRC-32) and the names skipped. Refused: a damaged
  // directory, entries whose data overlap (one compressed stream shared by
  // many entries), encrypted entries and ways of packing other than stored
  // and deflated, and any entry stated larger than its kind may be.
  function listZip(bytes, zipName) {
    var view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    var damaged = function(why) { return refusal(zipName + ' is damaged (' + why + ').'); };
    var end = -1;
    for (var i = bytes.length - 22; i >= Math.max(0, bytes.length - 22 - 65535); i--) {
      if (view.getUint32(i, true) === 0x06054b50) { end = i; break; }
    }
    if (end < 0) throw refusal(zipName + ' is not a .zip file.');
    var count = view.getUint16(end + 10, true), at = view.getUint32(end + 16, true);
    var directoryEnd = at + view.getUint32(end + 12, true);
    if (count === 0xFFFF || at === 0xFFFFFFFF) throw refusal(zipName + ' is a ZIP64 file, too large for the maps folder.');
    if (directoryEnd > end) throw damaged('its directory lies outside the file');
    var entries = [], skipped = [];
    for (var k = 0; k < count; k++) {
      if (at + 46 > directoryEnd || view.getUint32(at, true) !== 0x02014b50) throw damaged('its directory');
      var flags = view.getUint16(at + 8, true), method = view.getUint16(at + 10, true);
      var crc = view.getUint32(at + 16, true), packedSize = view.getUint32(at + 20, true);
      var size = view.getUint32(at + 24, true);
      var nameLength = view.getUint16(at + 28, true), extra = view.getUint16(at + 30, true);
      var comment = view.getUint16(at + 32, true), local = view.getUint32(at + 42, true);
      var name = new TextDecoder().decode(bytes.subarray(at + 46, at + 46 + nameLength));
      at += 46 + nameLength + extra + comment;
      if (at > directoryEnd) throw damaged('its directory');
      if (name.endsWith('/')) continue;
      var kept = keptName(name), what = name + ' in ' + zipName;
      if (!kept) {
        skipped.push(name);
        continue;
      }
      if (size > largestFor(kept)) throw tooLarge(what, size, kept);
      if (flags & 1) throw refusal(what + ' is encrypted.');
      if (method !== 0 && method !== 8) throw refusal(what + ' is packed in a way this page cannot read.');
      if (method === 0 && packedSize !== size) throw damaged(name + ': its sizes differ');
      if (local + 30 > bytes.length || view.getUint32(local, true) !== 0x04034b50) throw damaged(name + ': no header');
      var start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
      if (start + packedSize > bytes.length) throw damaged(name + ': cut short');
      entries.push({ name: kept, what: what, size: size, local: local, start: start, end: start + packedSize,
                     take: unpacker(bytes.subarray(start, start + packedSize), method, size, crc, what) });
    }
    var byPlace = entries.slice().sort(function(a, b) { return a.local - b.local; });
    for (var n = 1; n < byPlace.length; n++) {
      if (byPlace[n].local < byPlace[n - 1].end)
        throw refusal(zipName + ' is not a plain .zip: ' + byPlace[n - 1].what.split(' in ')[0] + ' and ' +
                      byPlace[n].what.split(' in ')[0] + ' share their data.');
    }
    return { entries: entries, skipped: skipped };
  }

  function unpacker(packed, method, size, crc, what) {
    return function() {
      var unpacked = method === 0 ? Promise.resolve(packed.slice()) : inflate(packed, size, what);
      return unpacked.then(function(data) {
        if (crc32(data) !== crc) throw refusal(what + ' is damaged: its checksum is wrong.');
        return data;
      });
    };
  }

  return module;
})();
