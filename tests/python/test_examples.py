"""The hello worlds in C (examples/hello.c) and Python (examples/python/hello.py), the Python ray
cast and pendulum run, exit 0 and print what physics says they should."""
import math
import os
import re
import subprocess
import sys
import unittest

from binding_checks import PROJECT_DIR

G = 9.81
DT = 1.0 / 60.0
DROP = 10.0  # the box's starting height
HALF = 0.5  # the box's half size
# the resting allowance: 2 % of the box's half-diagonal
ALLOWANCE = 0.02 * HALF * math.sqrt(3.0)
LINE = re.compile(r"^t = (\d+) s  height (-?\d+\.\d{3})$")
# how a checked build of the library tells of a call it refused
REFUSED_CALL = r"ZoPhysics: Zo\w+_\w+: "


def run(command):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True,
                          cwd=PROJECT_DIR, timeout=120)


class HelloTest(unittest.TestCase):
    def test_both_hellos_drop_the_box_and_rest_it_on_the_floor(self):
        hosts = [("C", [os.environ["ZO_HELLO_EXECUTABLE"]]),
                 ("Python", [sys.executable, os.path.join("examples", "python", "hello.py")])]
        for language, command in hosts:
            with self.subTest(language):
                done = run(command)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertNotRegex(done.stderr, REFUSED_CALL)
                lines = done.stdout.split("\n")[:-1]
                self.assertEqual(len(lines), 10, done.stdout)
                seconds, heights = [], []
                for line in lines:
                    match = LINE.match(line)
                    self.assertIsNotNone(match, line)
                    seconds.append(int(match.group(1)))
                    heights.append(float(match.group(2)))
                self.assertEqual(seconds, list(range(1, 11)))
                # after one second it is still falling: x = g t^2 / 2, which stepping velocity
                # before position outruns by g dt t / 2 (plus the printed rounding)
                self.assertAlmostEqual(heights[0], DROP - 0.5 * G, delta=0.5 * G * DT + 0.0005)
                # from then on it rests on the floor at the allowance (a quarter of it tells
                # that from sinking on or floating), and stays there
                for height in heights[2:]:
                    self.assertAlmostEqual(height, HALF - ALLOWANCE, delta=0.25 * ALLOWANCE)
                self.assertEqual(len(set(heights[2:])), 1)

    def test_the_python_ray_cast_meets_what_geometry_says(self):
        done = run([sys.executable, os.path.join("examples", "python", "ray_cast.py")])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertNotRegex(done.stderr, REFUSED_CALL)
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


class PendulumExampleTest(unittest.TestCase):
    def test_the_pendulum_measures_the_period_of_a_physical_pendulum(self):
        done = run([sys.executable, os.path.join("examples", "python", "pendulum.py")])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr, "")
        measured = re.search(r"^measured period\s+(\d+\.\d{4}) s over (\d+) swings$", done.stdout, re.M)
        closed_form = re.search(r"^closed-form period\s+(\d+\.\d{4}) s$", done.stdout, re.M)
        self.assertIsNotNone(measured, done.stdout)
        self.assertIsNotNone(closed_form, done.stdout)
        self.assertGreaterEqual(int(measured.group(2)), 4)
        # a rod 1 m long and 5 cm thick by its end, let go 0.2 rad from straight down:
        # I / m = (length^2 + thickness^2) / 12 + (length / 2)^2 about the hinge
        swing, rod, thickness = 0.2, 1.0, 0.05
        inertia = (rod ** 2 + thickness ** 2) / 12.0 + (rod / 2.0) ** 2
        expected = 2.0 * math.pi * math.sqrt(inertia / (G * rod / 2.0)) * (1.0 + swing ** 2 / 16.0)
        self.assertAlmostEqual(float(closed_form.group(1)), expected, delta=0.00005)  # the printed rounding
        # as for the pendulums of the package's joint tests: the integration and the joint's
        # stretch keep the period within 0.5 %
        self.assertAlmostEqual(float(measured.group(1)), expected, delta=0.005 * expected)


class QuickStartTest(unittest.TestCase):
    def test_the_readmes_quick_start_is_examples_hello_c(self):
        with open(os.path.join(PROJECT_DIR, "README.md"), encoding="utf-8") as readme:
            text = readme.read()
        start = text.index("```c\n", text.index("## Quick start")) + len("```c\n")
        with open(os.path.join(PROJECT_DIR, "examples", "hello.c"), encoding="utf-8") as source:
            program = source.read()
        # the file's first line names it; the rest is what the README shows
        self.assertEqual(text[start:text.index("```", start)], program.split("\n", 1)[1])


if __name__ == "__main__":
    unittest.main()
