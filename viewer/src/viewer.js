// The replay viewer: the recorded world drawn with three.js, a clock that plays, pauses and
// scrubs through the recorded steps, an orbiting camera, picking, and the contacts on request.
import {
  Box3,
  BufferAttribute,
  BufferGeometry,
  Color,
  DirectionalLight,
  GridHelper,
  Group,
  HemisphereLight,
  LineBasicMaterial,
  LineSegments,
  PerspectiveCamera,
  Points,
  PointsMaterial,
  Raycaster,
  Scene,
  Sphere,
  Vector2,
  Vector3,
  WebGLRenderer,
} from 'three';
import { OrbitControls } from 'three/addons/controls/OrbitControls.js';

import { BodyFlag, poseIndexAt, stepAt } from './recording.js';
import { ShapeLibrary, kinds } from './scene.js';

const kContactColour = 0x00ff00;
const kBackground = 0x1d2127;
// A click that moves the pointer further than this (CSS pixels) is a drag of the camera.
const kClickSlop = 4;

function formatVector(v) {
  return `(${v.map((c) => c.toFixed(2)).join(', ')})`;
}

export class Viewer {
  constructor(recording, elements) {
    this.recording = recording;
    this.ui = elements;
    this.time = 0;
    this.playing = false;
    this.speed = 1;
    this.showContacts = false;
    this.selected = null;
    this.step = -2; // none shown yet

    this.renderer = new WebGLRenderer({ canvas: elements.canvas, antialias: true, preserveDrawingBuffer: true });
    this.renderer.setPixelRatio(window.devicePixelRatio || 1);
    this.scene = new Scene();
    this.scene.background = new Color(kBackground);
    this.scene.add(new HemisphereLight(0xffffff, 0x404850, 2.2));
    const sun = new DirectionalLight(0xffffff, 1.6);
    sun.position.set(0.4, 1, 0.6);
    this.scene.add(sun);

    // The recording's up is against its gravity; the viewer's is +y.
    this.world = new Group();
    const [gx, gy, gz] = recording.gravity;
    const down = new Vector3(gx, gy, gz);
    if (down.lengthSq() > 0) this.world.quaternion.setFromUnitVectors(down.normalize().negate(), new Vector3(0, 1, 0));
    this.scene.add(this.world);

    const library = new ShapeLibrary();
    this.groups = recording.bodies.map((body) => {
      const group = library.makeBody(body);
      this.world.add(group);
      return group;
    });
    this.contacts = this.makeContacts();
    this.world.add(this.contacts);

    this.camera = new PerspectiveCamera(45, 1, 0.01, 1000);
    this.controls = new OrbitControls(this.camera, elements.canvas);
    this.controls.addEventListener('change', () => this.render());
    this.showStep(-1);
    this.frameScene();
    this.bindInterface();
    this.resize();
    window.addEventListener('resize', () => this.resize());
  }

  // ---- the world at a moment

  makeContacts() {
    let most = 0;
    for (const step of this.recording.contacts) most = Math.max(most, step.count);
    const points = new BufferGeometry();
    points.setAttribute('position', new BufferAttribute(new Float32Array(3 * most), 3));
    const normals = new BufferGeometry();
    normals.setAttribute('position', new BufferAttribute(new Float32Array(6 * most), 3));
    // drawn over the bodies: most contacts lie between two of them, where nothing else shows
    const group = new Group();
    group.add(new Points(points, new PointsMaterial({ color: kContactColour, size: 5, sizeAttenuation: false, depthTest: false })));
    group.add(new LineSegments(normals, new LineBasicMaterial({ color: kContactColour, depthTest: false })));
    for (const child of group.children) child.renderOrder = 1;
    group.visible = false;
    return group;
  }

  showStep(step) {
    if (step === this.step) return;
    this.step = step;
    const { bodies } = this.recording;
    for (let i = 0; i < bodies.length; ++i) {
      const group = this.groups[i];
      const pose = poseIndexAt(bodies[i], step);
      group.visible = pose >= 0;
      if (pose < 0) continue;
      const m = bodies[i].moves;
      const at = 10 * pose;
      group.position.set(m[at], m[at + 1], m[at + 2]);
      group.quaternion.set(m[at + 3], m[at + 4], m[at + 5], m[at + 6]);
    }
    this.updateContacts();
  }

