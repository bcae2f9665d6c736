"""Joints: bodies tied to each other or to the fixed world.

The World makes them (World.add_hinge, add_ball_and_socket, ...): each maker takes body a, body b
(None: the fixed world) and the joint's place in world space as the bodies stand now, so place
the bodies first. A joint belongs to body a, as in the engine; it ends when it is removed
(World.remove, Joint.remove) or when either body leaves the world or the world is closed, and a
Joint that has ended raises instead of reaching the engine's freed record.

Angles are in radians. None for a limit leaves it free; a maximum at or below its minimum holds
the angle at the minimum.
"""
import ctypes
import math

from . import capi
from ._values import address, matrix, place, rows, triple, vec3

# The engine's "no limit": the largest float, which leaves an angle free.
FREE_ANGLE = 3.402823466e38

# The engine's kinds (ZoPhysicsJoint_GetType) by the names Joint.kind gives them.
KINDS = {0: "ball_and_socket", 1: "limited_socket", 2: "square_socket", 4: "slider", 5: "rotation_constraint",
         6: "vector_constraint", 31: "euler_constraint"}


def _limit(angle):
    return FREE_ANGLE if angle is None or angle == math.inf else float(angle)


def _read_limit(angle):
    return math.inf if angle >= FREE_ANGLE else angle


def _range(low, high):
    """An angle range as the engine takes it: a free axis (no maximum) has the minimum 0."""
    if high is None or high == math.inf:
        return 0.0, FREE_ANGLE
    if low is None or not math.isfinite(low):
        raise ValueError("an angle range with a maximum needs a finite minimum")
    return float(low), float(high)


def _ranges(limits):
    """The engine's two angle arrays from three (minimum, maximum) pairs, None for a free axis."""
    if limits is None:
        limits = (None, None, None)
    if len(limits) != 3:
        raise ValueError("give three angle ranges, one per axis of the joint frame (None: free)")
    minimum, maximum = (ctypes.c_float * 3)(), (ctypes.c_float * 3)()
    for axis, pair in enumerate(limits):
        minimum[axis], maximum[axis] = _range(*(pair if pair is not None else (None, None)))
    return minimum, maximum


def _unit(direction, what):
    x, y, z = direction
    norm = math.sqrt(x * x + y * y + z * z)
    if norm == 0.0:
        raise ValueError("a joint's {} needs a direction of non-zero length".format(what))
    return vec3((x / norm, y / norm, z / norm))


