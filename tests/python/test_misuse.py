"""With a checked build of the library, a call it refuses raises MisuseError at that call, naming
the function and the fault, whether it came through zophysics.capi or the layer; a correct
program raises nothing."""
import ctypes
import math
import os
import subprocess
import sys
import textwrap
import unittest

import zophysics
from zophysics import Box, MisuseError, Sphere, World, capi

from binding_checks import PROJECT_DIR

DT = 1.0 / 60.0
NAN = float("nan")


class CheckedBuildTest(unittest.TestCase):
    def test_the_package_knows_whether_the_library_checks(self):
        expected = os.environ.get("ZO_LIBRARY_CHECKED")  # set by this build's tests
        if expected is None:
            self.skipTest("run outside the build's tests: whether the library checks is not known")
        self.assertEqual(zophysics.checked, expected == "1")
        self.assertEqual(zophysics.checked, bool(capi.ZoDiagnostics_IsChecked()))


@unittest.skipUnless(zophysics.checked, "an unchecked (Release) library reports nothing")
class MisuseTest(unittest.TestCase):
    def test_a_refused_call_raises_with_the_function_and_the_fault_and_changes_nothing(self):
        with World() as world:
            body = world.add_body(Sphere(0.5), position=(0.0, 3.0, 0.0))
            mass = body.mass
            released = capi.ZoDynamicObject_CreateNew()
            capi.ZoDynamicObject_Release(released)
            combo = capi.ZoCollisionObjectCombo_CreateNew()
            as_body = ctypes.cast(combo, ctypes.POINTER(capi.ZoDynamicObject))

            def set_mass_of(target):
                return lambda: capi.ZoDynamicObject_SetMass(target, 2.0)
            cases = (
                ("a null body", set_mass_of(None), "ZoDynamicObject_SetMass", "body is null"),
                ("a released body", set_mass_of(released), "ZoDynamicObject_SetMass", "body is not a live body"),
                ("a shape for a body", set_mass_of(as_body), "ZoDynamicObject_SetMass", "body is a combo, not a body"),
                ("a step of NaN seconds", lambda: capi.ZoPhysics_Update(world.handle, NAN), "ZoPhysics_Update",
                 r"dt is not finite \(nan\)"),
                ("an infinite mass, through the layer", lambda: setattr(body, "mass", math.inf),
                 "ZoDynamicObject_SetMass", r"mass is not finite \(inf\)"),
                ("a NaN position, through the layer", lambda: setattr(body, "position", (0.0, NAN, 0.0)),
                 "ZoDynamicObject_SetPosition", "position is not finite"),
            )
            for what, call, function, fault in cases:
                with self.subTest(what):
                    with self.assertRaises(MisuseError) as raised:
                        call()
                    self.assertEqual(raised.exception.function, function)
                    self.assertRegex(raised.exception.fault, fault)
                    self.assertRegex(str(raised.exception), "^{}: {}".format(function, fault))
                    self.assertEqual((body.mass, body.position), (mass, (0.0, 3.0, 0.0)))
            capi.ZoCollisionObjectCombo_Release(combo)

    def test_a_call_with_no_world_raises(self):
        world = World()
        stale = world.handle
        world.close()
        with self.assertRaisesRegex(MisuseError, "^ZoPhysics_Update: there is no world"):
            capi.ZoPhysics_Update(stale, DT)

    def test_a_joint_freed_behind_the_layers_back_raises_instead_of_being_read(self):
        with World() as world:
            ball = world.add_body(Sphere(0.1), position=(0.0, -0.5, 0.0))
            joint = world.add_ball_and_socket(ball, None, (0.0, 0.0, 0.0))
            capi.ZoDynamicObject_RemoveAllJoints(ball.handle)  # the layer does not see this
            with self.assertRaisesRegex(MisuseError, "^ZoPhysicsJoint_IsBroken: joint is not a live joint"):
                joint.broken

    def test_a_refused_call_in_a_callback_is_raised_by_the_step(self):
        with World() as world:
            world.add_static(Box((4.0, 1.0, 4.0)), position=(0.0, -0.5, 0.0))
            world.add_body(Box((1.0, 1.0, 1.0)), position=(0.0, 0.49, 0.0))
            world.on_contact(lambda contact: capi.ZoDynamicObject_SetMass(None, 1.0))
            with self.assertRaisesRegex(MisuseError, "^ZoDynamicObject_SetMass: body is null"):
                world.step(DT)

    def test_after_a_refused_call_correct_calls_raise_nothing(self):
        with World() as world:
            body = world.add_body(Sphere(0.5))
            with self.assertRaises(MisuseError):
                capi.ZoDynamicObject_SetMass(None, 1.0)
            # each correct call after it returns its own result: the report went with its call
            capi.ZoDynamicObject_SetMass(body.handle, 3.0)
            self.assertEqual(capi.ZoDynamicObject_GetMass(body.handle), 3.0)
            self.assertTrue(capi.ZoDynamicObject_GetPhysics(body.handle))
            world.step(DT)

    def test_a_python_host_sees_the_error_and_not_the_librarys_line(self):
        # a correct program first (bodies, a joint, contacts, a recording, drawing, removal),
        # then one wrong call: only the wrong call fails, with a readable error
        program = textwrap.dedent("""
            import os, tempfile, zophysics
            from zophysics import Box, Sphere, World, capi
            with World() as world, tempfile.TemporaryDirectory() as folder:
                world.add_static(Box((4, 1, 4)), position=(0, -0.5, 0))
                box = world.add_body(Box((1, 1, 1)), position=(0, 1, 0))
                ball = world.add_body(Sphere(0.1), position=(2, -0.5, 0))
                joint = world.add_hinge(ball, None, (2, 0, 0), (0, 0, 1))
                world.on_contact(lambda contact: contact.impulse)
                world.debug_draw(on_line=lambda *line: None, on_contact=lambda *contact: None)
                recorder = world.record(os.path.join(folder, "scene.rec"), contacts=True)
                for _ in range(60):
                    world.step(1 / 60)
                world.draw()
                world.remove(joint)
                world.remove(ball)
                recorder.stop()
                print("correct program done")
                capi.ZoDynamicObject_GetMass(None)
                print("not reached")
            """)
        done = subprocess.run([sys.executable, "-c", program], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              universal_newlines=True, cwd=PROJECT_DIR, timeout=120)
        self.assertEqual(done.stdout, "correct program done\n", done.stderr)
        self.assertNotEqual(done.returncode, 0)
        self.assertRegex(done.stderr, r"\nzophysics\.MisuseError: ZoDynamicObject_GetMass: body is null\n$")
        self.assertNotIn("ZoPhysics: ", done.stderr)  # the library's own line on stderr


if __name__ == "__main__":
    unittest.main()
