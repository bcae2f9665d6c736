// The three.js objects of a recording: one group per body holding its shape as solids (line
// lists as lines), placed in the body's space, and the materials that colour each kind of body.
import {
  BufferGeometry,
  CapsuleGeometry,
  Color,
  CylinderGeometry,
  DoubleSide,
  Float32BufferAttribute,
  Group,
  LineBasicMaterial,
  LineSegments,
  Mesh,
  MeshLambertMaterial,
  Quaternion,
  SphereGeometry,
  Vector3,
} from 'three';

import { BodyFlag, ShapeType } from './recording.js';

// What a body is called in the picking panel, and its colour (sRGB). Distinct hues, so that a
// person (and the page's test) can tell the kinds apart under any lighting.
export const kinds = Object.freeze({
  sphere: { name: 'sphere', colour: 0xe4572e },
  box: { name: 'box', colour: 0x3a7bd5 },
  hull: { name: 'convex hull', colour: 0x9b59b6 },
  capsule: { name: 'capsule', colour: 0x43a047 },
  cylinder: { name: 'cylinder', colour: 0xf2b21b },
  compound: { name: 'compound', colour: 0x17becf },
  mesh: { name: 'polygon mesh', colour: 0x8d8468 },
  fixed: { name: 'static geometry', colour: 0x9aa0a6 },
  lines: { name: 'line list', colour: 0x3355ff },
  none: { name: 'body without a shape', colour: 0xcccccc },
});

const kRoundSegments = 24;

function isBox(shape) {
  return shape.vertices.length === 24 && shape.faces.length === 6 && shape.faces.every((face) => face.length === 4);
}

function solidChildren(shape) {
  if (shape === null) return [];
  const parts = shape.type === ShapeType.combo ? shape.children : [shape];
  return parts.filter((part) => part.type !== ShapeType.lineList && part.type !== ShapeType.none);
}

export function kindOf(body) {
  const solids = solidChildren(body.shape);
  if (solids.length === 1 && solids[0].type === ShapeType.mesh) return kinds.mesh;
  if ((body.flags & BodyFlag.immovable) !== 0) return kinds.fixed;
  if (solids.length > 1) return kinds.compound;
  if (solids.length === 0) return body.shape === null ? kinds.none : kinds.lines;
  const solid = solids[0];
  switch (solid.type) {
    case ShapeType.sphere:
      return kinds.sphere;
    case ShapeType.capsule:
      return kinds.capsule;
    case ShapeType.cylinder:
      return kinds.cylinder;
    case ShapeType.convex:
      return isBox(solid) ? kinds.box : kinds.hull;
    default:
      return kinds.none;
  }
}

// Polygons as triangle fans, each triangle with its own corners so that faces look flat.
// `clockwise` polygons (a mesh's) are turned round, since three.js faces front when
// counter-clockwise.
function polygonGeometry(vertices, faces, clockwise) {
  const positions = [];
  const corner = (i) => positions.push(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
  for (const face of faces) {
    for (let i = 1; i + 1 < face.length; ++i) {
      corner(face[0]);
      if (clockwise) {
        corner(face[i + 1]);
        corner(face[i]);
      } else {
        corner(face[i]);
        corner(face[i + 1]);
      }
    }
  }
  const geometry = new BufferGeometry();
  geometry.setAttribute('position', new Float32BufferAttribute(positions, 3));
  geometry.computeVertexNormals();
  return geometry;
}

// A shape made along y, turned onto the axis from a to b and moved to its middle.
function alongAxis(geometry, a, b) {
  const from = new Vector3(...a);
  const to = new Vector3(...b);
  const axis = to.clone().sub(from);
  if (axis.lengthSq() > 0) geometry.applyQuaternion(new Quaternion().setFromUnitVectors(new Vector3(0, 1, 0), axis.normalize()));
  const middle = from.add(to).multiplyScalar(0.5);
  return geometry.translate(middle.x, middle.y, middle.z);
}

function solidGeometry(shape) {
  switch (shape.type) {
    case ShapeType.sphere:
      return new SphereGeometry(shape.radius, kRoundSegments, kRoundSegments / 2).translate(...shape.centre);
    case ShapeType.capsule: {
      const length = new Vector3(...shape.a).distanceTo(new Vector3(...shape.b));
      return alongAxis(new CapsuleGeometry(shape.radius, length, kRoundSegments / 4, kRoundSegments), shape.a, shape.b);
    }
    case ShapeType.cylinder: {
      const length = new Vector3(...shape.a).distanceTo(new Vector3(...shape.b));
      return alongAxis(new CylinderGeometry(shape.radius, shape.radius, length, kRoundSegments), shape.a, shape.b);
    }
    case ShapeType.convex:
      return polygonGeometry(shape.vertices, shape.faces, false);
    case ShapeType.mesh:
      return polygonGeometry(shape.vertices, shape.faces, true);
    default:
      return null;
  }
}

const lineMaterial = new LineBasicMaterial({ color: kinds.lines.colour });

// Builds each shape's geometry once, however many bodies share it.
export class ShapeLibrary {
  constructor() {
    this.geometries = new Map();
  }
  geometryOf(shape) {
    if (!this.geometries.has(shape)) {
      if (shape.type === ShapeType.lineList) {
        const geometry = new BufferGeometry();
        geometry.setAttribute('position', new Float32BufferAttribute(shape.lines, 3));
        this.geometries.set(shape, geometry);
      } else {
        this.geometries.set(shape, solidGeometry(shape));
      }
    }
    return this.geometries.get(shape);
  }

  // The body's group: its solids with a material of its own (so that picking can light one
  // body alone), its line lists as lines.
  makeBody(body) {
    const group = new Group();
    const kind = kindOf(body);
    // a mesh is seen from both sides: level geometry is often looked at from below
    const material = new MeshLambertMaterial(kind === kinds.mesh ? { color: new Color(kind.colour), side: DoubleSide } : { color: new Color(kind.colour) });
    const parts = body.shape === null ? [] : body.shape.type === ShapeType.combo ? body.shape.children : [body.shape];
    for (const part of parts) {
      const geometry = this.geometryOf(part);
      if (geometry === null) continue;
      const object = part.type === ShapeType.lineList ? new LineSegments(geometry, lineMaterial) : new Mesh(geometry, material);
      object.userData.body = body;
      group.add(object);
    }
    group.userData = { body, kind, material };
    return group;
  }
}