class Joint:
    """A joint between body_a, which owns it, and body_b (None: the fixed world). Any Python
    value can be kept in joint.data. Contacts handed to World.on_contact include the joint's
    constraint rows: contact.joint names the joint then."""

    def __init__(self, world, handle, body_a, body_b):
        self.world = world
        self.data = None
        self._handle = handle
        self.body_a, self.body_b = body_a, body_b

    @property
    def handle(self):
        """The ZoPhysicsJoint pointer, for calls through zophysics.capi."""
        if self._handle is None:
            raise RuntimeError("the joint was removed, or one of its bodies left the world, or the world was closed")
        return self._handle

    def _end(self):
        """The engine has freed the joint (or is about to): forget it everywhere."""
        if self._handle is None:
            return
        key = address(self._handle)
        if self.world._joints.get(key) is self:
            del self.world._joints[key]
        for body in (self.body_a, self.body_b):
            if body is not None:
                body._joints.discard(self)
        self._handle = None

    def remove(self):
        """Takes the joint off its bodies and frees it; using it afterwards raises."""
        self.world.remove(self)

    @property
    def kind(self):
        """One of ball_and_socket, limited_socket, square_socket, slider, rotation_constraint,
        vector_constraint and euler_constraint (a hinge is an Euler constraint)."""
        return KINDS.get(capi.ZoPhysicsJoint_GetType(self.handle), "unknown")

    @property
    def anchor_a(self):
        """Body a's anchor in world space as a stands now."""
        return place(triple(capi.ZoPhysicsJoint_GetPosOnObjectA(self.handle)), *self.body_a.frame)

    @property
    def anchor_b(self):
        """Body b's anchor (a slider's first track end) in world space as b stands now; the two
        anchors part a little under load."""
        point = triple(capi.ZoPhysicsJoint_GetPosOnObjectB(self.handle))
        return point if self.body_b is None else place(point, *self.body_b.frame)

    @property
    def min_angles(self):
        """The three lower angle limits, one per axis of the joint frame."""
        found = capi.ZoPhysicsJoint_GetMinAngles(self.handle)
        return tuple(found[axis] for axis in range(3))

    @property
    def max_angles(self):
        """The three upper angle limits (inf: free)."""
        found = capi.ZoPhysicsJoint_GetMaxAngles(self.handle)
        return tuple(_read_limit(found[axis]) for axis in range(3))

    @property
    def max_angle(self):
        """The cone of a ball and socket or a vector constraint (inf: none)."""
        return _read_limit(capi.ZoPhysicsJoint_GetMaxAngle(self.handle))

    @property
    def orientation_a(self):
        """The joint frame's rows in body a's space."""
        return rows(capi.ZoPhysicsJoint_GetJointOrientationA(self.handle))

    @property
    def break_force(self):
        """The impulse (N s) one of the joint's rows may need in one step before a breakable
        joint breaks."""
        return capi.ZoPhysicsJoint_GetBreakForce(self.handle)

    @break_force.setter
    def break_force(self, value):
        capi.ZoPhysicsJoint_SetBreakForce(self.handle, value)

    @property
    def breakable(self):
        return bool(capi.ZoPhysicsJoint_IsBreakable(self.handle))

    @breakable.setter
    def breakable(self, value):
        capi.ZoPhysicsJoint_SetBreakable(self.handle, 1 if value else 0)

    @property
    def broken(self):
        """True once the joint broke (it then holds nothing but stays); setting False mends it."""
        return bool(capi.ZoPhysicsJoint_IsBroken(self.handle))

    @broken.setter
    def broken(self, value):
        capi.ZoPhysicsJoint_SetBroken(self.handle, 1 if value else 0)

    @property
    def bodies_collide(self):
        """Whether the two bodies collide with each other (by default they do)."""
        return not capi.ZoPhysicsJoint_IsCollisionDisabledBetweenObjects(self.handle)

    @bodies_collide.setter
    def bodies_collide(self, value):
        capi.ZoPhysicsJoint_SetCollisionDisabledBetweenObjects(self.handle, 0 if value else 1)

    def __repr__(self):
        if self._handle is None:
            return "<Joint (removed)>"
        return "<Joint {} of {} and {}>".format(self.kind, self.body_a, self.body_b or "the world")


