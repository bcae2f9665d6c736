"""ray_cast: rays into a small scene. A floor carries a ball, a crate, a lying barrel, a post and
a rock; rays are cast from an eye and the first thing each one meets is printed with where and
how far away, then the bodies in a box in front of the eye are listed.

Run from the project root once tools/run-demo has built the library into build/release:

    python3 examples/python/ray_cast.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "python"))
import zophysics  # noqa: E402  (found through the line above)
from zophysics import Box, Capsule, ConvexHull, Cylinder, Sphere  # noqa: E402

ROCK = [(-0.6, -0.4, -0.5), (0.7, -0.4, -0.4), (0.5, -0.4, 0.6), (-0.5, -0.4, 0.5),
        (-0.3, 0.5, -0.2), (0.4, 0.6, -0.3), (0.3, 0.4, 0.4), (-0.2, 0.5, 0.3)]
EYE = (0.0, 1.0, -5.0)


def name_of(thing):
    return thing.data if thing is not None else "(unknown)"


def show(what, hit, length):
    if hit is None:
        print("{:<28} nothing within {:.2f} m".format(what, length))
        return
    print("{:<28} {:<6} at {:5.2f} m, point ({:5.2f}, {:5.2f}, {:5.2f}), normal ({:5.2f}, {:5.2f}, {:5.2f})".format(
        what, name_of(hit.body), hit.distance, *(hit.position + hit.normal)))


with zophysics.World() as world:
    floor = world.add_static(Box((40, 1, 40)), position=(0, -0.5, 0))  # top face at y = 0
    floor.data = "floor"
    scene = [("ball", Sphere(1.0), (0, 1, 5)),                             # straight ahead
             ("crate", Box((1, 1, 1)), (3, 0.5, 8)),                      # ahead, to the right
             ("barrel", Capsule((-1, 0, 0), (1, 0, 0), 0.5), (-3, 0.5, 9)),  # lying along x
             ("post", Cylinder((0, -1.5, 0), (0, 1.5, 0), 0.3), (0, 1.5, 12)),  # behind the ball
             ("rock", ConvexHull(ROCK), (6, 0.4, 3))]
    for name, shape, position in scene:
        # at rest: the scene is only looked at, never stepped
        body = world.add_body(shape, position=position, moving=False)
        body.data = name

    print("From the eye at ({:.1f}, {:.1f}, {:.1f}):".format(*EYE))
    for what, direction in [("straight ahead", (0, 0, 1)), ("towards the crate", (3, -0.5, 13)),
                            ("towards the barrel", (-3, -0.5, 14)), ("down at the floor", (0, -1, 2)),
                            ("up into the sky", (0, 1, 0))]:
        show("  " + what, world.ray_cast(EYE, direction, 50.0), 50.0)
    show("  ahead, solids left out", world.ray_cast(EYE, (0, 0, 1), 50.0, solids=False), 50.0)
    show("  from above the rock, down", world.ray_cast((6, 3, 3), (0, -1, 0), 6.0), 6.0)

    print("In the first 10 m of the view:")
    for thing in world.bodies_in_box(centre=(0, 1, 0), half_extent=(4, 4, 5)):
        print("  " + name_of(thing))
