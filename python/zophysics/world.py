"""The world, its bodies and static objects, contacts and queries."""
import collections
import math

from . import capi
from ._loading import aligned
from ._values import address, box, frame, rows, triple, vec3
from .drawing import Drawing
from .joints import Joint, JointMaking
from .recording import Recording
from .shapes import Mesh, Shape

RayHit = collections.namedtuple("RayHit", "body position normal distance fraction")
RayHit.__doc__ = """What a ray met first: the Body or StaticBody (None for an object this package did not
make), the world-space point and outward surface normal, the distance from the start and that
distance as a fraction of the ray's length."""


class World(JointMaking, Recording, Drawing):
    """The process's one physics world. Make it, add bodies (and joints between them), call
    step(dt) once per frame, close it (or use it in a with block). The World owns everything made
    through it: close() stops its recordings, destroys the world and releases every body, static
    object, joint and callback."""

    def __init__(self, gravity=(0.0, -9.81, 0.0), centre=(0.0, 0.0, 0.0), half_extent=(1000.0, 1000.0, 1000.0)):
        """centre and half_extent bound the simulated space: a body that leaves it is frozen."""
        if capi.ZoPhysics_GetInstance():
            raise RuntimeError("a ZoPhysics world exists already (there is one per process): close it first")
        self.time = 0.0
        self._objects = {}  # body address -> Body, or StaticBody for its internal body
        self._joints = {}  # joint address -> Joint
        self._callbacks = {}  # setter name -> the ctypes function the engine holds
        self._drawing = {}  # debug-drawing sink -> the ctypes function the engine holds
        self._current = {}  # callback or drawing sink name -> the host's code it runs now
        self._retired = []  # functions replaced from inside a callback, kept until the engine is out of it
        self._recorders = []  # recordings in progress
        self._issued = []  # contacts handed out that end with the next step
        self._phase = None  # what the engine is doing while a callback runs
        self._error = None  # the first exception a callback raised during the step
        capi.ZoPhysics_CreateInstance()
        self._handle = capi.ZoPhysics_GetInstance()
        if not self._handle:
            raise MemoryError("the engine ran out of memory for the world")
        try:
            capi.ZoPhysics_SetWorldDimensions(self._handle, box(centre, half_extent))
            self.gravity = gravity
        except BaseException:
            self.close()
            raise

    # -- lifetime

    @property
    def handle(self):
        """The world's ZoPhysics pointer, for calls through zophysics.capi."""
        if self._handle is None:
            raise RuntimeError("the world was closed")
        return self._handle

    def close(self):
        """Destroys the world and releases everything made through it; closing twice does nothing."""
        if self._handle is None:
            return
        self._check_outside_callbacks("close()")
        try:
            self._stop_recorders()  # while the world they read still lives
        finally:
            self._stop_drawing()
            capi.ZoPhysics_DestroyInstance()
            self._handle = None
            self._expire_contacts()
            for thing in list(self._objects.values()):
                thing._release()  # which ends their joints
            self._objects = {}
            self._callbacks = {}
            self._current = {}

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    # -- settings

    @property
    def gravity(self):
        return triple(capi.ZoPhysics_GetGravity(self.handle))

    @gravity.setter
    def gravity(self, value):
        capi.ZoPhysics_SetGravity(self.handle, vec3(value))

    # -- bodies

    def add_body(self, shape, position=(0.0, 0.0, 0.0), rotation=None, velocity=None, moving=True):
        """A moving body of shape at position (its density gives it a mass of 10 per cubic metre)."""
        if not isinstance(shape, Shape):
            raise TypeError("bodies are built on solid shapes (Box, Sphere, ...); a Mesh is static: use add_static")
        self._check_not_gathering("added")
        body = Body(self, shape)
        body.frame = (position, rotation)
        if velocity is not None:
            body.velocity = velocity
        capi.ZoPhysics_AddDynamicObject(self.handle, body.handle, 1 if moving else 0)
        self._objects[address(body.handle)] = body
        return body

    def add_static(self, shape, position=(0.0, 0.0, 0.0), rotation=None):
        """Immovable geometry (a floor, walls, a Mesh of terrain) at position."""
        if not isinstance(shape, (Shape, Mesh)):
            raise TypeError("static objects are built on shapes, not {!r}".format(shape))
        self._check_not_gathering("added")
        static = StaticBody(self, shape, position, rotation)
        capi.ZoPhysics_AddStaticObject(self.handle, static.handle)
        self._objects[address(static.body_handle)] = static
        return static

    def remove(self, thing):
        """Takes a Body or StaticBody out of the world and frees it, or removes a Joint; using it
        afterwards raises. A body's joints end with it."""
        if isinstance(thing, Joint):
            if self._phase == "drawing":
                raise RuntimeError("joints cannot be removed while the world is drawn")
            if thing.world is not self or self._joints.get(address(thing.handle)) is not thing:
                raise ValueError("that joint is not in this world")
            capi.ZoDynamicObject_RemoveJoint(thing.body_a.handle, thing.handle)
            thing._end()
            return
        self._check_not_gathering("removed")
        if isinstance(thing, Body):
            key = address(thing.handle)
            capi.ZoPhysics_RemoveDynamicObject(self.handle, thing.handle)
        elif isinstance(thing, StaticBody):
            key = address(thing.body_handle)
            capi.ZoPhysics_RemoveStaticObject(self.handle, thing.handle)
        else:
            raise TypeError("only bodies, static objects and joints can be removed")
        if self._objects.get(key) is not thing:
            raise ValueError("that object is not in this world")
        del self._objects[key]
        thing._release()

    @property
    def bodies(self):
        """The moving (dynamic) bodies made through this world, resting ones included."""
        return [thing for thing in self._objects.values() if isinstance(thing, Body)]

    def add_material(self, friction=1.0, restitution=0.5):
        """Adds a surface material and returns its index, for a Mesh's polygon attributes.

        friction multiplies the bodies' own friction in contacts on the surface; restitution counts
        for contacts on mesh polygons. Solid shapes carry attribute 0, so entry 0 of the table
        (the first material added) also sets the friction of every contact between solid shapes."""
        attribute = capi.ZoSurfaceAttribute_CreateNew()
        if not attribute:
            raise MemoryError("the engine ran out of memory for a material")
        capi.ZoSurfaceAttribute_SetCollisionFriction(attribute, friction)
        capi.ZoSurfaceAttribute_SetRestitution(attribute, restitution)
        index = capi.ZoPhysics_AddSurfaceAttribute(self.handle, attribute)
        capi.ZoSurfaceAttribute_Release(attribute)
        if index < 0:
            raise MemoryError("the engine ran out of memory for a material")
        return index

    # -- stepping

    def step(self, dt):
        """Advances the world by dt seconds and records the step into every recording in
        progress. An exception raised by a callback during the step is raised here, once the
        step is over."""
        self._check_outside_callbacks("step()")
        self._expire_contacts()
        self._error = None
        capi.ZoPhysics_Update(self.handle, dt)
        self._retired = []
        if dt > 0:
            self.time += dt
        self._record_step(dt)
        self._expire_contacts()  # those handed to the step's callbacks
        if self._error is not None:
            error, self._error = self._error, None
            raise error

    # -- callbacks: each is kept alive for as long as the engine holds it

    def on_contact(self, callback):
        """After each step, callback(contact) sees the first Contact of every touching pair, and the
        first constraint row of every pair of bodies a joint ties (contact.joint names the joint;
        it is None for a contact); None stops it. Bodies may be removed from inside it (the engine
        does so after the callbacks)."""
        def call(collision):
            self._run(callback, "reporting", None, Contact(self, collision))
        self._set_callback("ZoPhysics_SetPostProcessCollisionCallBack", capi.ZoPostProcessCollisionCallBack,
                           callback, call)

    def filter_contacts(self, callback):
        """callback(contact) sees each new Contact before it is kept and may change its friction
        and restitution; returning False drops the contact (any other result, None included,
        keeps it). None stops it."""
        def call(collision):
            return 0 if self._run(callback, "gathering", True, Contact(self, collision)) is False else 1
        self._set_callback("ZoPhysics_SetPreProcessCollisionCallBack", capi.ZoPreProcessCollisionCallBack,
                           callback, call, fallback=1)

    def filter_pairs(self, callback):
        """callback(a, b) decides whether a pair of bodies about to be tested for contact is tested
        this step: False lets them pass through each other (any other result tests them); a
        static object's pairs are asked about too, with its StaticBody. None stops it."""
        def call(first, second):
            tested = self._run(callback, "gathering", True, self._lookup(first), self._lookup(second))
            return 0 if tested is False else 1
        self._set_callback("ZoPhysics_SetDynamicVsDynamicCollisionTestCallBack",
                           capi.ZoDynamicVsDynamicCollisionTestCallBack, callback, call, fallback=1)

    def _set_callback(self, setter, function_type, callback, call, fallback=None):
        function = self._hold(self._callbacks, setter, function_type, None if callback is None else call, fallback)
        getattr(capi, setter)(self.handle, function)

    def _hold(self, held, name, function_type, call, fallback):
        """A ctypes function of function_type running call (None: the null function), held as
        held[name] in place of the one before. The one before runs the host's code no more (the
        engine may still call it within the step that replaced it, and is told fallback) and,
        replaced from inside a callback, outlives the step: the engine returns through it."""
        old = held.pop(name, None)
        if old is not None and self._phase is not None:
            self._retired.append(old)
        self._current.pop(name, None)
        if call is None:
            return function_type()

        def current(*arguments):
            return call(*arguments) if self._current.get(name) is call else fallback
        self._current[name] = call
        held[name] = function_type(current)
        return held[name]

    def _run(self, callback, phase, fallback, *arguments):
        """Runs a host callback for the engine: an exception is kept for step() to raise, and the
        engine is told fallback (a contact is kept, a pair tested) instead."""
        if self._error is not None:
            return fallback
        self._phase = phase
        try:
            return callback(*arguments)
        except BaseException as error:  # ctypes would only print it and go on
            self._error = error
            return fallback
        finally:
            self._phase = None
            for argument in arguments:
                if isinstance(argument, Contact):
                    argument._handle = None

    def _check_not_gathering(self, what):
        if self._phase == "gathering":
            raise RuntimeError("bodies cannot be {} while the step gathers contacts; do it in on_contact "
                               "or after step()".format(what))
        if self._phase == "drawing":
            raise RuntimeError("bodies cannot be {} while the world is drawn".format(what))

    def _check_outside_callbacks(self, what):
        # the engine ignores an update or a destruction asked for by its own callbacks, and the
        # layer must not count the step or let go of the callbacks the engine is running
        if self._phase is not None:
            raise RuntimeError("{} cannot be called from inside one of the world's callbacks".format(what))

    def _expire_contacts(self):
        for contact in getattr(self, "_issued", ()):
            contact._handle = None
        self._issued = []

    def _lookup(self, body_pointer):
        return self._objects.get(address(body_pointer)) if body_pointer else None

    # -- queries

    def ray_cast(self, start, direction, length, meshes=True, solids=True, ghosts=False):
        """The first thing on the ray from start along direction (any length; it is normalised) up to
        length metres, as a RayHit, or None. meshes, solids and ghosts choose what the ray sees."""
        x, y, z = direction
        norm = math.sqrt(x * x + y * y + z * z)
        if norm == 0.0:
            raise ValueError("a ray needs a direction of non-zero length")
        flags = ((capi.ZO_LINE_TEST_MESHES if meshes else 0) | (capi.ZO_LINE_TEST_COMBOS if solids else 0) |
                 (capi.ZO_LINE_TEST_GHOSTS if ghosts else 0))
        record = aligned(capi.ZoCollision)
        hit = capi.ZoPhysics_TestLineForCollision(self.handle, vec3(start), vec3((x / norm, y / norm, z / norm)),
                                                   length, record, flags)
        if not hit:
            return None
        return RayHit(self._lookup(capi.ZoCollision_GetObjectA(record)), triple(capi.ZoCollision_GetPosition(record)),
                      triple(capi.ZoCollision_GetNormal(record)), capi.ZoCollision_GetIntersectingDepth(record),
                      capi.ZoCollision_GetTime(record))

    def bodies_in_box(self, centre, half_extent):
        """Every Body and StaticBody whose world box overlaps the box (centre and half extent)."""
        offered = []

        def visit(body, user_data):
            offered.append(address(body))
        visitor = capi.ZoIntersectingObjectCallBack(visit)
        capi.ZoPhysics_ForAllIntersectingObjects(self.handle, box(centre, half_extent), visitor, None)
        found = []
        for key in offered:
            thing = self._objects.get(key)
            if thing is None:
                continue
            other_centre, other_half = thing.world_box
            if all(abs(other_centre[i] - centre[i]) <= other_half[i] + half_extent[i] for i in range(3)):
                found.append(thing)
        return found