  updateContacts() {
    const show = this.showContacts && this.step >= 0;
    this.contacts.visible = show;
    if (!show) return;
    const { start, count } = this.recording.contacts[this.step];
    const data = this.recording.contactData;
    const [points, normals] = this.contacts.children.map((child) => child.geometry);
    const p = points.attributes.position.array;
    const n = normals.attributes.position.array;
    for (let i = 0; i < count; ++i) {
      const at = 6 * (start + i);
      for (let k = 0; k < 3; ++k) {
        p[3 * i + k] = data[at + k];
        n[6 * i + k] = data[at + k];
        n[6 * i + 3 + k] = data[at + k] + this.normalLength * data[at + 3 + k];
      }
    }
    points.attributes.position.needsUpdate = true;
    normals.attributes.position.needsUpdate = true;
    points.setDrawRange(0, count);
    normals.setDrawRange(0, 2 * count);
  }

  bodyPose(index) {
    const body = this.recording.bodies[index];
    const pose = poseIndexAt(body, this.step);
    return pose < 0 ? null : body.moves.subarray(10 * pose, 10 * pose + 10);
  }

  // ---- the camera and the floor

  frameScene() {
    this.scene.updateMatrixWorld(true);
    const box = new Box3().setFromObject(this.world);
    if (box.isEmpty()) box.set(new Vector3(-1, -1, -1), new Vector3(1, 1, 1));
    const sphere = box.getBoundingSphere(new Sphere());
    const radius = Math.max(sphere.radius, 0.5);
    this.normalLength = 0.04 * radius;
    // The floor grid lies on the top of the lowest static body (the ground the bodies fall
    // onto), or under everything when nothing is static.
    let ground = box.min.y;
    const fixed = this.groups.filter((g) => (g.userData.body.flags & BodyFlag.immovable) !== 0 || g.userData.kind === kinds.mesh);
    if (fixed.length > 0) ground = Math.min(...fixed.map((g) => new Box3().setFromObject(g).max.y));
    const size = 2 * Math.max(box.max.x - box.min.x, box.max.z - box.min.z, 2);
    const cell = 10 ** Math.floor(Math.log10(size / 10));
    const divisions = Math.round(size / cell);
    if (this.grid) this.scene.remove(this.grid);
    this.grid = new GridHelper(divisions * cell, divisions, 0x8a939c, 0x3b424a);
    this.grid.position.set(sphere.center.x, ground + 1e-3 * radius, sphere.center.z);
    this.scene.add(this.grid);

    this.home = { target: sphere.center.clone(), radius };
    this.camera.near = radius / 500;
    this.camera.far = radius * 50;
    this.resetCamera();
  }

  resetCamera() {
    const { target, radius } = this.home;
    const distance = radius / Math.sin((this.camera.fov * Math.PI) / 360);
    this.camera.position.copy(target).add(new Vector3(0.55, 0.5, 0.9).normalize().multiplyScalar(distance));
    this.camera.updateProjectionMatrix();
    this.controls.target.copy(target);
    this.controls.update();
    this.render();
  }

  resize() {
    const canvas = this.ui.canvas;
    const width = canvas.clientWidth || window.innerWidth;
    const height = canvas.clientHeight || window.innerHeight;
    this.renderer.setSize(width, height, false);
    this.camera.aspect = width / Math.max(height, 1);
    this.camera.updateProjectionMatrix();
    this.render();
  }

  render() {
    this.renderer.render(this.scene, this.camera);
  }

  // ---- the clock

  seek(t) {
    const duration = this.recording.duration;
    this.time = Math.min(Math.max(Number.isFinite(t) ? t : 0, 0), duration);
    this.showStep(stepAt(this.recording.steps, this.time));
    this.ui.scrub.value = String(this.time);
    this.ui.clock.textContent = `${this.time.toFixed(2)} s / ${duration.toFixed(2)} s`;
    this.updatePicked();
    this.render();
  }

