// What the maps folder takes from an upload and gives in a download: the
// names it keeps, the limits of one upload, and .zip files, written and
// unpacked with fflate. An upload is checked against every limit on what its
// files say they hold before anything is unpacked.
import { Inflate, ZipPassThrough, zipSync } from 'fflate';

export const IndexName = 'manames.dat';
export const IndexRecordBytes = 24;
const MapFileName = /^map([1-9][0-9]{0,4})\.dat$/i;

// Limits of one upload, checked before anything is unpacked or kept:
//   a map file at most 1 MiB (the most the editor reads; it writes about 7 KB),
//   the index at most 32,767 records of 24 bytes (786,408 bytes),
//   32 MiB unpacked in all, at most 32,768 files (every map and the index),
//   and the chosen files themselves at most 40 MiB together (32 MiB and room
//   for the headers of a .zip), so that nothing larger is even read.
const LargestMapFile = 1 << 20;
const LargestIndex = 32767 * IndexRecordBytes;
const LargestUpload = 32 << 20;
const MostFiles = 32768;
const LargestChosen = LargestUpload + (8 << 20);

// The number of a map file's name (map1.dat to map32767.dat), 0 for any other name.
export const mapNumber = (name) => {
  const m = MapFileName.exec(name);
  return m && Number(m[1]) <= 32767 ? Number(m[1]) : 0;
};

const count = (n) => n.toLocaleString('en-US');

// 1 MiB, 190.7 MiB, 1,048,577 bytes: a size near a limit in whole bytes
const sizeText = (n) => {
  if (n >= 1 << 20 && n % (1 << 20) === 0) return `${n / (1 << 20)} MiB`;
  if (n >= 10 << 20) return `${(n / (1 << 20)).toFixed(1)} MiB`;
  return `${count(n)} bytes`;
};

// Why an upload is not taken, in words for the page's message.
class Refusal extends Error {}

// The name an uploaded file is kept under (lower case, without folders), or
// '' for a file the maps folder does not take.
const keptName = (name) => {
  const base = name.replace(/^.*[/\\]/, '').toLowerCase();
  return mapNumber(base) || base === IndexName ? base : '';
};

const largestFor = (name) => (name === IndexName ? LargestIndex : LargestMapFile);

const tooLarge = (what, size, name) => new Refusal(
  `${what} is ${sizeText(size)}; ${name === IndexName ? 'the index' : 'a map file'} may be at most ${sizeText(largestFor(name))}.`);

const isZip = (file) => /\.zip$/i.test(file.name);

// Reads the chosen files (.zip files listed first, nothing unpacked), checks
// every limit on what they say they hold, then unpacks one entry at a time.
// Resolves with { files: [{ name, bytes }], skipped: [names] }; rejects with
// the reason when the upload is refused as a whole.
export const readUpload = async (chosen) => {
  const wanted = chosen.filter((file) => isZip(file) || keptName(file.name));
  let skipped = chosen.filter((file) => !wanted.includes(file)).map((file) => file.name);
  const reading = wanted.reduce((sum, file) => sum + file.size, 0);
  if (reading > LargestChosen) {
    throw new Refusal(`the chosen files come to ${sizeText(reading)}; an upload may be at most ${sizeText(LargestChosen)}.`);
  }
  const pieces = [];  // { name (kept), size, take() -> Promise of bytes }
  for (const file of wanted) {
    if (isZip(file)) {
      const listed = listZip(new Uint8Array(await file.arrayBuffer()), file.name);
      skipped = skipped.concat(listed.skipped);
      pieces.push(...listed.entries);
      continue;
    }
    const name = keptName(file.name);
    if (file.size > largestFor(name)) throw tooLarge(file.name, file.size, name);
    pieces.push({ name, size: file.size, take: async () => new Uint8Array(await file.arrayBuffer()) });
  }
  if (pieces.length > MostFiles) {
    throw new Refusal(`the upload holds ${count(pieces.length)} map files; at most ${count(MostFiles)} are taken at once.`);
  }
  const total = pieces.reduce((sum, piece) => sum + piece.size, 0);
  if (total > LargestUpload) {
    throw new Refusal(`the files come to ${sizeText(total)} unpacked; an upload may be at most ${sizeText(LargestUpload)}.`);
  }
  const files = [];
  for (const piece of pieces) files.push({ name: piece.name, bytes: await piece.take() });
  return { files, skipped };
};

// ---- .zip files ----

// The maps as one .zip, each file deflated.
export const zipOf = (files) => zipSync(Object.fromEntries(files.map(({ name, bytes }) => [name, bytes])), { level: 6 });

// The CRC-32 of a file's bytes, worked out by fflate as for a file it packs.
const crc32 = (bytes) => {
  const pass = new ZipPassThrough('');
  pass.ondata = () => {};
  pass.push(bytes, true);
  return pass.crc >>> 0;
};

