"""ZoPhysics from Python, through the standard library's ctypes only.

    import zophysics
    with zophysics.World() as world:
        world.add_static(zophysics.Box((20, 1, 20)), position=(0, -0.5, 0))
        box = world.add_body(zophysics.Box((1, 1, 1)), position=(0, 5, 0))
        for _ in range(120):
            world.step(1 / 60)
        print(box.position)

World, Body, StaticBody, the shapes, Joint, Contact and Recorder are a thin layer over
zophysics.capi, which binds every function, type and constant of ZoPhysics.h as it is (generated
from the header; zophysics.audioshim does the same for AudioShim.h). The shared library is looked
for in ZOPHYSICS_LIBRARY, next to this package, in the project's build/release, then on the
system's library path; LibraryNotFoundError says where it looked.

With a checked build of the library (its Debug and sanitizer builds; zophysics.checked is True) a
call the library refuses raises MisuseError at that call, through the layer or zophysics.capi.
"""
from ._loading import LibraryNotFoundError, aligned
from . import capi
from ._misuse import MisuseError, install as _install_misuse_reports
from ._values import rotation
from .joints import Joint
from .recording import Recorder
from .shapes import Box, Capsule, Compound, ConvexHull, Cylinder, Mesh, Shape, Sphere
from .world import Body, Contact, RayHit, StaticBody, World

# True when the library checks its calls (and so refused ones raise MisuseError)
checked = _install_misuse_reports()

__all__ = [
    "Body", "Box", "Capsule", "Compound", "Contact", "ConvexHull", "Cylinder", "Joint", "LibraryNotFoundError", "Mesh",
    "MisuseError", "RayHit", "Recorder", "Shape", "Sphere", "StaticBody", "World", "aligned", "capi", "checked",
    "rotation",
]
