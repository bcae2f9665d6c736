// Writes the replay page of a recording: the page template with the bundled viewer and the
// recording (gzip, then base64) inlined, so that the one file works from disk or as a mail
// attachment, offline. A recording the viewer cannot read whole still gets its page, which says
// what is wrong; the problem is also printed here.
//
//   node viewer/make-page.mjs BUNDLE RECORDING PAGE
import { readFileSync, writeFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { parseRecording } from './src/recording.js';

const [bundlePath, recordingPath, pagePath] = process.argv.slice(2);
if (!pagePath) {
  console.error('usage: node viewer/make-page.mjs BUNDLE RECORDING PAGE');
  process.exit(2);
}

let recordingBytes;
try {
  recordingBytes = readFileSync(recordingPath);
} catch (error) {
  console.error(`replay-page: cannot read ${recordingPath}: ${error.message}`);
  process.exit(1);
}
const here = dirname(fileURLToPath(import.meta.url));
const template = readFileSync(join(here, 'src', 'page.html'), 'utf8');
// A script element ends at the first "</script" in it, whatever the script means by it.
const viewer = readFileSync(bundlePath, 'utf8').replace(/<\/(script)/gi, '<\\/$1');
const escapeAttribute = (text) => text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');
const parts = {
  ENCODING: 'gzip+base64',
  NAME: escapeAttribute(basename(recordingPath)),
  RECORDING: gzipSync(recordingBytes, { level: 9 }).toString('base64'),
  VIEWER: viewer,
};
const page = template.split(/@(ENCODING|NAME|RECORDING|VIEWER)@/).map((piece, i) => (i % 2 === 1 ? parts[piece] : piece)).join('');
try {
  writeFileSync(pagePath, page);
} catch (error) {
  console.error(`replay-page: cannot write ${pagePath}: ${error.message}`);
  process.exit(1);
}

const { recording, problem } = parseRecording(recordingBytes);
if (problem !== null) console.error(`replay-page: ${recordingPath}: ${problem}`);
const summary = recording === null ? 'nothing to show' : `${recording.bodies.length} bodies, ${recording.steps.length} steps, ${recording.duration.toFixed(2)} s`;
console.error(`replay-page: wrote ${pagePath} (${(page.length / 1e6).toFixed(1)} MB; ${summary})`);
