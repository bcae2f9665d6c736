"""Shape descriptions. A shape is plain data until a body or static object is built on it; each
build makes the engine's own collision object, so one description can serve many bodies.
Lengths are in metres, in the body's own coordinates."""
import ctypes

from . import capi
from ._values import box, frame, vec3, vec3_array


class Shape:
    """Base of the solid shapes: each fills a combo (the engine's compound) with itself."""

    def _fill(self, combo):
        raise NotImplementedError

    def _collision_object(self):
        """A new collision object holding this shape, with one reference: the caller's."""
        combo = capi.ZoCollisionObjectCombo_CreateNew()
        if not combo:
            raise MemoryError("the engine ran out of memory for a shape")
        self._fill(combo)
        return combo


class Box(Shape):
    """A box of full sizes (width, height, depth) around centre, turned by rotation (three rows)."""

    def __init__(self, size, centre=(0.0, 0.0, 0.0), rotation=None):
        self.size, self.centre, self.rotation = tuple(size), tuple(centre), rotation

    def _fill(self, combo):
        half = [s * 0.5 for s in self.size]
        if self.rotation is None:
            capi.ZoCollisionObjectCombo_InitialiseAsABox2(combo, box(self.centre, half))
        else:
            capi.ZoCollisionObjectCombo_InitialiseAsAnOrientedBox(
                combo, box((0.0, 0.0, 0.0), half), frame(self.centre, self.rotation))


class Sphere(Shape):
    """A ball of radius around centre."""

    def __init__(self, radius, centre=(0.0, 0.0, 0.0)):
        self.radius, self.centre = radius, tuple(centre)

    def _fill(self, combo):
        capi.ZoCollisionObjectCombo_InitialiseAsASphere(combo, vec3(self.centre), self.radius)


class Capsule(Shape):
    """The segment end0..end1 swept by a ball of radius."""

    def __init__(self, end0, end1, radius):
        self.end0, self.end1, self.radius = tuple(end0), tuple(end1), radius

    def _fill(self, combo):
        capi.ZoCollisionObjectCombo_InitialiseAsACapsule(combo, vec3(self.end0), vec3(self.end1), self.radius)


class Cylinder(Shape):
    """A flat-ended cylinder of radius around the segment end0..end1."""

    def __init__(self, end0, end1, radius):
        self.end0, self.end1, self.radius = tuple(end0), tuple(end1), radius

    def _fill(self, combo):
        capi.ZoCollisionObjectCombo_InitialiseAsACylinder(combo, vec3(self.end0), vec3(self.end1), self.radius)


class ConvexHull(Shape):
    """The convex hull of the points (up to 128 hull corners); points that span no volume give the
    box around them instead."""

    def __init__(self, points):
        self.points = [tuple(point) for point in points]

    def _fill(self, combo):
        capi.ZoCollisionObjectCombo_InitialiseFromPointList(combo, vec3_array(self.points), len(self.points))


class Compound(Shape):
    """Several solid shapes moving as one body; place each part by its own centre or ends."""

    def __init__(self, *parts):
        if not parts:
            raise ValueError("a compound needs at least one part")
        for part in parts:
            if not isinstance(part, Shape):
                raise TypeError("a compound holds solid shapes, not {!r}".format(part))
        self.parts = parts

    def _fill(self, combo):
        capi.ZoCollisionObjectCombo_Initialise(combo)
        for part in self.parts:
            # each part is built as a combo of its own whose children move over to this one
            part_combo = part._collision_object()
            for index in range(capi.ZoCollisionObjectCombo_GetNumCollisionObjects(part_combo)):
                child = capi.ZoCollisionObjectCombo_GetCollisionObject(part_combo, index)
                capi.ZoCollisionObjectCombo_AddCollisionObject(combo, child)
            capi.ZoCollisionObjectCombo_Release(part_combo)


class Mesh:
    """Static polygon geometry: vertices (triples) and convex polygons, each a list of vertex
    numbers running clockwise seen from the side that collides. attributes, one per polygon,
    name entries of the world's material table (World.add_material)."""

    def __init__(self, vertices, polygons, attributes=None):
        self.vertices = [tuple(vertex) for vertex in vertices]
        self.polygons = [list(polygon) for polygon in polygons]
        self.attributes = list(attributes) if attributes is not None else [0] * len(self.polygons)
        if len(self.attributes) != len(self.polygons):
            raise ValueError("give one attribute per polygon")
        for polygon in self.polygons:
            if any(not 0 <= corner < len(self.vertices) for corner in polygon):
                raise ValueError("polygon {} names a vertex that does not exist".format(polygon))

    def _collision_object(self):
        mesh = capi.ZoCollisionObjectAABBMesh_CreateNew()
        if not mesh:
            raise MemoryError("the engine ran out of memory for a mesh")
        corners = sum(len(polygon) for polygon in self.polygons)
        capi.ZoCollisionObjectAABBMesh_Initialise(mesh, len(self.vertices), len(self.polygons), corners)
        for vertex in self.vertices:
            capi.ZoCollisionObjectAABBMesh_AddVertex(mesh, vec3(vertex))
        for polygon, attribute in zip(self.polygons, self.attributes):
            indices = (ctypes.c_int * len(polygon))(*polygon)
            capi.ZoCollisionObjectAABBMesh_AddPolygon(mesh, len(polygon), indices, attribute)
        capi.ZoCollisionObjectAABBMesh_FinishedAddingGeometry(mesh)
        return mesh
