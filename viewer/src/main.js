// The page's start: unpack the recording embedded in the page, read it, and show it, or say in
// the page why it cannot be shown. Nothing here may leave a blank screen: every failure, the
// unexpected ones included, ends as a message.
import { parseRecording } from './recording.js';
import { Viewer } from './viewer.js';

const $ = (id) => document.getElementById(id);

function setStatus(state, text) {
  const status = $('status');
  status.dataset.state = state;
  status.textContent = text;
}

function showMessage(text) {
  const message = $('message');
  message.textContent = text;
  message.hidden = false;
}

function fail(text) {
  showMessage(text);
  setStatus('error', 'Nothing to show');
  document.title = `Cannot show the recording — ZoPhysics replay`;
}

async function unpack(element) {
  const text = element.textContent.replace(/\s+/g, '');
  let bytes;
  try {
    const binary = atob(text);
    bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  } catch {
    throw new Error('The recording inside this page is damaged: it is not valid base64 text. Make the page again from the recording.');
  }
  if (element.dataset.encoding !== 'gzip+base64') return bytes;
  if (typeof DecompressionStream === 'undefined') {
    throw new Error('This browser cannot unpack the recording (it has no DecompressionStream). Open the page in a current browser.');
  }
  try {
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  } catch {
    throw new Error('The recording inside this page is damaged: it does not unpack. Make the page again from the recording.');
  }
}

// "#t=2.5": the moment, in seconds of simulated time, the page opens at (paused there).
function momentInAddress() {
  const match = /(?:^#|&)t=([0-9.eE+-]+)/.exec(window.location.hash);
  return match ? Number(match[1]) : null;
}

async function start() {
  const source = $('zo-recording');
  const name = source.dataset.name || 'recording';
  $('name').textContent = name;
  const bytes = await unpack(source);
  const { recording, problem } = parseRecording(bytes);
  if (problem !== null) showMessage(problem);
  if (recording === null) {
    fail(problem);
    return;
  }
  let viewer;
  try {
    viewer = new Viewer(recording, {
      canvas: $('view'),
      play: $('play'),
      scrub: $('scrub'),
      clock: $('clock'),
      speed: $('speed'),
      contacts: $('contacts'),
      home: $('home'),
      picked: $('picked'),
    });
  } catch (error) {
    fail(`The scene cannot be drawn: ${error.message}. The page needs WebGL; check that the browser has it turned on.`);
    return;
  }
  const moment = momentInAddress();
  viewer.seek(moment ?? 0);
  window.addEventListener('hashchange', () => {
    const t = momentInAddress();
    if (t === null) return;
    if (viewer.playing) viewer.pause();
    viewer.seek(t);
  });
  window.zoReplay = {
    get time() {
      return viewer.time;
    },
    duration: recording.duration,
    bodyCount: recording.bodies.length,
    describeBody: (index) => viewer.describeBody(index),
    project: (point) => viewer.project(point),
    seek: (t) => viewer.seek(t),
  };
  setStatus(problem === null ? 'ready' : 'damaged', problem === null ? `${recording.bodies.length} bodies, ${recording.steps.length} steps` : 'Shown in part');
  document.title = `${name} — ZoPhysics replay`;
  if (moment === null) viewer.play();
}

window.addEventListener('error', (event) => fail(`The viewer stopped on an error: ${event.message}`));
window.addEventListener('unhandledrejection', (event) => fail(`The viewer stopped on an error: ${event.reason?.message ?? event.reason}`));
start().catch((error) => fail(error.message));
