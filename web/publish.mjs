// Publishes a built game for the browser:   node web/publish.mjs FOLDER
// FOLDER holds runner.js, runner.wasm and runner.data (the link's output) and icons/ (makeicons);
// beside them this writes
//   runner.webmanifest  the web app's manifest (web/runner.webmanifest), naming the icons
//   runner.html         the page (web/shell.html), told the build's identity and the sizes and hashes
//                       of the files it downloads, so that it never runs a file of another build
//   sw.js               the service worker (web/sw.js), told the same of every file of the build
// The identity is a hash of all of them: any change to any file is a new build, whose cache the
// worker fills whole before it drops the last one. Prints the identity.
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const [folder] = process.argv.slice(2);
if (!folder) {
  console.error('usage: node publish.mjs FOLDER');
  process.exit(2);
}
const web = dirname(fileURLToPath(import.meta.url));
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

function read(path) {
  try {
    return readFileSync(path);
  } catch (error) {
    console.error(`publish: cannot read ${path}: ${error.message}`);
    process.exit(1);
  }
}

// What a browser is told each file is; the worker serves its cached copies with these.
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};
const typeOf = (name) => types[name.slice(name.lastIndexOf('.'))] || 'application/octet-stream';

function entry(name, bytes) {
  return { size: bytes.length, sha256: sha256(bytes), type: typeOf(name) };
}

const manifestText = read(join(web, 'runner.webmanifest'));
let manifest;
try {
  manifest = JSON.parse(manifestText);
} catch (error) {
  console.error(`publish: web/runner.webmanifest is not JSON: ${error.message}`);
  process.exit(1);
}
const icons = readdirSync(join(folder, 'icons')).filter((name) => name.endsWith('.png')).sort();
for (const icon of manifest.icons || []) {
  if (!icons.includes(icon.src.replace(/^icons\//, ''))) {
    console.error(`publish: web/runner.webmanifest names ${icon.src}, which makeicons did not draw (${icons.join(', ')})`);
    process.exit(1);
  }
}
writeFileSync(join(folder, 'runner.webmanifest'), manifestText);

// The page downloads these itself, with its progress bar; the browser fetches the rest.
const downloads = ['runner.js', 'runner.wasm', 'runner.data'];
const files = {};
for (const name of [...downloads, 'runner.webmanifest', ...icons.map((icon) => `icons/${icon}`)])
  files[name] = entry(name, read(join(folder, name)));

const shell = read(join(web, 'shell.html')).toString('utf8');
const worker = read(join(web, 'sw.js')).toString('utf8');
const identity = createHash('sha256');
for (const name of Object.keys(files).sort()) identity.update(`${name} ${files[name].sha256}\n`);
identity.update(shell).update(worker);
const id = identity.digest('hex').slice(0, 16);

// The marker is a comment before a null, so the files in web/ are valid as they stand.
function fill(text, file, value) {
  const marker = '/*@BUILD@*/null';
  if (text.split(marker).length !== 2) {
    console.error(`publish: web/${file} must hold ${marker} once`);
    process.exit(1);
  }
  return text.replace(marker, () => JSON.stringify(value));
}

const page = {};
for (const name of downloads) page[name] = files[name];
const html = Buffer.from(fill(shell, 'shell.html', { id, files: page }), 'utf8');
writeFileSync(join(folder, 'runner.html'), html);
files['runner.html'] = entry('runner.html', html);
writeFileSync(join(folder, 'sw.js'), fill(worker, 'sw.js', { id, files }));
console.log(`publish: build ${id} in ${folder}`);
