// The page around the editor: its canvas and text screen, the full-screen and
// 4:3 buttons, and the maps kept in this browser, listed with their
// descriptions, downloaded one by one or all together as a .zip, and uploaded.
//
// An ES module, like map-files.js; the build puts both and fflate into one
// classic script (bundle_page.mjs), since a browser runs no module script
// that it reads from file://. It sets window.Module before the program
// (kelvane.js) starts.
import { IndexName, IndexRecordBytes, mapNumber, readUpload, zipOf } from './map-files.js';

const area = document.getElementById('screen-area');
const canvas = document.getElementById('screen');
const textScreen = document.getElementById('text-screen');
const endedBox = document.getElementById('ended');
const storageLine = document.getElementById('storage-line');
const listBody = document.querySelector('#map-list tbody');
const message = document.getElementById('message');
const aspectButton = document.getElementById('aspect');

const say = (text) => { message.textContent = text; };

const savedAspect = () => {
  try {
    return localStorage.getItem('kelvane.aspect') === '1';
  } catch (e) {
    return false;
  }
};

let running = true;

const module = {
  canvas,
  screenArea: area,
  print: (line) => { textScreen.textContent += `${line}\n`; },
  printErr: (line) => console.error(line),
  preRun: [() => { module.kv.aspect = savedAspect(); }],
  onRuntimeInitialized: () => { textScreen.textContent = ''; },
  onDisplayMode: (graphics) => {
    canvas.hidden = !graphics;
    textScreen.hidden = graphics;
    if (graphics) {
      textScreen.textContent = '';
      canvas.focus({ preventScroll: true });
    }
  },
  onProgramEnded: () => {
    running = false;
    canvas.hidden = true;
    textScreen.hidden = false;
    endedBox.hidden = false;
  },
  onAbort: (what) => {
    running = false;
    textScreen.hidden = false;
    canvas.hidden = true;
    textScreen.textContent += `\nThe editor stopped: ${what}\n`;
    endedBox.hidden = false;
  },
  onStorageBlocked: () => {
    storageLine.textContent = 'Waiting for the maps: close the other tabs of this page, which an older version ' +
      'of the editor holds open.';
  },
  onStorageReady: (error) => {
    showStorage(error);
    refreshList();
  },
  onMapsChanged: () => refreshList(),
};
window.Module = module;

// ---- buttons ----

aspectButton.setAttribute('aria-pressed', String(savedAspect()));
aspectButton.addEventListener('click', () => {
  const on = !module.kv.aspect;
  module.kv.setAspect(on);
  aspectButton.setAttribute('aria-pressed', String(on));
  try {
    localStorage.setItem('kelvane.aspect', on ? '1' : '0');
  } catch (e) {
    // kept for this visit only
  }
  canvas.focus({ preventScroll: true });
});
document.getElementById('fullscreen').addEventListener('click', () => {
  if (document.fullscreenElement) document.exitFullscreen();
  else if (area.requestFullscreen) area.requestFullscreen().then(() => canvas.focus(), () => {});
});
document.getElementById('start-again').addEventListener('click', () => location.reload());

// Leaving the page ends the editor without saving: while the map has changes
// not saved, the browser asks first ("Leave site?"); a fresh page, or one
// just saved, goes without a question.
window.addEventListener('beforeunload', (e) => {
  if (!running || !module.kv || module.kv.ended !== null || !module.kv.unsaved) return;
  e.preventDefault();
  e.returnValue = '';
});

// ---- where the maps are kept ----

function showStorage(error) {
  if (error) {
    storageLine.textContent = `This browser does not let the page keep files (${error}): maps cannot be saved here. ` +
      'Upload and download still work for this visit.';
    return;
  }
  // a page opened from the disk has the origin "null" in Firefox, "file://" in Chromium
  const origin = location.protocol === 'file:' ? 'file://' : location.origin;
  const where = `Maps are kept in this browser (IndexedDB storage of ${origin}), not in a folder on your ` +
    'disk: download them to keep a copy or to use them elsewhere.';
  storageLine.textContent = where;
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().then((kept) => {
      storageLine.textContent = where + (kept
        ? ' The browser keeps them until this site\'s data is cleared.'
        : ' The browser may clear them when it runs short of space.');
    }, () => {});
  }
}

