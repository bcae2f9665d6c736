"""ZoPhysics from Python, through the standard library's ctypes only.

zophysics.capi binds every function, type and constant of ZoPhysics.h as it is (generated from
the header; zophysics.audioshim does the same for AudioShim.h). The shared library is looked for
in ZOPHYSICS_LIBRARY, next to this package, in the project's build/release, then on the system's
library path; LibraryNotFoundError says where it looked.
"""
from ._loading import LibraryNotFoundError, aligned
from . import capi

__all__ = ["LibraryNotFoundError", "aligned", "capi"]
