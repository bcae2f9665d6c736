"""Conversions between Python tuples and the library's value types."""
import ctypes
import math

from . import capi

IDENTITY = ((1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0))


def vec3(value):
    """A ZoVec3 from any three numbers."""
    x, y, z = value
    return capi.ZoVec3(x, y, z, 0.0)


def vec3_array(points):
    """A packed C array of ZoVec3 (16 bytes per point) from a sequence of triples."""
    points = list(points)
    return (capi.ZoVec3 * len(points))(*[vec3(point) for point in points])


def triple(value):
    """(x, y, z) of a ZoVec3, or of a pointer to one."""
    if isinstance(value, ctypes._Pointer):
        value = value.contents
    return (value.x, value.y, value.z)


def matrix(rotation=None):
    """A ZoMat33 from three rows (None: the identity)."""
    rows = IDENTITY if rotation is None else rotation
    if len(rows) != 3:
        raise ValueError("a rotation is three rows of three numbers")
    return capi.ZoMat33((capi.ZoVec3 * 3)(*[vec3(row) for row in rows]))


def frame(position=(0.0, 0.0, 0.0), rotation=None):
    """A ZoFrame: rotation rows (row i is local axis i in the parent space), then the position."""
    return capi.ZoFrame(matrix(rotation), vec3(position))


def place(point, position, rotation):
    """A point given in a frame's own space, in the parent space: p * rotation + position."""
    return tuple(position[i] + sum(point[k] * rotation[k][i] for k in range(3)) for i in range(3))


def rows(matrix):
    """The three rows of a ZoMat33, or of a pointer to one, as tuples."""
    if isinstance(matrix, ctypes._Pointer):
        matrix = matrix.contents
    return tuple(triple(row) for row in matrix.row)


def box(centre, half_extent):
    return capi.ZoAABB(vec3(centre), vec3(half_extent))


def address(pointer):
    """The address a ctypes pointer holds (0 for null), the key under which handles are looked up."""
    return ctypes.cast(pointer, ctypes.c_void_p).value or 0


def rotation(axis, angle):
    """The rotation rows that turn by angle (radians) about axis, in the engine's convention (a
    positive turn about +z takes +x towards +y)."""
    x, y, z = axis
    length = math.sqrt(x * x + y * y + z * z)
    if length == 0.0:
        raise ValueError("a rotation needs an axis of non-zero length")
    x, y, z = x / length, y / length, z / length
    c, s = math.cos(angle), math.sin(angle)
    t = 1.0 - c
    # rows are the images of the local axes, so this is the transpose of the column-vector matrix
    return ((t * x * x + c, t * x * y + s * z, t * x * z - s * y),
            (t * x * y - s * z, t * y * y + c, t * y * z + s * x),
            (t * x * z + s * y, t * y * z - s * x, t * z * z + c))
