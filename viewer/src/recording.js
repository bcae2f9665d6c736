// Reads a recording made by the engine's recorder (its layout is described in
// physics/world/RecordingFormat.h). The reader trusts nothing in the file: every count is
// checked against the bytes that are left before anything is made from it, every number a
// drawing needs must be finite, and every reference must name something already read. A file
// that is cut short or damaged gives back what was read before the fault together with a message
// a person can act on; a file that is not a recording at all gives only the message.

export const ShapeType = Object.freeze({
  convex: 0,
  lineList: 1,
  capsule: 2,
  sphere: 3,
  cylinder: 4,
  mesh: 5,
  combo: 7,
  none: 0xffffffff,
});

export const BodyFlag = Object.freeze({ immovable: 0x1, ghost: 0x2 });

export const kReadableVersion = 1;
const kTag = 'ZORecord';
const kHeaderFixedBytes = 16; // tag, version, length of the rest of the header
const kPoseFloats = 10; // position 3, quaternion 4, velocity 3

function fourCC(text) {
  return text.charCodeAt(0) | (text.charCodeAt(1) << 8) | (text.charCodeAt(2) << 16) | ((text.charCodeAt(3) << 24) >>> 0);
}
const Chunk = Object.freeze({
  shape: fourCC('SHAP') >>> 0,
  body: fourCC('BODY') >>> 0,
  step: fourCC('STEP') >>> 0,
  gone: fourCC('GONE') >>> 0,
  move: fourCC('MOVE') >>> 0,
  contacts: fourCC('CONT') >>> 0,
  end: fourCC('END.') >>> 0,
});

// A fault in the bytes of one chunk, at a byte offset of the file.
class Damage extends Error {
  constructor(detail, offset) {
    super(detail);
    this.offset = offset;
  }
}

// A bounded view of part of the file.
class Reader {
  constructor(view, start, end) {
    this.view = view;
    this.at = start;
    this.end = end;
  }
  left() {
    return this.end - this.at;
  }
  need(bytes, what) {
    if (this.left() < bytes) throw new Damage(`${what} runs past the end of its chunk`, this.at);
  }
  u32(what = 'a number') {
    this.need(4, what);
    const value = this.view.getUint32(this.at, true);
    this.at += 4;
    return value;
  }
  f64(what) {
    this.need(8, what);
    const value = this.view.getFloat64(this.at, true);
    this.at += 8;
    return value;
  }
  f32(what) {
    this.need(4, what);
    const value = this.view.getFloat32(this.at, true);
    this.at += 4;
    return value;
  }
  finite(what) {
    const at = this.at;
    const value = this.f32(what);
    if (!Number.isFinite(value)) throw new Damage(`${what} is not a finite number`, at);
    return value;
  }
  point(what) {
    return [this.finite(what), this.finite(what), this.finite(what)];
  }
  // A count of items of at least `itemBytes` each, which must fit in what is left.
  count(itemBytes, what) {
    const at = this.at;
    const n = this.u32(`the number of ${what}`);
    if (n * itemBytes > this.left()) throw new Damage(`it claims ${n} ${what}, more than its chunk can hold`, at);
    return n;
  }
  done(what) {
    if (this.left() !== 0) throw new Damage(`${what} has ${this.left()} bytes more than it should`, this.at);
  }
}

function readPose(r) {
  const pose = new Float32Array(kPoseFloats);
  for (let i = 0; i < 3; ++i) pose[i] = r.finite('a position');
  const at = r.at;
  let length = 0;
  for (let i = 3; i < 7; ++i) {
    pose[i] = r.finite('a rotation');
    length += pose[i] * pose[i];
  }
  length = Math.sqrt(length);
  if (!(length > 1e-3)) throw new Damage('a rotation is not a unit quaternion', at);
  for (let i = 3; i < 7; ++i) pose[i] /= length;
  for (let i = 7; i < 10; ++i) pose[i] = r.finite('a velocity');
  return pose;
}

function readFaces(r, vertexCount, what) {
  const faces = [];
  const n = r.count(4, what);
  for (let f = 0; f < n; ++f) {
    const at = r.at;
    const corners = r.count(4, 'corners');
    if (corners < 3) throw new Damage(`one of its ${what} has ${corners} corners`, at);
    const face = new Uint32Array(corners);
    for (let i = 0; i < corners; ++i) {
      const cornerAt = r.at;
      face[i] = r.u32('a corner');
      if (face[i] >= vertexCount) throw new Damage(`a corner names vertex ${face[i]} of ${vertexCount}`, cornerAt);
    }
    faces.push(face);
  }
  return faces;
}

function readVertices(r) {
  const n = r.count(12, 'vertices');
  const vertices = new Float32Array(3 * n);
  for (let i = 0; i < 3 * n; ++i) vertices[i] = r.finite('a vertex');
  return vertices;
}

