// The viewer's recording reader against what can happen to a file on its way to a person: cut
// short anywhere, bytes damaged anywhere, values a drawing cannot use, references to nothing,
// and files that are not recordings at all. The reader must never throw, must say what is wrong
// in words, and must hand over only what it checked.
//
//   ZO_VIEWER_SCENE=path/to/viewer_scene node --test tests/viewer/recording.test.mjs
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const here = fileURLToPath(new URL('.', import.meta.url));
const { parseRecording, poseIndexAt, stepAt, ShapeType } = await import(join(here, '../../viewer/src/recording.js'));

// ---- A writer of small recordings, from the format's description.
class Writer {
  constructor() {
    this.bytes = [];
  }
  u32(v) {
    const b = new Uint8Array(4);
    new DataView(b.buffer).setUint32(0, v >>> 0, true);
    this.bytes.push(...b);
    return this;
  }
  f32(v) {
    const b = new Uint8Array(4);
    new DataView(b.buffer).setFloat32(0, v, true);
    this.bytes.push(...b);
    return this;
  }
  f64(v) {
    const b = new Uint8Array(8);
    new DataView(b.buffer).setFloat64(0, v, true);
    this.bytes.push(...b);
    return this;
  }
  text(s) {
    for (const c of s) this.bytes.push(c.charCodeAt(0));
    return this;
  }
  chunk(kind, fill) {
    const payload = new Writer();
    fill(payload);
    this.text(kind).u32(payload.bytes.length);
    this.bytes.push(...payload.bytes);
    return this;
  }
  done() {
    return new Uint8Array(this.bytes);
  }
}

const pose = (w, x = 0, y = 0, z = 0) => w.f32(x).f32(y).f32(z).f32(0).f32(0).f32(0).f32(1).f32(0).f32(0).f32(0);
const header = (w, version = 1) => w.text('ZORecord').u32(version).u32(16).u32(1).f32(0).f32(-9.81).f32(0);
const sphere = (radius = 0.5) => (w) => w.u32(3).f32(0).f32(0).f32(0).f32(radius);
const box = (corner = 1) => (w) => {
  w.u32(0).u32(4);
  for (const [x, y, z] of [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]]) w.f32(x).f32(y).f32(z);
  w.u32(1).u32(3).u32(0).u32(corner).u32(2);
};

// A sphere that falls for two steps, then the end mark; `edit` changes one part.
function small(edit = {}) {
  const w = header(new Writer(), edit.version ?? 1);
  w.chunk('SHAP', (c) => {
    c.u32(0);
    (edit.shape ?? sphere())(c);
  });
  w.chunk('BODY', (c) => pose(c.u32(0).u32(7).u32(0).u32(edit.bodyShape ?? 0), 0, 5, 0));
  for (let step = 1; step <= 2; ++step) {
    w.chunk('STEP', (c) => c.f64(edit.time?.[step] ?? step / 60));
    w.chunk('MOVE', (c) => pose(c.u32(1).u32(edit.moved ?? 0), 0, 5 - step * 0.1, 0));
    w.chunk('CONT', (c) => c.u32(1).f32(0).f32(0).f32(0).f32(0).f32(1).f32(0));
  }
  if (edit.beforeEnd) edit.beforeEnd(w);
  w.chunk('END.', (c) => c.u32(edit.endSteps ?? 2));
  if (edit.afterEnd) edit.afterEnd(w);
  return w.done();
}

test('a whole small recording reads back as written', () => {
  const { recording, problem } = parseRecording(small());
  assert.equal(problem, null);
  assert.equal(recording.bodies.length, 1);
  const body = recording.bodies[0];
  assert.equal(body.id, 7);
  assert.equal(body.shape.type, ShapeType.sphere);
  assert.equal(body.shape.radius, 0.5);
  assert.deepEqual([...recording.steps], [1 / 60, 2 / 60]);
  assert.equal(recording.contacts[1].count, 1);
  // before the first step the body stands where it was described; after it, where it moved
  assert.equal(body.moves[10 * poseIndexAt(body, -1) + 1], 5);
  assert.equal(stepAt(recording.steps, 0.02), 0);
  assert.ok(Math.abs(body.moves[10 * poseIndexAt(body, stepAt(recording.steps, 1)) + 1] - 4.8) < 1e-6);
});