class Body:
    """A moving rigid body. Frames place its origin; velocities are those of its centre of mass,
    in world space. Any Python value can be kept in body.data."""

    def __init__(self, world, shape):
        self.world = world
        self.data = None
        self._joints = set()  # the joints that tie it, its own and others'
        self._handle = capi.ZoDynamicObject_CreateNew()
        if not self._handle:
            raise MemoryError("the engine ran out of memory for a body")
        combo = shape._collision_object()
        capi.ZoDynamicObject_Initialise(self._handle, combo)
        capi.ZoCollisionObjectCombo_Release(combo)  # the body holds its own reference

    @property
    def handle(self):
        """The body's ZoDynamicObject pointer, for calls through zophysics.capi."""
        if self._handle is None:
            raise RuntimeError("the body was removed from its world, or the world was closed")
        return self._handle

    def _release(self):
        if self._handle is not None:
            for joint in list(self._joints):
                joint._end()  # the engine frees the joints that tie a body with the body
            capi.ZoDynamicObject_Release(self._handle)
            self._handle = None

    @property
    def joints(self):
        """The joints that tie this body, those it owns and those of other bodies naming it."""
        self.handle  # raises once removed
        return list(self._joints)

    @property
    def position(self):
        return triple(capi.ZoDynamicObject_GetPosition(self.handle))

    @position.setter
    def position(self, value):
        capi.ZoDynamicObject_SetPosition(self.handle, vec3(value))

    @property
    def rotation(self):
        """Three rows: row i is the body's axis i in world space."""
        return rows(capi.ZoDynamicObject_GetFrame(self.handle).contents.rotation)

    @property
    def frame(self):
        """(position, rotation); setting it teleports the body."""
        return self.position, self.rotation

    @frame.setter
    def frame(self, value):
        position, rotation = value
        capi.ZoDynamicObject_SetFrame(self.handle, frame(position, rotation))

    @property
    def velocity(self):
        return triple(capi.ZoDynamicObject_GetLinearVelocity(self.handle))

    @velocity.setter
    def velocity(self, value):
        capi.ZoDynamicObject_SetLinearVelocity(self.handle, vec3(value))

    @property
    def angular_velocity(self):
        """The world-space turn axis times the rate (rad/s)."""
        return triple(capi.ZoDynamicObject_GetAngularVelocity(self.handle))

    @angular_velocity.setter
    def angular_velocity(self, value):
        capi.ZoDynamicObject_SetAngularVelocity(self.handle, vec3(value))

    @property
    def mass(self):
        return capi.ZoDynamicObject_GetMass(self.handle)

    @mass.setter
    def mass(self, value):
        capi.ZoDynamicObject_SetMass(self.handle, value)

    @property
    def friction(self):
        """The body's friction factor (default 1); a contact takes 0.4 x the smaller side's."""
        return capi.ZoDynamicObject_GetFriction(self.handle)

    @friction.setter
    def friction(self, value):
        capi.ZoDynamicObject_SetFriction(self.handle, value)

    @property
    def restitution(self):
        """In [-1, 1] (default -1); a contact bounces with the mean of its sides', at least 0."""
        return capi.ZoDynamicObject_GetRestitution(self.handle)

    @restitution.setter
    def restitution(self, value):
        capi.ZoDynamicObject_SetRestitution(self.handle, value)

    @property
    def gravity_factor(self):
        return capi.ZoDynamicObject_GetGravityMult(self.handle)

    @gravity_factor.setter
    def gravity_factor(self, value):
        capi.ZoDynamicObject_SetGravityMult(self.handle, value)

    @property
    def id(self):
        return capi.ZoDynamicObject_GetID(self.handle)

    @property
    def moving(self):
        """True while the body is simulated, False once it has come to rest."""
        return bool(capi.ZoDynamicObject_IsInMovingList(self.handle))

    def wake(self):
        capi.ZoDynamicObject_SetToMoving(self.handle, 1)

    def rest(self):
        capi.ZoDynamicObject_SetToResting(self.handle)

    def apply_impulse(self, impulse, at=None):
        """A world-space impulse (N s) at the world point at, or at the centre of mass."""
        if at is None:
            capi.ZoDynamicObject_ApplyLinearImpulse(self.handle, vec3(impulse))
        else:
            capi.ZoDynamicObject_ApplyImpulse(self.handle, vec3(impulse), vec3(at))

    @property
    def world_box(self):
        """(centre, half extent) of the box around the body over its last step."""
        found = capi.ZoDynamicObject_GetWorldAABB(self.handle).contents
        return triple(found.centre), triple(found.halfExtent)

    def contacts(self):
        """The first Contact of each contact set of each body this one touches (a joint's rows
        among them: see World.on_contact), valid until the next step."""
        first = capi.ZoDynamicObject_InitializeCollisionIterator(self.handle)
        found = []
        if first:
            collision = capi.ZoDynamicObject_GetNextCollision()
            while collision:
                contact = Contact(self.world, collision)
                self.world._issued.append(contact)
                found.append(contact)
                collision = capi.ZoDynamicObject_GetNextCollision()
        return found

    def __repr__(self):
        if self._handle is None:
            return "<Body (removed)>"
        return "<Body {} at ({:.3f}, {:.3f}, {:.3f})>".format(self.id, *self.position)