// ---- the list ----

const descriptions = () => {
  let index;
  try {
    index = module.kv.readFile(IndexName);
  } catch (e) {
    return {};
  }
  const out = {};
  for (let n = 1; n * IndexRecordBytes <= index.length; n++) {
    const record = index.subarray((n - 1) * IndexRecordBytes, n * IndexRecordBytes);
    out[n] = String.fromCharCode(...record).replace(/[^\x20-\x7e]/g, ' ').trimEnd();
  }
  return out;
};

const mapFiles = () => module.kv.listFiles()
  .filter((name) => mapNumber(name) > 0 || name === IndexName)
  .sort((a, b) => (mapNumber(a) || 1e6) - (mapNumber(b) || 1e6));

const saveAs = (name, blob) => {
  const url = URL.createObjectURL(blob);
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
};

const downloadLink = (name) => {
  const a = document.createElement('a');
  a.href = '#';
  a.textContent = name;
  a.title = `Download ${name}`;
  a.addEventListener('click', (e) => {
    e.preventDefault();
    saveAs(name, new Blob([module.kv.readFile(name)], { type: 'application/octet-stream' }));
  });
  return a;
};

function refreshList() {
  const names = mapFiles(), text = descriptions();
  listBody.textContent = '';
  for (const name of names) {
    const row = listBody.insertRow(), n = mapNumber(name);
    row.insertCell().textContent = n ? String(n) : '';
    const cell = row.insertCell();
    cell.className = 'name';
    cell.textContent = n ? (text[n] || '') : '(descriptions)';
    row.insertCell().appendChild(downloadLink(name));
  }
  if (!names.length) listBody.insertRow().insertCell().textContent = 'No maps yet: save one in the editor, or upload.';
}

document.getElementById('download-all').addEventListener('click', () => {
  const names = mapFiles();
  if (!names.length) {
    say('There are no maps to download yet.');
    return;
  }
  const files = names.map((name) => ({ name, bytes: module.kv.readFile(name) }));
  saveAs('kelvane-maps.zip', new Blob([zipOf(files)], { type: 'application/zip' }));
  say(`Downloaded ${files.length} file(s) as kelvane-maps.zip.`);
});

// ---- upload ----

document.getElementById('upload').addEventListener('change', async (e) => {
  const chosen = [...e.target.files];
  e.target.value = '';
  let upload;
  try {
    upload = await readUpload(chosen);
  } catch (err) {
    say(`Nothing was uploaded: ${err && err.message || err}`);
    return;
  }
  try {
    await takeUploads(upload);
  } catch (err) {
    say(`The uploaded files could not be stored in this browser: ${err}`);
  }
});

// Keeps the uploaded files, asking before any of them replaces a file of the
// maps folder. The folder is held from reading in what other tabs stored to
// storing the upload; the question is asked without holding it.
async function takeUploads({ files, skipped }) {
  const accepted = new Map(files.map(({ name, bytes }) => [name, bytes]));
  const names = [...accepted.keys()].sort();
  const skippedText = skipped.length ? ` Skipped: ${skipped.join(', ')}` : '';
  if (!names.length) {
    say(`Nothing was uploaded: only map files (mapN.dat), manames.dat or a .zip of them are taken.${skippedText}`);
    return;
  }
  const confirmed = new Set();
  for (;;) {
    const outcome = await module.kv.withFolderLock(async () => {
      if (module.kv.pullError) throw module.kv.pullError;
      const present = module.kv.listFiles();
      const ask = names.filter((name) => present.includes(name) && !confirmed.has(name));
      if (ask.length) return { ask };
      for (const name of names) module.kv.writeFile(name, accepted.get(name));
      await module.kv.syncMaps();
      return { stored: true };
    });
    if (outcome.stored) {
      say(`Uploaded ${names.join(', ')}.${skipped.length ? `${skippedText}.` : ''}`);
      return;
    }
    if (!confirm(`Replace ${outcome.ask.join(', ')} in this browser with the uploaded file(s)?`)) {
      say('Nothing was uploaded.');
      return;
    }
    for (const name of outcome.ask) confirmed.add(name);
  }
}
