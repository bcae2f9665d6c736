// The replay page in headless Chromium, as a person opens it from disk: a recording of the test
// scene turned into a page by tools/replay-page, opened at two moments named in its address.
// At each the page must be paused there, report no script error, and show every body in its
// own colour where the recording puts it; between the two the bodies must have moved as falling
// bodies do. Clicking a body names it. Pages of cut, damaged and foreign files must say what is
// wrong in words instead of showing a blank screen.
//
//   ZO_VIEWER_SCENE=path/to/viewer_scene [ZO_VIEWER_BUILD=folder] [CHROMIUM=path] node --test tests/viewer/page.test.mjs
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { inflateSync } from 'node:zlib';

const root = join(fileURLToPath(new URL('.', import.meta.url)), '../..');
const { parseRecording, poseIndexAt, stepAt } = await import(join(root, 'viewer/src/recording.js'));
const viewerBuild = process.env.ZO_VIEWER_BUILD ?? join(root, 'build/viewer');

// ---- PNG screenshots as pixels (8-bit RGB or RGBA, not interlaced: what Chromium writes)
function decodePng(png) {
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, '8 bits per channel');
      channels = { 2: 3, 6: 4 }[body[9]];
      assert.ok(channels, 'RGB or RGBA');
      assert.equal(body[12], 0, 'not interlaced');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - upLeft);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      pixels[y * stride + x] = value & 0xff;
    }
  }
  return { width, height, at: (x, y) => [...pixels.subarray(y * stride + x * channels, y * stride + x * channels + 3)] };
}

function hueAndSaturation([r, g, b]) {
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const saturation = max === 0 ? 0 : (max - min) / max;
  if (max === min) return { hue: 0, saturation };
  let hue;
  if (max === r) hue = ((g - b) / (max - min)) % 6;
  else if (max === g) hue = (b - r) / (max - min) + 2;
  else hue = (r - g) / (max - min) + 4;
  return { hue: (hue * 60 + 360) % 360, saturation };
}

// The share of the pixels around (x, y) of the colour's hue. Lighting darkens and lightens a
// body's faces but keeps their hue; the floor, the grid and the background have no saturation
// to speak of.
function shareOfColour(image, x, y, colour) {
  const want = hueAndSaturation(colour).hue;
  let matching = 0;
  let total = 0;
  for (let dy = -5; dy <= 5; ++dy) {
    for (let dx = -5; dx <= 5; ++dx) {
      const px = Math.round(x) + dx;
      const py = Math.round(y) + dy;
      if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
      const { hue, saturation } = hueAndSaturation(image.at(px, py));
      const apart = Math.min(Math.abs(hue - want), 360 - Math.abs(hue - want));
      if (saturation > 0.3 && apart < 20) ++matching;
      ++total;
    }
  }
  return matching / total;
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const folder of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      try {
        execFileSync('test', ['-x', join(folder, name)]);
        return join(folder, name);
      } catch {
        // not here
      }
    }
  }
  assert.fail('Chromium was not found on PATH (tools/install-deps installs it; CHROMIUM names another)');
}

let folder;
let browser;
let recording;
const pages = {};

