"""The binding generator on a header of every form it reads (fixtures/BindingFixture.h), and on
declarations it must refuse."""
import ctypes
import importlib
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from binding_checks import PROJECT_DIR, c_compiler, compiler_layout, python_layout

GENERATOR = os.path.join(PROJECT_DIR, "tools", "generate-python-bindings")
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")


def generate(header, output, library):
    return subprocess.run([sys.executable, GENERATOR, "--header", header, "--output", output, "--library", library],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True)


class GeneratedFixtureTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp()
        package = os.path.join(cls.scratch, "fixturepackage")
        os.mkdir(package)
        open(os.path.join(package, "__init__.py"), "w").close()
        shutil.copy(os.path.join(PROJECT_DIR, "python", "zophysics", "_loading.py"), package)
        done = generate(os.path.join(FIXTURES, "BindingFixture.h"), os.path.join(package, "fixture.py"), "Fixture")
        if done.returncode != 0:
            raise AssertionError("the generator failed:\n" + done.stderr)
        library = os.path.join(cls.scratch, "libFixture.so")
        subprocess.run([c_compiler(), "-std=c99", "-shared", "-fPIC", os.path.join(FIXTURES, "BindingFixture.c"),
                        "-o", library], check=True)
        os.environ["FIXTURE_LIBRARY"] = library
        sys.path.insert(0, cls.scratch)
        cls.fixture = importlib.import_module("fixturepackage.fixture")

    @classmethod
    def tearDownClass(cls):
        sys.path.remove(cls.scratch)
        shutil.rmtree(cls.scratch)

    def test_integer_constants_and_enumerators_are_bound_and_nothing_else(self):
        f = self.fixture
        for name, value in (("FIXTURE_FLAG", 0x40), ("FIXTURE_NEGATIVE", -3), ("FIXTURE_OCTAL", 0o17),
                            ("FIXTURE_RED", 0), ("FIXTURE_GREEN", 5), ("FIXTURE_BLUE", 6), ("FIXTURE_MIXED", 0x15)):
            self.assertEqual(getattr(f, name), value, name)
        for name in ("FIXTURE_TEXT", "FIXTURE_PLUS_ONE", "FIXTURE_ALIGNED_32", "BINDING_FIXTURE_H"):
            self.assertFalse(hasattr(f, name), name)

    def test_structs_unions_and_alignment_have_the_compilers_layout(self):
        for standard in ("c99", "c11"):
            with self.subTest(standard=standard):
                self.assertEqual(python_layout(self.fixture),
                                 compiler_layout(self.fixture, os.path.join(FIXTURES, "BindingFixture.h"), standard))
        self.assertEqual(ctypes.sizeof(self.fixture.FixtureBlob), 64)  # 40 bytes rounded up to 32

    def test_results_keep_their_width(self):
        f = self.fixture
        far = 0x7F12345678F0  # above 4 GiB: an int result would lose the top bits
        self.assertEqual(f.Fixture_Echo(far), far)
        handle = ctypes.cast(far, ctypes.POINTER(f.FixtureHandle))
        self.assertEqual(ctypes.cast(f.Fixture_EchoHandle(handle), ctypes.c_void_p).value, far)
        values = (ctypes.c_int32 * 3)(2 ** 31 - 1, 2 ** 31 - 1, 2 ** 31 - 1)
        self.assertEqual(f.Fixture_Sum(values, 3), 3 * (2 ** 31 - 1))
        self.assertEqual(f.Fixture_Largest(), 2 ** 64 - 1)
        self.assertEqual(f.Fixture_Name(f.FIXTURE_GREEN), b"green")

    def test_structs_pass_by_value(self):
        point = self.fixture.Fixture_MakePoint(-2, 200, 0.5)
        self.assertEqual((point.x, point.tag, point.weight), (-2, 200, 0.5))

    def test_callbacks_named_and_inline_take_and_return_addresses(self):
        f = self.fixture
        handle = ctypes.cast(0x7F0000001000, ctypes.POINTER(f.FixtureHandle))
        lookup = f.FixtureLookup(lambda h, index: ctypes.cast(h, ctypes.c_void_p).value + index)
        self.assertEqual(f.Fixture_CallNamed(lookup, handle, 7), 0x7F0000001007)
        # the inline function pointer argument has the same signature, so the same type
        self.assertEqual(f.Fixture_Call(lookup, handle, 9), 0x7F0000001009)


class GeneratorRefusalTest(unittest.TestCase):
    def test_what_cannot_be_bound_is_refused_with_the_reason(self):
        cases = (("int Sum(int count, ...);", "variadic"),
                 ("extern int counter;", "variables cannot be bound"),
                 ("struct Late { int a; __attribute__((aligned(16))) int b; };", "only the first member"),
                 ("struct A { __attribute__((aligned(16))) int a; };\nstruct B { struct A inner; };",
                  "holds an over-aligned struct"))
        for declaration, reason in cases:
            with self.subTest(declaration=declaration), tempfile.TemporaryDirectory() as scratch:
                header = os.path.join(scratch, "Refused.h")
                with open(header, "w") as text:
                    text.write(declaration + "\n")
                done = generate(header, os.path.join(scratch, "refused.py"), "Refused")
                self.assertNotEqual(done.returncode, 0)
                self.assertIn(reason, done.stderr)
                self.assertFalse(os.path.exists(os.path.join(scratch, "refused.py")))


if __name__ == "__main__":
    unittest.main()
