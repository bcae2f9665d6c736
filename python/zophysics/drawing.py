"""Debug drawing: the world's shapes, joints and contacts as lines, triangles and points handed to
the host's functions, to draw with whatever the host draws with."""
from . import capi
from ._values import triple

# The engine holds one set of drawing functions for the process: the setter of each, and the
# ctypes type it takes.
_SINKS = (("line", capi.ZoDebugDraw_SetLineCallBack, capi.ZoDebugDrawLineCallBack),
          ("triangle", capi.ZoDebugDraw_SetTriangleCallBack, capi.ZoDebugDrawTriangleCallBack),
          ("contact", capi.ZoDebugDraw_SetContactCallBack, capi.ZoDebugDrawContactCallBack))


class Drawing:
    """The World's debug drawing."""

    def debug_draw(self, on_line=None, on_triangle=None, on_contact=None):
        """Sets where the world draws, replacing what was set before (None: not drawn); the world
        keeps the functions alive until they are replaced or the world is closed. Colours are
        0xAARRGGBB integers; points are world-space tuples.

        draw() then draws every body's shape and every joint: on_line(start, end, colour) gets
        each edge and outline (a box's 12 edges; a joint's anchors, axis or track), on_triangle(a,
        b, c, colour) each triangle of a solid's surface, counter-clockwise seen from outside.
        With on_contact, each step() hands it every contact it stores, as on_contact(position,
        normal, colour). The functions must not change the world; an exception raised in one is
        raised again by draw() or step()."""
        self.handle  # raises once the world is closed
        for (name, setter, function_type), callback in zip(_SINKS, (on_line, on_triangle, on_contact)):
            call = None if callback is None else self._drawing_call(callback)
            setter(self._hold(self._drawing, name, function_type, call, None), None)
        capi.ZoPhysics_SetRenderCollisionsEnabled(self.handle, 1 if on_contact is not None else 0)

    def _drawing_call(self, callback):
        # the engine passes points (lent for the call), then the colour, then the host's value
        def call(*arguments):
            points, colour = arguments[:-2], arguments[-2]
            self._run(callback, "drawing", None, *([triple(point) for point in points] + [colour]))
        return call

    def draw(self):
        """Draws every body's and static object's shape (but polygon meshes') and every joint
        through the functions debug_draw set."""
        self._check_outside_callbacks("draw()")
        self._error = None
        capi.ZoPhysics_Render(self.handle)
        self._retired = []
        if self._error is not None:
            error, self._error = self._error, None
            raise error

    def _stop_drawing(self):
        # the engine keeps its drawing functions across worlds: take back the ones this world set
        if self._drawing:
            for name, setter, function_type in _SINKS:
                setter(function_type(), None)
        self._drawing = {}
