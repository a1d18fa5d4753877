// The compressed copies a server sends in place of a file: NAME.br (brotli) and NAME.gz
// (gzip), made once when the page is put beside a build, so that no request pays for
// compression. Only kinds that compress are given copies, and a copy is kept only where
// it is smaller than the file.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { promisify } = require('node:util');

const COMPRESSIBLE = new Set(['.html', '.js', '.css', '.json', '.webmanifest', '.wasm', '.data', '.svg', '.txt']);
// What a server looks for beside a file, in order of preference, with the Content-Encoding
// each is sent as.
const ENCODINGS = [
  { name: 'br', suffix: '.br' },
  { name: 'gzip', suffix: '.gz' },
];

const compressible = (file) => COMPRESSIBLE.has(path.extname(file).toLowerCase());

const brotliAsync = promisify(zlib.brotliCompress);
const gzipAsync = promisify(zlib.gzip);

function brotli(bytes) {
  return brotliAsync(bytes, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_LGWIN]: zlib.constants.BROTLI_MAX_WINDOW_BITS,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  });
}

const gzip = (bytes) => gzipAsync(bytes, { level: 9 });

// Writes (or removes, where compression does not pay) the copies of `file`; resolves with
// the sizes of those written. The work runs on the thread pool: files compress side by side.
async function compressFile(file) {
  const bytes = fs.readFileSync(file);
  const made = {};
  for (const { suffix } of ENCODINGS) {
    const copy = file + suffix;
    const packed = compressible(file) ? await (suffix === '.br' ? brotli : gzip)(bytes) : null;
    if (packed && packed.length < bytes.length) {
      fs.writeFileSync(copy, packed);
      made[suffix] = packed.length;
    } else {
      fs.rmSync(copy, { force: true });
    }
  }
  return made;
}

module.exports = { ENCODINGS, compressible, compressFile };