before(async () => {
  const scene = process.env.ZO_VIEWER_SCENE;
  assert.ok(scene, 'ZO_VIEWER_SCENE names the program that records the test scene');
  folder = mkdtempSync(join(tmpdir(), 'zo-viewer-page-'));
  const file = join(folder, 'scene.zorec');
  execFileSync(scene, [file]);
  const bytes = readFileSync(file);
  recording = parseRecording(bytes).recording;
  const make = (name, content) => {
    const input = join(folder, `${name}.zorec`);
    writeFileSync(input, content);
    const page = join(folder, `${name}.html`);
    execFileSync(join(root, 'tools/replay-page'), [input, page], { env: { ...process.env, ZO_VIEWER_BUILD: viewerBuild }, stdio: ['ignore', 'ignore', 'pipe'] });
    pages[name] = pathToFileURL(page).href;
  };
  make('scene', bytes);
  make('cut', bytes.subarray(0, Math.floor(bytes.length * 0.6)));
  // The count of the moves of the 50th step, raised far beyond what the file holds.
  const damaged = Buffer.from(bytes);
  let steps = 0;
  for (let at = 16 + bytes.readUInt32LE(12); at < bytes.length; at += 8 + bytes.readUInt32LE(at + 4)) {
    const kind = bytes.toString('latin1', at, at + 4);
    if (kind === 'STEP') ++steps;
    if (kind === 'MOVE' && steps === 50) {
      damaged.writeUInt32LE(0x7fffffff, at + 8);
      break;
    }
  }
  make('damaged', damaged);
  make('foreign', Buffer.from('This is a letter, not a recording.\n'));

  const require = createRequire(join(viewerBuild, 'node_modules') + '/');
  const { chromium } = require('playwright-core');
  browser = await chromium.launch({
    executablePath: findChromium(),
    // Playwright starts it headless with a fresh profile (and without the sandbox); the rest
    // keeps it off the network and gives WebGL a software renderer.
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

// Opens a page and waits until it has said whether it shows anything; returns the page and the
// script errors it reported.
async function open(url) {
  const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('status').dataset.state !== 'loading', null, { timeout: 30000 });
  return { page, errors };
}

const kMoving = [2, 3, 4, 5, 6, 7]; // sphere, box, capsule, cylinder, hull, compound
// A point inside each body's solid, in its own space: the origin, but for the compound, whose
// origin lies between its two balls, the middle of one of them.
const insidePoint = (number) => (number === 7 ? [0.35, 0, 0] : [0, 0, 0]);

// The recorded pose of a body at time t, and a point of its own space placed by that pose.
function recordedPose(number, t) {
  const body = recording.bodies[number];
  return body.moves.subarray(10 * poseIndexAt(body, stepAt(recording.steps, t)));
}
function placed(pose, [x, y, z]) {
  const [qx, qy, qz, qw] = [pose[3], pose[4], pose[5], pose[6]];
  // p + 2w (u × p) + 2 u × (u × p), u = (qx, qy, qz)
  const tx = 2 * (qy * z - qz * y);
  const ty = 2 * (qz * x - qx * z);
  const tz = 2 * (qx * y - qy * x);
  return [x + qw * tx + (qy * tz - qz * ty) + pose[0], y + qw * ty + (qz * tx - qx * tz) + pose[1], z + qw * tz + (qx * ty - qy * tx) + pose[2]];
}
const kFall = 0.3; // seconds: every body is still falling
const kLanded = 1.6; // seconds: every body lies on the floor or the ramp

async function moment(t) {
  const { page, errors } = await open(`${pages.scene}#t=${t}`);
  const state = await page.$eval('#status', (s) => s.dataset.state);
  const clock = await page.$eval('#clock', (c) => c.textContent);
  // each body as the page describes it, with where the recording says it is drawn
  const wanted = kMoving.map((number) => ({ number, point: placed(recordedPose(number, t), insidePoint(number)) }));
  const bodies = await page.evaluate(
    (list) => list.map(({ number, point }) => ({ ...window.zoReplay.describeBody(number), screen: window.zoReplay.project(point), position: point })),
    wanted,
  );
  await page.waitForTimeout(300);
  const later = await page.evaluate(() => window.zoReplay.time);
  const image = decodePng(await page.screenshot());
  return { page, errors, state, clock, bodies, later, image };
}

test('the page opens paused at the moments its address names and shows every body where it is', async () => {
  const falling = await moment(kFall);
  const landed = await moment(kLanded);
  for (const [t, shot] of [[kFall, falling], [kLanded, landed]]) {
    assert.deepEqual(shot.errors, [], `no script error at ${t} s`);
    assert.equal(shot.state, 'ready');
    assert.match(shot.clock, new RegExp(`^${t.toFixed(2)} s`));
    assert.equal(shot.later, t, 'paused: the clock stands still');
    // the scene drops one body of each kind, and each kind has a colour of its own
    assert.deepEqual(shot.bodies.map((b) => b.kind), ['sphere', 'box', 'capsule', 'cylinder', 'convex hull', 'compound']);
    assert.equal(new Set(shot.bodies.map((b) => b.colour.join())).size, kMoving.length);
    for (const body of shot.bodies) {
      assert.ok(body.visible, `body ${body.number} at ${t} s`);
      const share = shareOfColour(shot.image, body.screen.x, body.screen.y, body.colour);
      assert.ok(share > 0.3, `body ${body.number} (${body.kind}) at ${t} s: ${(100 * share).toFixed(0)} % of its pixels in its colour`);
    }
    await shot.page.close();
  }

  // Between the two moments every body fell: lower in the world and on the screen, and where the
  // sphere was at the first moment its colour is gone at the second.
  const startHeight = recording.bodies[2].moves[1];
  const fallen = falling.bodies[0].position[1];
  // free fall from rest: g t^2 / 2, within what a step of 1/60 s can put it off (g dt t)
  assert.ok(Math.abs(startHeight - fallen - 0.5 * 9.81 * kFall ** 2) < 9.81 * (1 / 60) * kFall);
  for (let i = 0; i < kMoving.length; ++i) {
    const before = falling.bodies[i];
    const after = landed.bodies[i];
    assert.ok(after.position[1] < before.position[1] - 0.3, `body ${before.number} fell`);
    assert.ok(after.position[1] > 0, `body ${before.number} rests on the floor, not through it`);
    assert.ok(after.screen.y > before.screen.y + 10, `body ${before.number} moved down the screen`);
  }
  const { x, y } = falling.bodies[0].screen;
  assert.ok(shareOfColour(landed.image, x, y, falling.bodies[0].colour) < 0.1, 'the sphere has left the place it fell through');
});

test('clicking a body shows its id and velocity', async () => {
  const { page, errors } = await open(`${pages.scene}#t=${kFall}`);
  const centre = placed(recordedPose(2, kFall), [0, 0, 0]);
  const sphere = await page.evaluate((point) => ({ ...window.zoReplay.describeBody(2), screen: window.zoReplay.project(point) }), centre);
  assert.ok(await page.$eval('#picked', (p) => p.hidden));
  await page.mouse.click(sphere.screen.x, sphere.screen.y);
  const text = await page.$eval('#picked', (p) => (p.hidden ? '' : p.textContent));
  assert.match(text, new RegExp(`id ${sphere.id} · sphere`));
  const speed = Number(/speed ([0-9.]+) m\/s/.exec(text)?.[1]);
  assert.ok(Math.abs(speed - 9.81 * kFall) < 9.81 * (1 / 60) + 0.01, `falling at g t: ${text}`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a page of a cut, damaged or foreign file says what is wrong instead of going blank', async () => {
  const cases = [
    { name: 'cut', state: 'damaged', says: /cut short/ },
    { name: 'damaged', state: 'damaged', says: /damaged at byte \d+: it claims 2147483647 moves/ },
    { name: 'foreign', state: 'error', says: /not a ZoPhysics recording/ },
  ];
  for (const c of cases) {
    const { page, errors } = await open(`${pages[c.name]}#t=0.5`);
    assert.deepEqual(errors, [], c.name);
    assert.equal(await page.$eval('#status', (s) => s.dataset.state), c.state, c.name);
    const message = await page.$eval('#message', (m) => ({ hidden: m.hidden, text: m.textContent, height: m.getBoundingClientRect().height }));
    assert.ok(!message.hidden && message.height > 0, `${c.name}: the message is shown`);
    assert.match(message.text, c.says, c.name);
    await page.close();
  }
});