function readShape(r, depth) {
  const at = r.at;
  const type = r.u32('a shape type');
  switch (type) {
    case ShapeType.convex:
    case ShapeType.mesh: {
      const vertices = readVertices(r);
      return { type, vertices, faces: readFaces(r, vertices.length / 3, type === ShapeType.mesh ? 'polygons' : 'faces') };
    }
    case ShapeType.lineList: {
      const n = r.count(24, 'lines');
      const lines = new Float32Array(6 * n);
      for (let i = 0; i < 6 * n; ++i) lines[i] = r.finite('a line end');
      return { type, lines };
    }
    case ShapeType.capsule:
    case ShapeType.cylinder: {
      const a = r.point('an end point');
      const b = r.point('an end point');
      const radiusAt = r.at;
      const radius = r.finite('a radius');
      if (radius < 0) throw new Damage('a radius is negative', radiusAt);
      return { type, a, b, radius };
    }
    case ShapeType.sphere: {
      const centre = r.point('a centre');
      const radiusAt = r.at;
      const radius = r.finite('a radius');
      if (radius < 0) throw new Damage('a radius is negative', radiusAt);
      return { type, centre, radius };
    }
    case ShapeType.combo: {
      // a compound holds simple shapes only, never another compound
      if (depth > 0) throw new Damage('a compound holds a compound', at);
      const n = r.count(4, 'children');
      const children = [];
      for (let i = 0; i < n; ++i) children.push(readShape(r, depth + 1));
      return { type, children };
    }
    case ShapeType.none:
      return { type };
    default:
      throw new Damage(`unknown shape type ${type}`, at);
  }
}

function secondsText(t) {
  return `${t.toFixed(2)} s`;
}

