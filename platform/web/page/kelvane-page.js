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

  document.getElementById('upload').addEventListener('change', function(e) {
    var chosen = Array.prototype.slice.call(e.target.files);
    e.target.value = '';
    Promise.all(chosen.map(function(file) {
      return file.arrayBuffer().then(function(buffer) {
        var bytes = new Uint8Array(buffer);
        if (/\.zip$/i.test(file.name)) return readZip(bytes);
        return [{ name: file.name, bytes: bytes }];
      });
    })).then(function(lists) {
      takeUploads([].concat.apply([], lists));
    }).catch(function(err) {
      say('Nothing was uploaded: ' + err.message);
    });
  });

  function takeUploads(files) {
    var accepted = {}, skipped = [];
    files.forEach(function(f) {
      var base = f.name.replace(/^.*[\/\\]/, '');
      var lower = base.toLowerCase();
      var limit = lower === IndexName ? 32767 * IndexRecordBytes : LargestMapFile;
      if ((mapNumber(base) || lower === IndexName) && f.bytes.length <= limit) accepted[lower] = f.bytes;
      else skipped.push(base);
    });
    var names = Object.keys(accepted).sort();
    if (!names.length) {
      say('Nothing was uploaded: only map files (mapN.dat), manames.dat or a .zip of them are taken.' +
          (skipped.length ? ' Skipped: ' + skipped.join(', ') : ''));
      return;
    }
    var present = module.kv.listFiles();
    var replaced = names.filter(function(name) { return present.indexOf(name) >= 0; });
    if (replaced.length && !confirm('Replace ' + replaced.join(', ') + ' in this browser with the uploaded file(s)?')) {
      say('Nothing was uploaded.');
      return;
    }
    module.kv.writeFiles(names.map(function(name) { return { name: name, bytes: accepted[name] }; })).then(function() {
      say('Uploaded ' + names.join(', ') + '.' + (skipped.length ? ' Skipped: ' + skipped.join(', ') + '.' : ''));
    }, function(err) {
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

  function inflate(bytes) {
    if (typeof DecompressionStream === 'undefined') return Promise.reject(new Error('this browser cannot unpack compressed .zip entries'));
    var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    return new Response(stream).arrayBuffer().then(function(b) { return new Uint8Array(b); });
  }

  // The entries of a .zip, from its central directory.
  function readZip(bytes) {
    var view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    var end = -1;
    for (var i = bytes.length - 22; i >= Math.max(0, bytes.length - 22 - 65535); i--) {
      if (view.getUint32(i, true) === 0x06054b50) { end = i; break; }
    }
    if (end < 0) return Promise.reject(new Error('not a .zip file'));
    var count = view.getUint16(end + 10, true), at = view.getUint32(end + 16, true);
    var entries = [];
    for (var k = 0; k < count; k++) {
      if (at + 46 > bytes.length || view.getUint32(at, true) !== 0x02014b50) return Promise.reject(new Error('damaged .zip file'));
      var method = view.getUint16(at + 10, true), packed = view.getUint32(at + 20, true);
      var nameLength = view.getUint16(at + 28, true), extra = view.getUint16(at + 30, true), comment = view.getUint16(at + 32, true);
      var local = view.getUint32(at + 42, true);
      var name = new TextDecoder().decode(bytes.subarray(at + 46, at + 46 + nameLength));
      at += 46 + nameLength + extra + comment;
      if (name.endsWith('/')) continue;
      if (local + 30 > bytes.length) return Promise.reject(new Error('damaged .zip file'));
      var start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
      var data = bytes.subarray(start, start + packed);
      if (data.length !== packed) return Promise.reject(new Error('damaged .zip file'));
      if (method === 0) entries.push(Promise.resolve({ name: name, bytes: data.slice() }));
      else if (method === 8) entries.push(inflate(data).then(function(n) { return function(b) { return { name: n, bytes: b }; }; }(name)));
      else return Promise.reject(new Error(name + ' is packed in a way this page cannot read'));
    }
    return Promise.all(entries);
  }

  return module;
})();
