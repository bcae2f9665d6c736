"""pendulum: a rod hung by its top end on a hinge swings; the period it takes is measured and
printed next to the period of a physical pendulum, 2 pi sqrt(I / (m g d)).

Run from the project root once tools/run-demo has built the library into build/release:

    python3 examples/python/pendulum.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "python"))
import zophysics  # noqa: E402  (found through the line above)

LENGTH, THICKNESS = 1.0, 0.05  # the rod, in metres
SWING = 0.2  # how far it starts from straight down, radians
G, DT = 9.81, 1.0 / 60.0

with zophysics.World(gravity=(0.0, -G, 0.0)) as world:
    # the rod turned SWING about z, its top end at the origin, where the hinge holds it
    turn = zophysics.rotation((0.0, 0.0, 1.0), SWING)
    centre = (0.5 * LENGTH * math.sin(SWING), -0.5 * LENGTH * math.cos(SWING), 0.0)
    rod = world.add_body(zophysics.Box((THICKNESS, LENGTH, THICKNESS)), position=centre, rotation=turn)
    world.add_hinge(rod, None, point=(0.0, 0.0, 0.0), axis=(0.0, 0.0, 1.0))

    # the times the rod passes straight down swinging back towards -x, over ten seconds
    crossings, before = [], rod.position[0]
    for step in range(1, 10 * 60 + 1):
        world.step(DT)
        x = rod.position[0]
        if before > 0.0 >= x:
            crossings.append(DT * (step - x / (x - before)))
        before = x
    measured = (crossings[-1] - crossings[0]) / (len(crossings) - 1)

    # I about the hinge = I about the centre + m d^2, for the rod's mass m and d = LENGTH / 2;
    # a swing of SWING lengthens the small-swing period by 1 + SWING^2 / 16
    mass, arm = rod.mass, 0.5 * LENGTH
    inertia = mass * (THICKNESS ** 2 + LENGTH ** 2) / 12.0 + mass * arm * arm
    closed_form = 2.0 * math.pi * math.sqrt(inertia / (mass * G * arm)) * (1.0 + SWING * SWING / 16.0)

print("measured period     {:.4f} s over {} swings".format(measured, len(crossings) - 1))
print("closed-form period  {:.4f} s".format(closed_form))
