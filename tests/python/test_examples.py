"""The Python examples run, exit 0 and print what physics says they should."""
import math
import os
import re
import subprocess
import sys
import unittest

from binding_checks import PROJECT_DIR

def run(command):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True,
                          cwd=PROJECT_DIR, timeout=120)


class RayCastExampleTest(unittest.TestCase):
    def test_the_python_ray_cast_meets_what_geometry_says(self):
        done = run([sys.executable, os.path.join("examples", "python", "ray_cast.py")])
        self.assertEqual(done.returncode, 0, done.stderr)
        # the eye at (0, 1, -5); the ball of radius 1 around (0, 1, 5); the floor's top at y = 0
        expected = {"straight ahead": ("ball", 10.0 - 1.0), "down at the floor": ("floor", math.sqrt(1.0 + 4.0)),
                    "from above the rock, down": ("rock", None)}
        for what, (name, distance) in expected.items():
            line = [line for line in done.stdout.split("\n") if line.strip().startswith(what)]
            self.assertEqual(len(line), 1, done.stdout)
            match = re.search(r"(\w+)\s+at\s+(\d+\.\d+) m", line[0])
            self.assertEqual(match.group(1), name, line[0])
            if distance is not None:
                self.assertAlmostEqual(float(match.group(2)), distance, delta=0.005)
        self.assertRegex(done.stdout, r"up into the sky\s+nothing within 50.00 m")


if __name__ == "__main__":
    unittest.main()