// Unpacks a deflated entry a slice at a time into at most `size` bytes: the
// unpacking stops, and the entry is refused, as soon as it gives more than its
// header states. Deflate gives at most about 1,032 bytes for each byte read,
// so a 1 KiB slice never unpacks to much more than 1 MiB at once.
const InflateSlice = 1024;

const inflate = (packed, size, what) => {
  const out = new Uint8Array(size);
  let filled = 0;
  const inflater = new Inflate((chunk) => {
    if (chunk.length > size - filled) throw new Refusal(`${what} unpacks to more than the ${sizeText(size)} its header states.`);
    out.set(chunk, filled);
    filled += chunk.length;
  });
  try {
    let at = 0;
    do {
      inflater.push(packed.subarray(at, at + InflateSlice), at + InflateSlice >= packed.length);
      at += InflateSlice;
    } while (at < packed.length);
  } catch (err) {
    if (err instanceof Refusal) throw err;
    throw new Refusal(`${what} is damaged (${err && err.message || err}).`);
  }
  if (filled !== size) throw new Refusal(`${what} is damaged: it unpacks to fewer bytes than its header states.`);
  return out;
};

// Ways of packing an entry that the page reads.
const Stored = 0, Deflated = 8;

// The entries of a .zip, from its central directory, checked before anything
// is unpacked: the files the maps folder takes (with a take() that unpacks
// one and checks its CRC-32) and the names skipped. Refused: a damaged
// directory, entries whose data overlap (one compressed stream shared by
// many entries), encrypted entries, ZIP64 files, ways of packing other than
// stored and deflated, and any entry stated larger than its kind may be.
// fflate reads a .zip's directory too, but tells neither where an entry's
// data lie nor whether it is encrypted: these checks read it themselves.
const listZip = (bytes, zipName) => {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const damaged = (why) => new Refusal(`${zipName} is damaged (${why}).`);
  let end = -1;
  for (let i = bytes.length - 22; i >= Math.max(0, bytes.length - 22 - 65535); i--) {
    if (view.getUint32(i, true) === 0x06054b50) {
      end = i;
      break;
    }
  }
  if (end < 0) throw new Refusal(`${zipName} is not a .zip file.`);
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  const directoryEnd = at + view.getUint32(end + 12, true);
  if (count === 0xFFFF || at === 0xFFFFFFFF) throw new Refusal(`${zipName} is a ZIP64 file, too large for the maps folder.`);
  if (directoryEnd > end) throw damaged('its directory lies outside the file');
  const names = new TextDecoder();
  const entries = [], skipped = [];
  for (let k = 0; k < count; k++) {
    if (at + 46 > directoryEnd || view.getUint32(at, true) !== 0x02014b50) throw damaged('its directory');
    const flags = view.getUint16(at + 8, true), method = view.getUint16(at + 10, true);
    const crc = view.getUint32(at + 16, true), packedSize = view.getUint32(at + 20, true);
    const size = view.getUint32(at + 24, true);
    const nameLength = view.getUint16(at + 28, true), extra = view.getUint16(at + 30, true);
    const comment = view.getUint16(at + 32, true), local = view.getUint32(at + 42, true);
    const name = names.decode(bytes.subarray(at + 46, at + 46 + nameLength));
    at += 46 + nameLength + extra + comment;
    if (at > directoryEnd) throw damaged('its directory');
    if (name.endsWith('/')) continue;
    const kept = keptName(name), what = `${name} in ${zipName}`;
    if (!kept) {
      skipped.push(name);
      continue;
    }
    if (size > largestFor(kept)) throw tooLarge(what, size, kept);
    if (flags & 1) throw new Refusal(`${what} is encrypted.`);
    if (method !== Stored && method !== Deflated) throw new Refusal(`${what} is packed in a way this page cannot read.`);
    if (method === Stored && packedSize !== size) throw damaged(`${name}: its sizes differ`);
    if (local + 30 > bytes.length || view.getUint32(local, true) !== 0x04034b50) throw damaged(`${name}: no header`);
    const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    if (start + packedSize > bytes.length) throw damaged(`${name}: cut short`);
    const packed = bytes.subarray(start, start + packedSize);
    entries.push({
      name: kept, entryName: name, size, local, end: start + packedSize,
      take: async () => {
        const data = method === Stored ? packed.slice() : inflate(packed, size, what);
        if (crc32(data) !== crc) throw new Refusal(`${what} is damaged: its checksum is wrong.`);
        return data;
      },
    });
  }
  const byPlace = [...entries].sort((a, b) => a.local - b.local);
  for (let n = 1; n < byPlace.length; n++) {
    if (byPlace[n].local < byPlace[n - 1].end) {
      throw new Refusal(`${zipName} is not a plain .zip: ${byPlace[n - 1].entryName} and ${byPlace[n].entryName} share their data.`);
    }
  }
  return { entries, skipped };
};
