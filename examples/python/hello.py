"""hello: a box dropped on a floor; its height is printed once a simulated second.

Run from the project root once tools/run-demo has built the library into build/release:

    python3 examples/python/hello.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "python"))
import zophysics  # noqa: E402  (found through the line above)

with zophysics.World() as world:
    world.add_static(zophysics.Box((20, 1, 20)), position=(0, -0.5, 0))  # top face at y = 0
    box = world.add_body(zophysics.Box((1, 1, 1)), position=(0, 10, 0))
    for step in range(1, 10 * 60 + 1):
        world.step(1 / 60)
        if step % 60 == 0:
            print("t = {} s  height {:.3f}".format(step // 60, box.position[1]))