  play() {
    if (this.time >= this.recording.duration) this.seek(0);
    this.playing = true;
    this.ui.play.textContent = 'Pause';
    this.last = performance.now();
    const tick = (now) => {
      if (!this.playing) return;
      const elapsed = (now - this.last) / 1000;
      this.last = now;
      this.seek(this.time + elapsed * this.speed);
      if (this.time >= this.recording.duration) this.pause();
      else requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }

  pause() {
    this.playing = false;
    this.ui.play.textContent = 'Play';
    // the address names the moment shown, so that it can be shared
    history.replaceState(null, '', `#t=${this.time.toFixed(3)}`);
  }

  // Steps to the recorded step before or after the one shown.
  stepBy(direction) {
    const steps = this.recording.steps;
    const next = Math.min(Math.max(this.step + direction, -1), steps.length - 1);
    this.pause();
    this.seek(next < 0 ? 0 : steps[next]);
  }

  // ---- picking

  pick(clientX, clientY) {
    const rect = this.ui.canvas.getBoundingClientRect();
    const pointer = new Vector2(((clientX - rect.left) / rect.width) * 2 - 1, -((clientY - rect.top) / rect.height) * 2 + 1);
    const caster = new Raycaster();
    caster.setFromCamera(pointer, this.camera);
    const hit = caster.intersectObjects(this.groups.filter((g) => g.visible), true).find((h) => h.object.isMesh);
    this.select(hit ? this.groups.indexOf(hit.object.parent) : null);
  }

  select(index) {
    if (this.selected !== null) this.groups[this.selected].userData.material.emissive.setHex(0x000000);
    this.selected = index;
    if (index !== null) this.groups[index].userData.material.emissive.setHex(0x333333);
    this.updatePicked();
    this.render();
  }

  updatePicked() {
    const panel = this.ui.picked;
    if (this.selected === null) {
      panel.hidden = true;
      return;
    }
    const group = this.groups[this.selected];
    const { body, kind } = group.userData;
    const pose = this.bodyPose(this.selected);
    panel.hidden = false;
    if (pose === null) {
      panel.textContent = `Body ${body.number} (id ${body.id}, ${kind.name}) is not in the world at this moment.`;
      return;
    }
    const velocity = [pose[7], pose[8], pose[9]];
    const speed = Math.hypot(...velocity);
    panel.textContent = `Body ${body.number} · id ${body.id} · ${kind.name}\nposition ${formatVector([pose[0], pose[1], pose[2]])} m\nvelocity ${formatVector(velocity)} m/s · speed ${speed.toFixed(2)} m/s`;
  }

  // ---- the controls

  bindInterface() {
    const { ui } = this;
    ui.scrub.max = String(this.recording.duration);
    ui.scrub.step = 'any';
    ui.play.addEventListener('click', () => (this.playing ? this.pause() : this.play()));
    ui.scrub.addEventListener('input', () => {
      if (this.playing) this.pause();
      this.seek(Number(ui.scrub.value));
    });
    ui.scrub.addEventListener('change', () => this.pause());
    ui.speed.addEventListener('change', () => {
      this.speed = Number(ui.speed.value);
    });
    ui.contacts.disabled = this.recording.contacts.every((step) => step.count === 0);
    ui.contacts.addEventListener('change', () => {
      this.showContacts = ui.contacts.checked;
      this.updateContacts();
      this.render();
    });
    ui.home.addEventListener('click', () => this.resetCamera());
    let down = null;
    ui.canvas.addEventListener('pointerdown', (e) => {
      down = { x: e.clientX, y: e.clientY };
    });
    ui.canvas.addEventListener('pointerup', (e) => {
      if (down !== null && Math.hypot(e.clientX - down.x, e.clientY - down.y) <= kClickSlop) this.pick(e.clientX, e.clientY);
      down = null;
    });
    window.addEventListener('keydown', (e) => {
      if (e.target instanceof HTMLInputElement || e.target instanceof HTMLSelectElement) return;
      if (e.key === ' ') {
        e.preventDefault();
        if (this.playing) this.pause();
        else this.play();
      } else if (e.key === 'ArrowRight' || e.key === 'ArrowLeft') {
        this.stepBy(e.key === 'ArrowRight' ? 1 : -1);
      }
    });
  }

  // ---- what the page tells its tests: what a body is, and where a point is drawn

  describeBody(index) {
    const { body, kind } = this.groups[index].userData;
    const pose = this.bodyPose(index);
    return {
      number: body.number,
      id: body.id,
      kind: kind.name,
      colour: [(kind.colour >> 16) & 255, (kind.colour >> 8) & 255, kind.colour & 255],
      visible: pose !== null,
    };
  }

  // Where a point of the recording's world space appears in the page (CSS pixels).
  project(point) {
    this.scene.updateMatrixWorld(true);
    const projected = new Vector3(...point).applyMatrix4(this.world.matrixWorld).project(this.camera);
    const rect = this.ui.canvas.getBoundingClientRect();
    return { x: rect.left + ((projected.x + 1) / 2) * rect.width, y: rect.top + ((1 - projected.y) / 2) * rect.height };
  }
}