test('each kind of damage is named in words and nothing unchecked is handed over', () => {
  const cases = [
    { name: 'another file', bytes: new TextEncoder().encode('<html>not a recording</html>'), says: /not a ZoPhysics recording/, shows: false },
    { name: 'a newer format', bytes: small({ version: 2 }), says: /format version 2/, shows: false },
    { name: 'no end mark', bytes: small().slice(0, small().length - 12), says: /no end mark/, shows: true },
    { name: 'a count beyond the chunk', bytes: small({ shape: (w) => w.u32(0).u32(0x7fffffff) }), says: /more than its chunk can hold/ },
    { name: 'a corner of no vertex', bytes: small({ shape: box(9) }), says: /names vertex 9 of 4/ },
    { name: 'a radius that is not a number', bytes: small({ shape: sphere(NaN) }), says: /not a finite number/ },
    { name: 'a negative radius', bytes: small({ shape: sphere(-1) }), says: /radius is negative/ },
    { name: 'an unknown shape', bytes: small({ shape: (w) => w.u32(42) }), says: /unknown shape type 42/ },
    { name: 'a body on a shape never described', bytes: small({ bodyShape: 5 }), says: /names shape 5, which the recording does not describe/ },
    { name: 'a move of no body', bytes: small({ moved: 3 }), says: /names body 3, which is not in the world/ },
    { name: 'time running backwards', bytes: small({ time: { 2: 0 } }), says: /does not follow/ },
    { name: 'an end mark that miscounts', bytes: small({ endSteps: 5 }), says: /counts 5 steps, but it holds 2/ },
    { name: 'bytes after the end', bytes: small({ afterEnd: (w) => w.u32(1) }), says: /more after its end mark/ },
    { name: 'a chunk longer than its contents', bytes: small({ beforeEnd: (w) => w.chunk('STEP', (c) => c.f64(1).u32(0)) }), says: /bytes more than it should/ },
  ];
  for (const c of cases) {
    const { recording, problem } = parseRecording(c.bytes);
    assert.match(problem ?? '', c.says, c.name);
    if (c.shows !== undefined) assert.equal(recording !== null, c.shows, c.name);
  }
  // a chunk of a kind this viewer does not know is skipped
  const later = parseRecording(small({ beforeEnd: (w) => w.chunk('NEWS', (c) => c.u32(1).u32(2)) }));
  assert.equal(later.problem, null);
});

// ---- The real thing: the viewer's test scene, cut and damaged everywhere.
let scene;
let folder;
before(() => {
  const program = process.env.ZO_VIEWER_SCENE;
  assert.ok(program, 'ZO_VIEWER_SCENE names the program that records the test scene');
  folder = mkdtempSync(join(tmpdir(), 'zo-viewer-'));
  execFileSync(program, [join(folder, 'scene.zorec')]);
  scene = new Uint8Array(readFileSync(join(folder, 'scene.zorec')));
});
after(() => rmSync(folder, { recursive: true, force: true }));

// Everything a viewer draws from must be usable: finite poses, corners of real vertices.
function checkUsable(recording) {
  for (const body of recording.bodies) {
    assert.ok(body.moves.every(Number.isFinite));
    assert.equal(body.moves.length, 10 * body.moveSteps.length);
    const shapes = body.shape === null ? [] : body.shape.type === ShapeType.combo ? body.shape.children : [body.shape];
    for (const shape of shapes) {
      for (const face of shape.faces ?? []) assert.ok([...face].every((corner) => corner < shape.vertices.length / 3));
    }
  }
}

test('the test scene reads whole: every body, every step, every contact', () => {
  const { recording, problem } = parseRecording(scene);
  assert.equal(problem, null);
  assert.equal(recording.bodies.length, 8, 'a floor, a ramp and six bodies');
  assert.equal(recording.steps.length, 120);
  assert.ok(Math.abs(recording.duration - 2) < 1e-5);
  assert.ok(recording.contacts.some((step) => step.count > 0));
  const kinds = recording.bodies.map((b) => (b.shape.type === ShapeType.combo && b.shape.children.length === 1 ? b.shape.children[0].type : b.shape.type));
  assert.deepEqual(kinds, [ShapeType.convex, ShapeType.mesh, ShapeType.sphere, ShapeType.convex, ShapeType.capsule, ShapeType.cylinder, ShapeType.convex, ShapeType.combo]);
  checkUsable(recording);
});

test('a recording cut short anywhere says so and keeps what came before', () => {
  const whole = parseRecording(scene).recording;
  const cuts = new Set([0, 4, 8, 15, 16, 31, 32, 33]);
  for (let i = 1; i < 400; ++i) cuts.add(Math.floor((scene.length * i) / 400));
  for (const cut of cuts) {
    const { recording, problem } = parseRecording(scene.slice(0, cut));
    assert.match(problem ?? '', /cut short|no end mark|not a ZoPhysics recording|holds no bodies/, `cut at ${cut}`);
    if (recording === null) continue;
    assert.ok(recording.steps.length <= whole.steps.length);
    checkUsable(recording);
  }
});

test('damaged bytes anywhere never break the reader', () => {
  let seed = 12345;
  const random = () => {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    return seed / 0x80000000;
  };
  for (let trial = 0; trial < 1500; ++trial) {
    const bytes = scene.slice();
    const at = Math.floor(random() * bytes.length);
    bytes[at] = [0xff, 0x00, 0x7f, Math.floor(random() * 256)][trial % 4];
    const { recording, problem } = parseRecording(bytes);
    if (problem === null) assert.ok(recording.ended, `byte ${at}`);
    else assert.equal(typeof problem, 'string');
    if (recording !== null) checkUsable(recording);
  }
});
