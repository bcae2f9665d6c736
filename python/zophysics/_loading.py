"""Finding the shared libraries and giving each bound function its types."""
import ctypes
import os

_PACKAGE_DIR = os.path.dirname(os.path.abspath(__file__))
# python/zophysics inside the project's tree: the project root, two folders up
_PROJECT_DIR = os.path.dirname(os.path.dirname(_PACKAGE_DIR))

# library name -> (environment variable, file name, so-name the system loader knows,
#                  where a build of the project's tree puts it)
LIBRARIES = {
    "ZoPhysics": ("ZOPHYSICS_LIBRARY", "libZoPhysics.so", "libZoPhysics.so.0", "libZoPhysics.so"),
    "AudioShim": ("AUDIOSHIM_LIBRARY", "libAudioShim.so", "libAudioShim.so.0", os.path.join("sound", "libAudioShim.so")),
}

# The build the project's tools/run-demo makes; a source tree's package falls back to it.
_TREE_BUILD = os.path.join("build", "release")


class LibraryNotFoundError(ImportError):
    """The shared library could not be found or loaded; the message says where it was looked for."""


def _library(name):
    """(environment variable, file name, so-name, place in a build of the tree) of a library."""
    if name in LIBRARIES:
        return LIBRARIES[name]
    file_name = "lib{}.so".format(name)
    return (name.upper() + "_LIBRARY", file_name, file_name, file_name)


def _candidates(name):
    """The places to try, in order, each as (path or so-name, how it was found)."""
    variable, file_name, so_name, tree_path = _library(name)
    beside = [entry for entry in sorted(os.listdir(_PACKAGE_DIR)) if entry == file_name or entry.startswith(file_name + ".")]
    found = [(os.path.join(_PACKAGE_DIR, entry), "next to the package") for entry in beside or [file_name]]
    if os.path.isfile(os.path.join(_PROJECT_DIR, "physics", "api", "ZoPhysics.h")):
        found.append((os.path.join(_PROJECT_DIR, _TREE_BUILD, tree_path), "in the project's " + _TREE_BUILD))
    found.append((so_name, "through the system's library path"))
    return found


def load_library(name):
    """Loads the named library (ZoPhysics or AudioShim) and returns its ctypes.CDLL.

    The environment variable (ZOPHYSICS_LIBRARY, AUDIOSHIM_LIBRARY) names the file, or the folder
    holding it, and then is the only place tried. Without it: a copy next to this package, then
    the project's build/release when the package sits in the project's tree, then the system's
    library path (an installed copy)."""
    variable, file_name = _library(name)[0:2]
    chosen = os.environ.get(variable)
    if chosen:
        path = os.path.join(chosen, file_name) if os.path.isdir(chosen) else chosen
        try:
            return ctypes.CDLL(path)
        except OSError as error:
            raise LibraryNotFoundError("{} names {}, which cannot be loaded: {}".format(variable, path, error))
    tried = []
    for path, how in _candidates(name):
        if os.path.isabs(path) and not os.path.exists(path):
            tried.append("  {} ({}): no such file".format(path, how))
            continue
        try:
            return ctypes.CDLL(path)
        except OSError as error:
            tried.append("  {} ({}): {}".format(path, how, error))
    raise LibraryNotFoundError(
        "the {} library ({}) was not found. Tried:\n{}\nBuild it (tools/run-demo puts it in build/release), "
        "or set {} to its path.".format(name, file_name, "\n".join(tried), variable))


def bind_functions(namespace, library, functions):
    """Sets each function's argument and result types and puts it in namespace under its name.

    Fails, naming them, when the library lacks functions the header declares: the library was
    built from another version of the header than these bindings."""
    missing = []
    for name, result, argument_types, argument_names, doc in functions:
        try:
            function = getattr(library, name)
        except AttributeError:
            missing.append(name)
            continue
        function.restype = result
        function.argtypes = argument_types
        function.__doc__ = "{}({}): {}".format(name, ", ".join(argument_names), doc)
        namespace[name] = function
    if missing:
        shown = ", ".join(missing[:8]) + (", ..." if len(missing) > 8 else "")
        raise LibraryNotFoundError(
            "{} lacks {} of the functions its header declares ({}): it was built from another version "
            "of the header than these bindings. Rebuild the library, or regenerate the bindings with "
            "tools/generate-python-bindings.".format(library._name, len(missing), shown))


def aligned(structure_type):
    """A zeroed instance of a ctypes Structure at an address that meets its C alignment.

    C aligns some records more strictly than ctypes does before Python 3.13 (ZoCollision: 16
    bytes); the library may move such a record with instructions that need that alignment."""
    alignment = max(getattr(structure_type, "_align_", 1), ctypes.alignment(structure_type))
    size = ctypes.sizeof(structure_type)
    storage = (ctypes.c_ubyte * (size + alignment - 1))()
    offset = -ctypes.addressof(storage) % alignment
    return structure_type.from_buffer(storage, offset)  # which keeps storage alive


def padded_to_alignment(structure_type, fields):
    """fields and, where needed, tail padding that makes the struct as long as C makes it.

    C rounds an over-aligned struct's size up to its alignment (_align_); ctypes does so only
    from Python 3.13 on, so the padding keeps arrays of it and the size right on every Python."""
    measure = type("Measure", structure_type.__bases__, {"_fields_": fields})
    tail = -ctypes.sizeof(measure) % structure_type._align_
    return list(fields) + ([("tail_padding", ctypes.c_ubyte * tail)] if tail else [])