class StaticBody:
    """Immovable geometry. Setting its frame teleports it; move_to carries it kinematically over
    the next step, pushing what it meets."""

    def __init__(self, world, shape, position, rotation):
        self.world = world
        self.data = None
        self._handle = capi.ZoStaticObject_CreateNew()
        if not self._handle:
            raise MemoryError("the engine ran out of memory for a static object")
        shape_object = shape._collision_object()
        capi.ZoStaticObject_Initialise(self._handle, shape_object)
        capi.ZoCollisionObjectSimple_Release(shape_object)  # the internal body holds its own
        self.body_handle = capi.ZoStaticObject_GetDynamicObject(self._handle)
        if not self.body_handle:
            capi.ZoStaticObject_Release(self._handle)
            raise MemoryError("the engine ran out of memory for a static object")
        self.frame = (position, rotation)

    @property
    def handle(self):
        """The ZoStaticObject pointer, for calls through zophysics.capi."""
        if self._handle is None:
            raise RuntimeError("the static object was removed from its world, or the world was closed")
        return self._handle

    def _release(self):
        if self._handle is not None:
            capi.ZoStaticObject_Release(self._handle)
            self._handle = None
            self.body_handle = None

    @property
    def frame(self):
        found = capi.ZoStaticObject_GetFrame(self.handle).contents
        return triple(found.position), rows(found.rotation)

    @frame.setter
    def frame(self, value):
        position, rotation = value
        capi.ZoStaticObject_SetFrame(self.handle, frame(position, rotation))

    @property
    def position(self):
        return self.frame[0]

    def move_to(self, position, rotation=None):
        capi.ZoStaticObject_SetNextFrame(self.handle, frame(position, rotation))

    @property
    def friction(self):
        """The friction factor of its surface (default 1), as a Body's."""
        self.handle  # raises once removed
        return capi.ZoDynamicObject_GetFriction(self.body_handle)

    @friction.setter
    def friction(self, value):
        self.handle
        capi.ZoDynamicObject_SetFriction(self.body_handle, value)

    @property
    def restitution(self):
        """In [-1, 1] (default -1), as a Body's; polygon meshes use their materials' instead."""
        self.handle
        return capi.ZoDynamicObject_GetRestitution(self.body_handle)

    @restitution.setter
    def restitution(self, value):
        self.handle
        capi.ZoDynamicObject_SetRestitution(self.body_handle, value)

    @property
    def world_box(self):
        found = capi.ZoStaticObject_GetWorldAABB(self.handle).contents
        return triple(found.centre), triple(found.halfExtent)

    def __repr__(self):
        if self._handle is None:
            return "<StaticBody (removed)>"
        return "<StaticBody at ({:.3f}, {:.3f}, {:.3f})>".format(*self.position)


