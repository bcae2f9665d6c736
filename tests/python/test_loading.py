"""Where the package finds the shared library, and what it says when it cannot."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import zophysics
from zophysics import _loading, capi

from binding_checks import PROJECT_DIR

PACKAGE = os.path.join(PROJECT_DIR, "python", "zophysics")
LIBRARY = os.path.realpath(capi.library._name)  # the one this run's environment names

# Imports the package and prints the path of the library it loaded.
PROBE = "import zophysics.capi as c; print(c.library._name)"


def run_probe(package_parent, environment):
    clean = dict((key, value) for key, value in os.environ.items()
                 if key not in ("ZOPHYSICS_LIBRARY", "LD_LIBRARY_PATH", "PYTHONPATH"))
    clean.update(environment)
    clean["PYTHONPATH"] = package_parent
    clean["PYTHONDONTWRITEBYTECODE"] = "1"
    return subprocess.run([sys.executable, "-c", PROBE], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          universal_newlines=True, env=clean, cwd=package_parent)


class LibrarySearchTest(unittest.TestCase):
    def setUp(self):
        # a copy of the package outside the project's tree, so that only the cases below can find it
        self.scratch = tempfile.mkdtemp()
        self.copy = os.path.join(self.scratch, "zophysics")
        shutil.copytree(PACKAGE, self.copy)

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def test_the_library_is_found_where_the_host_puts_it(self):
        next_to_package = os.path.join(self.copy, "libZoPhysics.so")
        cases = (("the file the variable names", {"ZOPHYSICS_LIBRARY": LIBRARY}, None, LIBRARY),
                 ("the folder the variable names", {"ZOPHYSICS_LIBRARY": os.path.dirname(LIBRARY)}, None,
                  os.path.join(os.path.dirname(LIBRARY), "libZoPhysics.so")),
                 ("a copy next to the package", {}, next_to_package, next_to_package))
        for what, environment, link, expected in cases:
            with self.subTest(what):
                if link:
                    os.symlink(LIBRARY, link)
                done = run_probe(self.scratch, environment)
                if link:
                    os.remove(link)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stdout.strip(), expected)

    def test_a_missing_library_is_a_clear_error(self):
        missing = os.path.join(self.scratch, "nowhere", "libZoPhysics.so")
        cases = (("the variable names a missing file", {"ZOPHYSICS_LIBRARY": missing},
                  ["LibraryNotFoundError", "ZOPHYSICS_LIBRARY names " + missing]),
                 ("nothing anywhere", {}, ["LibraryNotFoundError", "the ZoPhysics library (libZoPhysics.so) was not found",
                                           "next to the package", "libZoPhysics.so.0 (through the system's library path)",
                                           "set ZOPHYSICS_LIBRARY"]))
        for what, environment, expected in cases:
            with self.subTest(what):
                done = run_probe(self.scratch, environment)
                if not environment and done.stdout.strip() == "libZoPhysics.so.0":
                    self.skipTest("this machine has a copy installed on the system's library path")
                self.assertNotEqual(done.returncode, 0)
                self.assertNotIn("Segmentation", done.stderr)
                for text in expected:
                    self.assertIn(text, done.stderr)

    def test_a_library_without_a_function_of_the_header_names_it(self):
        with self.assertRaises(zophysics.LibraryNotFoundError) as raised:
            _loading.bind_functions({}, capi.library, (("ZoPhysics_NotInThisLibrary", None, (), (), ""),))
        self.assertIn("ZoPhysics_NotInThisLibrary", str(raised.exception))
        self.assertIn("tools/generate-python-bindings", str(raised.exception))


if __name__ == "__main__":
    unittest.main()
