"""Recordings made through the layer: the file a replay reader opens (its tag and chunks), a step
recorded with each World.step, the poses the bodies had and the contacts when asked for."""
import os
import shutil
import struct
import tempfile
import unittest

from zophysics import Box, Sphere, World

DT = 1.0 / 60.0
TAG = b"ZORecord"


def chunks(path):
    """(kind, payload) of each chunk of the recording, after checking its header."""
    with open(path, "rb") as source:
        data = source.read()
    if data[:8] != TAG:
        raise AssertionError("not a recording: it starts {!r}".format(data[:8]))
    version, header_bytes = struct.unpack_from("<II", data, 8)
    offset = 16 + header_bytes
    found = []
    while offset < len(data):
        kind, size = struct.unpack_from("<4sI", data, offset)
        found.append((kind.decode("ascii"), data[offset + 8:offset + 8 + size]))
        offset += 8 + size
    if offset != len(data):
        raise AssertionError("the last chunk runs past the end of the file")
    return version, struct.unpack_from("<I3f", data, 16), found


class RecordingTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.path = os.path.join(self.folder, "scene.rec")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_a_recording_holds_every_step_and_the_poses_the_bodies_had(self):
        steps = 30
        for contacts in (False, True):
            with self.subTest(contacts=contacts), World(gravity=(0.5, -9.0, 0.0)) as world:
                world.add_static(Box((4.0, 1.0, 4.0)), position=(0.0, -0.5, 0.0))
                ball = world.add_body(Sphere(0.25), position=(0.0, 0.5, 0.0))
                with world.record(self.path, contacts=contacts) as recorder:
                    for _ in range(steps):
                        world.step(DT)  # which records the step too
                    world.step(0.0)  # a step of no time is not one
                    self.assertEqual(recorder.steps, steps)
                version, (options, gx, gy, gz), found = chunks(self.path)
                self.assertEqual(version, 1)
                self.assertEqual(options, 1 if contacts else 0)
                self.assertEqual((gx, gy, gz), (0.5, -9.0, 0.0))  # the world's, as it was set
                kinds = [kind for kind, _ in found]
                self.assertEqual(kinds.count("BODY"), 2)  # the floor and the ball, before the first step
                self.assertLess(kinds.index("BODY"), kinds.index("STEP"))
                times = [struct.unpack("<d", payload)[0] for kind, payload in found if kind == "STEP"]
                self.assertEqual(len(times), steps)
                for number, time in enumerate(times, 1):
                    self.assertAlmostEqual(time, number * DT, places=6)  # dt crosses as a 32-bit float
                self.assertEqual(found[-1], ("END.", struct.pack("<I", steps)))
                # the ball's last written pose is where it ended
                moves = [payload for kind, payload in found if kind == "MOVE"]
                count, = struct.unpack_from("<I", moves[-1])
                positions = [struct.unpack_from("<3f", moves[-1], 4 + 44 * index + 4) for index in range(count)]
                self.assertIn(tuple(round(c, 5) for c in ball.position),
                              [tuple(round(c, 5) for c in position) for position in positions])
                # the ball lands on the floor within the half second: its contacts are written
                self.assertEqual("CONT" in kinds, contacts)

    def test_closing_the_world_finishes_the_file_and_a_place_that_cannot_be_written_raises(self):
        with World() as world:
            world.add_body(Sphere(0.25))
            recorder = world.record(self.path)
            world.step(DT)
        self.assertEqual(chunks(self.path)[2][-1], ("END.", struct.pack("<I", 1)))
        with self.assertRaisesRegex(RuntimeError, "stopped"):
            recorder.steps
        recorder.stop()  # stopping again does nothing
        with World() as world, self.assertRaisesRegex(OSError, "cannot record into"):
            world.record(os.path.join(self.folder, "no such folder", "scene.rec"))


if __name__ == "__main__":
    unittest.main()