class Contact:
    """One contact point between body_a and body_b, read from the engine's record. The record is
    the engine's: a Contact works only during the callback that received it (or, from
    Body.contacts(), until the next step) and raises afterwards."""

    def __init__(self, world, collision):
        self._world = world
        self._handle = collision

    @property
    def handle(self):
        """The ZoCollision pointer, for calls through zophysics.capi."""
        if self._handle is None:
            raise RuntimeError("a contact is valid only during the callback that received it "
                               "(from Body.contacts(), until the next step): copy what you need")
        return self._handle

    @property
    def body_a(self):
        return self._world._lookup(capi.ZoCollision_GetObjectA(self.handle))

    @property
    def body_b(self):
        return self._world._lookup(capi.ZoCollision_GetObjectB(self.handle))

    @property
    def position(self):
        return triple(capi.ZoCollision_GetPosition(self.handle))

    @property
    def normal(self):
        """Unit normal from body_b's surface towards body_a."""
        return triple(capi.ZoCollision_GetNormal(self.handle))

    @property
    def depth(self):
        return capi.ZoCollision_GetIntersectingDepth(self.handle)

    @property
    def impulse(self):
        """The impulse the solver applied along the normal this step (N s)."""
        return capi.ZoCollision_GetImpulse(self.handle)

    @property
    def friction(self):
        return capi.ZoCollision_GetFrictionCoefficient(self.handle)

    @friction.setter
    def friction(self, value):
        capi.ZoCollision_SetFrictionCoefficient(self.handle, value)

    @property
    def restitution(self):
        return capi.ZoCollision_GetRestitution(self.handle)

    @restitution.setter
    def restitution(self, value):
        capi.ZoCollision_SetRestitution(self.handle, value)

    @property
    def attributes(self):
        """The material indices of side A and side B (a mesh polygon's attribute; 0 for solids)."""
        return capi.ZoCollision_GetAttributeA(self.handle), capi.ZoCollision_GetAttributeB(self.handle)

    @property
    def joint(self):
        """The Joint this record is a constraint row of, or None for a contact between surfaces."""
        found = capi.ZoCollision_GetJoint(self.handle)
        return self._world._joints.get(address(found)) if found else None