// The recording in the form the viewer plays: bodies with their poses over the steps.
//   steps: Float64Array of the step times (seconds); step i is the state after the i-th update
//   bodies: [{ number, id, flags, shape, joined, gone, moveSteps: Int32Array, moves: Float32Array }]
//     joined: the step at which the body appears (-1: from the start); gone: the step at which
//     it has left (steps.length or more: never); moveSteps[k] is the step of pose k, whose ten
//     floats are moves[10k ..] (pose 0 at step `joined` is the body's description)
//   contacts: per step { start, count } into contactData (position 3, normal 3 floats each)
export function parseRecording(input) {
  const bytes = input instanceof Uint8Array ? input : new Uint8Array(input);
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const size = bytes.byteLength;
  const tagMatches = size >= kTag.length && [...kTag].every((c, i) => bytes[i] === c.charCodeAt(0));
  if (!tagMatches) {
    return { recording: null, problem: 'This file is not a ZoPhysics recording: it does not begin with the recording tag "ZORecord".' };
  }
  if (size < kHeaderFixedBytes) return { recording: null, problem: 'The recording is cut short inside its header.' };
  const version = view.getUint32(8, true);
  if (version > kReadableVersion || version === 0) {
    return {
      recording: null,
      problem: `This recording has format version ${version}; this viewer reads version ${kReadableVersion}. Make the page again with the tools of the engine that made the recording.`,
    };
  }
  const headerBytes = view.getUint32(12, true);
  if (headerBytes < 16 || kHeaderFixedBytes + headerBytes > size) {
    return { recording: null, problem: 'The recording is cut short or damaged inside its header.' };
  }
  const header = new Reader(view, kHeaderFixedBytes, kHeaderFixedBytes + headerBytes);
  let options;
  let gravity;
  try {
    options = header.u32();
    gravity = header.point('gravity');
  } catch (damage) {
    return { recording: null, problem: `The recording's header is damaged: ${damage.message}.` };
  }

  const shapes = new Map();
  const bodyByNumber = new Map();
  const bodies = [];
  const stepTimes = [];
  const contactSteps = [];
  const contactData = [];
  let ended = false;
  let problem = null;
  let at = kHeaderFixedBytes + headerBytes;

  const moveOf = (body, step, pose) => {
    body.moveStepList.push(step);
    for (let i = 0; i < kPoseFloats; ++i) body.moveList.push(pose[i]);
  };
  const currentStep = () => stepTimes.length - 1;
  const whereText = () =>
    stepTimes.length === 0 ? 'before its first step' : `after ${stepTimes.length} steps (t = ${secondsText(stepTimes[stepTimes.length - 1])})`;

  while (problem === null) {
    if (at === size) {
      if (!ended) {
        problem = `The recording has no end mark: it stops ${whereText()}, perhaps because the program that wrote it ended before stopping its recorder. What it holds is shown.`;
      }
      break;
    }
    if (ended) {
      problem = `The recording is damaged at byte ${at}: there is more after its end mark.`;
      break;
    }
    if (size - at < 8) {
      problem = `The recording is cut short ${whereText()}: its last ${size - at} bytes are part of a chunk's header. What was read before is shown.`;
      break;
    }
    const kind = view.getUint32(at, true);
    const length = view.getUint32(at + 4, true);
    const start = at + 8;
    if (length > size - start) {
      problem = `The recording is cut short ${whereText()}: a chunk of ${length} bytes at byte ${at} has only ${size - start} left in the file. What was read before is shown.`;
      break;
    }
    at = start + length;
    const r = new Reader(view, start, start + length);
    try {
      switch (kind) {
        case Chunk.shape: {
          const numberAt = r.at;
          const number = r.u32('a shape number');
          if (shapes.has(number)) throw new Damage(`shape ${number} is described twice`, numberAt);
          shapes.set(number, readShape(r, 0));
          r.done('a shape');
          break;
        }
        case Chunk.body: {
          const numberAt = r.at;
          const number = r.u32('a body number');
          if (bodyByNumber.has(number)) throw new Damage(`body ${number} is described twice`, numberAt);
          const id = r.u32('an id') | 0;
          const flags = r.u32('flags');
          const shapeAt = r.at;
          const shapeNumber = r.u32('a shape number');
          if (shapeNumber !== ShapeType.none && !shapes.has(shapeNumber)) {
            throw new Damage(`body ${number} names shape ${shapeNumber}, which the recording does not describe`, shapeAt);
          }
          const pose = readPose(r);
          r.done('a body');
          const body = {
            number,
            id,
            flags,
            shape: shapeNumber === ShapeType.none ? null : shapes.get(shapeNumber),
            joined: currentStep(),
            gone: Infinity,
            moveStepList: [],
            moveList: [],
          };
          moveOf(body, currentStep(), pose);
          bodyByNumber.set(number, body);
          bodies.push(body);
          break;
        }
        case Chunk.step: {
          const timeAt = r.at;
          const time = r.f64('a time');
          const last = stepTimes.length > 0 ? stepTimes[stepTimes.length - 1] : 0;
          if (!Number.isFinite(time) || time < last) throw new Damage(`a step's time ${time} does not follow ${last}`, timeAt);
          r.done('a step');
          stepTimes.push(time);
          contactSteps.push({ start: contactData.length / 6, count: 0 });
          break;
        }
        case Chunk.gone:
        case Chunk.move: {
          if (stepTimes.length === 0) throw new Damage('bodies move before the first step', start - 8);
          const isMove = kind === Chunk.move;
          const n = r.count(isMove ? 4 + 4 * kPoseFloats : 4, isMove ? 'moves' : 'bodies');
          for (let i = 0; i < n; ++i) {
            const numberAt = r.at;
            const number = r.u32('a body number');
            const body = bodyByNumber.get(number);
            if (body === undefined || body.gone <= currentStep()) {
              throw new Damage(`it names body ${number}, which is not in the world then`, numberAt);
            }
            if (isMove) {
              moveOf(body, currentStep(), readPose(r));
            } else {
              body.gone = currentStep();
            }
          }
          r.done(isMove ? 'a list of moves' : 'a list of bodies that left');
          break;
        }
        case Chunk.contacts: {
          if (stepTimes.length === 0) throw new Damage('contacts come before the first step', start - 8);
          const n = r.count(24, 'contacts');
          for (let i = 0; i < 6 * n; ++i) contactData.push(r.finite('a contact'));
          contactSteps[contactSteps.length - 1].count += n;
          r.done('a list of contacts');
          break;
        }
        case Chunk.end: {
          const countAt = r.at;
          const count = r.u32('the number of steps');
          if (count !== stepTimes.length) {
            throw new Damage(`its end mark counts ${count} steps, but it holds ${stepTimes.length}`, countAt);
          }
          r.done('the end mark');
          ended = true;
          break;
        }
        default:
          break; // a kind this viewer does not know: a later version's addition, skipped
      }
    } catch (error) {
      if (!(error instanceof Damage)) throw error;
      problem = `The recording is damaged at byte ${error.offset}: ${error.message}. What was read before is shown.`;
    }
  }

  for (const body of bodies) {
    body.moveSteps = Int32Array.from(body.moveStepList);
    body.moves = Float32Array.from(body.moveList);
    delete body.moveStepList;
    delete body.moveList;
  }
  const recording = {
    version,
    options,
    gravity,
    bodies,
    steps: Float64Array.from(stepTimes),
    contacts: contactSteps,
    contactData: Float32Array.from(contactData),
    ended,
    duration: stepTimes.length > 0 ? stepTimes[stepTimes.length - 1] : 0,
  };
  return { recording: bodies.length > 0 ? recording : null, problem: problem ?? (bodies.length === 0 ? 'The recording holds no bodies.' : null) };
}

// The last step at or before time t (-1 before the first).
export function stepAt(steps, t) {
  let low = 0;
  let high = steps.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (steps[middle] <= t) low = middle + 1;
    else high = middle;
  }
  return low - 1;
}

// The index of the body's pose in force at the step (its last move at or before it), or -1 when
// the body is not in the world then.
export function poseIndexAt(body, step) {
  if (step < body.joined || step >= body.gone) return -1;
  const moves = body.moveSteps;
  let low = 0;
  let high = moves.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (moves[middle] <= step) low = middle + 1;
    else high = middle;
  }
  return low - 1;
}
