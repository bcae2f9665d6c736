"""Debug drawing through the layer: a box draws its 12 edges between its corners and its faces
as outward triangles, contacts come with each step, and the world's drawing functions live as
long as it holds them."""
import gc
import itertools
import math
import unittest

from zophysics import Box, Sphere, World, capi, rotation

DT = 1.0 / 60.0


def minus(a, b):
    return tuple(x - y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def length(v):
    return math.sqrt(dot(v, v))


class BoxDrawingTest(unittest.TestCase):
    def test_a_box_draws_its_twelve_edges_and_its_faces_from_outside(self):
        size, centre = (2.0, 1.0, 0.5), (1.0, 2.0, -3.0)
        turn = rotation((1.0, 2.0, 0.5), 0.8)
        with World() as world:
            world.add_body(Box(size), position=centre, rotation=turn, moving=False)
            lines, triangles = [], []
            world.debug_draw(on_line=lambda start, end, colour: lines.append((start, end)),
                             on_triangle=lambda a, b, c, colour: triangles.append((a, b, c)))
            world.draw()
        # the corners: centre + sum of +-half size along each of the box's own axes
        signs = list(itertools.product((-0.5, 0.5), repeat=3))
        corners = [tuple(centre[i] + sum(s[k] * size[k] * turn[k][i] for k in range(3)) for i in range(3))
                   for s in signs]

        def corner_of(point):
            nearest = min(range(8), key=lambda index: length(minus(point, corners[index])))
            self.assertLess(length(minus(point, corners[nearest])), 1e-5, point)  # float32 corners
            return nearest
        self.assertEqual(len(lines), 12)
        edges = set()
        for start, end in lines:
            first, second = corner_of(start), corner_of(end)
            # an edge joins corners that differ along one axis of the box
            self.assertEqual(sum(a != b for a, b in zip(signs[first], signs[second])), 1)
            edges.add(frozenset((first, second)))
        self.assertEqual(len(edges), 12)  # each once
        # the faces: triangles of the box's surface, counter-clockwise seen from outside
        area = 0.0
        for a, b, c in triangles:
            for point in (a, b, c):
                corner_of(point)
            normal = cross(minus(b, a), minus(c, a))
            middle = tuple((a[i] + b[i] + c[i]) / 3.0 for i in range(3))
            self.assertGreater(dot(normal, minus(middle, centre)), 0.0)
            area += 0.5 * length(normal)
        width, height, depth = size
        self.assertAlmostEqual(area, 2.0 * (width * height + height * depth + depth * width), places=4)


class ContactDrawingTest(unittest.TestCase):
    def test_each_step_draws_the_contacts_it_stores_while_asked_to(self):
        with World() as world:
            world.add_static(Box((4.0, 1.0, 4.0)), position=(0.0, -0.5, 0.0))  # top at y = 0
            world.add_body(Box((1.0, 1.0, 1.0)), position=(0.0, 0.49, 0.0))
            drawn = []
            world.debug_draw(on_contact=lambda position, normal, colour: drawn.append((position, normal)))
            for _ in range(5):
                world.step(DT)
            self.assertTrue(drawn)
            for position, normal in drawn:
                self.assertAlmostEqual(abs(normal[1]), 1.0, places=4)  # between two level faces
                self.assertAlmostEqual(position[1], 0.0, delta=0.02)
                self.assertLessEqual(max(abs(position[0]), abs(position[2])), 0.5 + 1e-4)  # under the box
            world.debug_draw()  # no longer
            count = len(drawn)
            world.step(DT)
            self.assertEqual(len(drawn), count)

    def test_a_drawing_functions_exception_is_raised_by_draw_and_the_world_goes_on(self):
        with World() as world:
            world.add_body(Sphere(0.5), moving=False)

            def fail(start, end, colour):
                raise ValueError("from the drawing")
            world.debug_draw(on_line=fail)
            with self.assertRaisesRegex(ValueError, "from the drawing"):
                world.draw()
            world.step(DT)
            with self.assertRaisesRegex(RuntimeError, "while the world is drawn"):
                world.debug_draw(on_line=lambda *line: world.add_body(Sphere(0.1)))
                world.draw()


class DrawingLifetimeTest(unittest.TestCase):
    def test_the_world_keeps_its_drawing_functions_and_takes_them_back_when_closed(self):
        counted = []
        with World() as world:
            world.add_body(Sphere(0.5), moving=False)
            world.debug_draw(on_line=lambda start, end, colour: counted.append(1))
            gc.collect()  # only the world refers to the function now
            world.draw()
            self.assertEqual(len(counted), 3 * 24)  # a sphere's three great circles
        # a later world drawing through the bindings alone must not reach the closed world's
        # functions (freed: that would crash)
        capi.ZoPhysics_CreateInstance()
        try:
            physics = capi.ZoPhysics_GetInstance()
            body = capi.ZoDynamicObject_CreateNew()
            capi.ZoDynamicObject_InitialiseAsASphere(body, capi.ZoVec3(0, 0, 0, 0), 0.5)
            capi.ZoPhysics_AddDynamicObject(physics, body, 0)
            capi.ZoDynamicObject_Release(body)
            gc.collect()
            capi.ZoPhysics_Render(physics)
        finally:
            capi.ZoPhysics_DestroyInstance()
        self.assertEqual(len(counted), 3 * 24)

    def test_a_drawing_function_may_replace_itself(self):
        with World() as world:
            world.add_body(Sphere(0.5), moving=False)
            calls = {"first": 0, "second": 0}

            def second(start, end, colour):
                calls["second"] += 1

            def first(start, end, colour):
                calls["first"] += 1
                world.debug_draw(on_line=second)
                gc.collect()
                assert [bytearray(64) for _ in range(10000)]  # reuses freed memory
            world.debug_draw(on_line=first)
            world.draw()
            world.draw()
            self.assertEqual(calls["first"], 1)
            self.assertGreaterEqual(calls["second"], 3 * 24)  # the second drawing at least


if __name__ == "__main__":
    unittest.main()