class JointMaking:
    """The World's joint makers. Each returns a Joint and takes two keywords besides:
    break_force (None: the joint never breaks; a number: it breaks once one of its rows needs a
    larger impulse than that, in N s, in one step) and collide (False: the two bodies pass
    through each other; by default they collide)."""

    def add_ball_and_socket(self, a, b, point, direction=None, max_angle=None, *, break_force=None, collide=True):
        """a and b share point and turn freely about it; with max_angle, a's direction (along
        direction now) may lean at most that far from the straight line."""
        if max_angle is not None and direction is None:
            raise ValueError("a ball and socket's cone needs the direction it is about")
        cone = _unit(direction if direction is not None else (0.0, 1.0, 0.0), "cone")
        return self._join(a, b, break_force, collide, capi.ZoPhysicsJoint_InitialiseBallAndSocket,
                          vec3(point), cone, _limit(max_angle))

    def add_hinge(self, a, b, point, axis, min_angle=None, max_angle=None, *, break_force=None, collide=True):
        """a and b share point and turn only about axis, within [min_angle, max_angle] of the
        pose they have now (both None: freely)."""
        if (min_angle is None) != (max_angle is None):
            raise ValueError("give a hinge both angle limits, or neither")
        return self._join(a, b, break_force, collide, capi.ZoPhysicsJoint_InitialiseHinge,
                          vec3(point), _unit(axis, "axis"), *_range(min_angle, max_angle))

    def add_limited_socket(self, a, b, point, orientation=None, twist=None, tilt=None, *, break_force=None,
                           collide=True):
        """a and b share point; b's axis 1 of the joint frame (the rows of orientation, now)
        tilts at most tilt from a's, and b twists about it within [0, twist]."""
        return self._join(a, b, break_force, collide, capi.ZoPhysicsJoint_InitialiseLimitedBallAndSocket,
                          vec3(point), matrix(orientation), _limit(twist), _limit(tilt))

    def add_square_socket(self, a, b, point, orientation=None, limits=None, *, break_force=None, collide=True):
        """a and b share point; b's axis 1 of the joint frame stays inside the pyramid that leans
        within limits[0] about axis 0 and limits[2] about axis 2, and twists within limits[1]."""
        low, high = _ranges(limits)
        return self._join(a, b, break_force, collide, capi.ZoPhysicsJoint_InitialiseSquareSocket,
                          vec3(point), matrix(orientation), low[0], high[0], low[1], high[1], low[2], high[2])

    def add_slider(self, a, b, point, end0, end1, *, break_force=None, collide=True):
        """a's point now at point stays on the track from end0 to end1, which moves with b; a
        may turn freely."""
        return self._join(a, b, break_force, collide, capi.ZoPhysicsJoint_InitialiseSlider,
                          vec3(point), vec3(end0), vec3(end1))

    def add_rotation_constraint(self, a, b, orientation=None, limits=None, *, break_force=None, collide=True):
        """Only the relative orientation is held: the three angles of b's joint frame against
        a's stay within limits (three (min, max) pairs; None: free)."""
        return self._join(a, b, break_force, collide, capi.ZoPhysicsJoint_InitialiseRotationConstraint,
                          matrix(orientation), *_ranges(limits))

    def add_vector_constraint(self, a, b, direction, max_angle=0.0, *, break_force=None, collide=True):
        """a's direction now along direction stays within max_angle of b's; turning about it is
        free."""
        return self._join(a, b, break_force, collide, capi.ZoPhysicsJoint_InitialiseVectorConstraint,
                          _unit(direction, "direction"), _limit(max_angle))

    def add_euler_constraint(self, a, b, point, orientation=None, limits=None, *, break_force=None, collide=True):
        """a and b share point, and the three angles of b's joint frame against a's stay within
        limits (three (min, max) pairs; None: free)."""
        return self._join(a, b, break_force, collide, capi.ZoPhysicsJoint_InitialiseEulerConstraint,
                          vec3(point), matrix(orientation), *_ranges(limits))

    @property
    def joints(self):
        """The joints made through this world that have not ended."""
        return list(self._joints.values())

    def _join(self, a, b, break_force, collide, set_up, *arguments):
        self.handle  # raises once the world is closed
        self._check_not_gathering("joined")
        if a is None:
            raise ValueError("a joint's first body is a Body: it owns the joint (b may be None)")
        for body in (a, b):
            handle = getattr(body, "_handle", None)
            if body is not None and (handle is None or self._objects.get(address(handle)) is not body):
                raise ValueError("joints tie moving bodies of this world (a Body, or None for the fixed world), "
                                 "not {!r}".format(body))
        if a is b:
            raise ValueError("a joint ties two different bodies")
        handle = capi.ZoDynamicObject_AddJoint(a.handle, None if b is None else b.handle)
        if not handle:
            raise MemoryError("the engine ran out of memory for a joint")
        key = address(handle)
        stale = self._joints.get(key)
        if stale is not None:
            stale._end()  # the engine freed it behind the layer's back and reused its memory
        joint = Joint(self, handle, a, b)
        self._joints[key] = joint
        for body in (a, b):
            if body is not None:
                body._joints.add(joint)
        try:
            set_up(handle, *arguments)
            if break_force is not None:
                joint.break_force = break_force
                joint.breakable = True
            joint.bodies_collide = collide
        except BaseException:
            self.remove(joint)
            raise
        return joint
