"""The Pythonic layer drives the engine: motion checked against closed forms, the material rules
the README states, the queries, and callbacks that live as long as the world holds them."""
import gc
import math
import unittest

import zophysics
from zophysics import Box, Mesh, Sphere, StaticBody, World

DT = 1.0 / 60.0
# The resting allowance: each contact holds its bodies this share of the smaller one's
# half-diagonal deep.
ALLOWANCE_SHARE = 0.02


def length(v):
    return math.sqrt(sum(c * c for c in v))


def floor(world, top=0.0):
    return world.add_static(Box((40.0, 1.0, 40.0)), position=(0.0, top - 0.5, 0.0))


class FreeFallTest(unittest.TestCase):
    def test_a_body_falls_as_gravity_says(self):
        # sideways gravity and a gravity factor catch vectors and factors passed wrongly
        for gravity, factor in (((0.0, -9.81, 0.0), 1.0), ((3.0, 0.0, -4.0), 1.0), ((0.0, -9.81, 0.0), 0.5)):
            with self.subTest(gravity=gravity, factor=factor), World(gravity=gravity) as world:
                start = (0.0, 100.0, 0.0)
                body = world.add_body(Sphere(0.5), position=start)
                body.gravity_factor = factor
                steps = 90
                for _ in range(steps):
                    world.step(DT)
                t = steps * DT
                g = [factor * c for c in gravity]
                expected = [s + 0.5 * a * t * t for s, a in zip(start, g)]
                # stepping velocity first, then position, runs ahead of x = g t^2 / 2 by |g| dt t / 2
                bound = 0.5 * length(g) * DT * t + 1e-4
                self.assertLessEqual(length([p - e for p, e in zip(body.position, expected)]), bound)
                self.assertLess(length([v - a * t for v, a in zip(body.velocity, g)]), 1e-3)  # v = g t
                self.assertTrue(body.moving)


class RestingTest(unittest.TestCase):
    def test_boxes_come_to_rest_on_the_floor_at_the_allowance(self):
        for size in ((1.0, 1.0, 1.0), (0.2, 0.2, 0.2), (2.0, 0.5, 1.0)):
            with self.subTest(size=size), World() as world:
                floor(world)
                half = [s * 0.5 for s in size]
                box = world.add_body(Box(size), position=(0.0, half[1] + 0.3, 0.0))
                for _ in range(int(4.0 / DT)):
                    world.step(DT)
                allowance = ALLOWANCE_SHARE * length(half)
                self.assertFalse(box.moving)
                # a quarter of the allowance tells settling at it from sinking on or floating
                # (and covers the centimetre by which a shape's own box is grown)
                self.assertAlmostEqual(box.position[1], half[1] - allowance, delta=0.25 * allowance)
                self.assertLess(length((box.position[0], box.position[2])), 0.01)
                self.assertGreater(box.rotation[1][1], 0.9999)  # upright

    def test_allowances_add_up_through_a_stack(self):
        with World() as world:
            floor(world)
            # Both dropped, so that each lands into its allowance: a box put down exactly touching
            # is held where it touches.
            lower = world.add_body(Box((1.0, 1.0, 1.0)), position=(0.0, 0.55, 0.0))
            upper = world.add_body(Box((1.0, 1.0, 1.0)), position=(0.0, 1.7, 0.0))
            for _ in range(int(5.0 / DT)):
                world.step(DT)
            allowance = ALLOWANCE_SHARE * length((0.5, 0.5, 0.5))
            self.assertFalse(upper.moving)
            self.assertAlmostEqual(lower.position[1], 0.5 - allowance, delta=0.25 * allowance)
            self.assertAlmostEqual(upper.position[1], 1.5 - 2 * allowance, delta=0.5 * allowance)


class BounceTest(unittest.TestCase):
    def test_a_ball_bounces_to_the_square_of_the_combined_restitution(self):
        drop = 2.0
        # (ball, floor, combined): the clamped mean; the default -1 cancels a bouncy floor
        for ball_restitution, floor_restitution, combined in ((0.5, 0.5, 0.5), (0.8, 0.8, 0.8), (1.0, 0.6, 0.8),
                                                              (None, 1.0, 0.0)):
            with self.subTest(ball=ball_restitution, floor=floor_restitution), World() as world:
                ground = floor(world)
                ground.restitution = floor_restitution
                ball = world.add_body(Sphere(0.25), position=(0.0, 0.25 + drop, 0.0))
                if ball_restitution is not None:
                    ball.restitution = ball_restitution
                apex, rising = 0.0, False
                for _ in range(int(3.0 / DT)):
                    world.step(DT / 2)
                    rising = rising or ball.velocity[1] > 0.0
                    if rising:
                        apex = max(apex, ball.position[1] - 0.25)
                        if ball.velocity[1] < 0.0:
                            break
                # 5 %: the rebound begins at the step of contact, not its instant, and the
                # solver meets the rebound speed only as closely as its sweeps do
                self.assertAlmostEqual(apex, combined * combined * drop, delta=0.05 * drop)


class MaterialTest(unittest.TestCase):
    def contact_values(self, world, body):
        seen = []

        def keep(contact):
            if body in (contact.body_a, contact.body_b):
                seen.append((contact.friction, contact.restitution))
            return True
        world.filter_contacts(keep)
        for _ in range(60):
            world.step(DT)
        self.assertTrue(seen)
        return seen[0]

    def test_contacts_combine_the_two_sides_friction_and_restitution(self):
        # (box friction, floor friction, box restitution, floor restitution) -> contact's values:
        # friction 0.4 x the smaller side's, restitution the mean clamped to [0, 1]
        for box_friction, floor_friction, box_restitution, floor_restitution, friction, restitution in (
                (1.0, 1.0, None, None, 0.4, 0.0),  # the defaults: friction 1, restitution -1
                (0.5, 1.0, 0.6, 0.8, 0.2, 0.7),
                (1.0, 0.25, 1.0, 1.0, 0.1, 1.0),
                (1.0, 1.0, 0.6, None, 0.4, 0.0)):  # -1 outweighs 0.6
            with self.subTest(box=(box_friction, box_restitution), floor=(floor_friction, floor_restitution)), \
                    World() as world:
                ground = floor(world)
                ground.friction = floor_friction
                if floor_restitution is not None:
                    ground.restitution = floor_restitution
                box = world.add_body(Box((1.0, 1.0, 1.0)), position=(0.0, 0.49, 0.0))
                box.friction = box_friction
                if box_restitution is not None:
                    box.restitution = box_restitution
                got_friction, got_restitution = self.contact_values(world, box)
                self.assertAlmostEqual(got_friction, friction, places=6)
                self.assertAlmostEqual(got_restitution, restitution, places=6)

    def test_on_a_mesh_the_polygons_material_counts_and_solids_take_table_entry_0(self):
        with World() as world:
            plain = world.add_material(friction=0.3)  # entry 0: every solid shape's side
            ice = world.add_material(friction=0.5, restitution=0.8)
            self.assertEqual((plain, ice), (0, 1))
            world.add_static(Mesh([(-5, 0, -5), (5, 0, -5), (5, 0, 5), (-5, 0, 5)], [[0, 1, 2, 3]], attributes=[ice]))
            box = world.add_body(Box((1.0, 1.0, 1.0)), position=(0.0, 0.49, 0.0))
            box.restitution = 0.6
            friction, restitution = self.contact_values(world, box)
            self.assertAlmostEqual(friction, 0.4 * min(1.0 * 0.3, 1.0 * 0.5), places=6)
            self.assertAlmostEqual(restitution, 0.5 * (0.6 + 0.8), places=6)


class QueryTest(unittest.TestCase):
    def test_a_ray_meets_a_ball_at_the_distance_geometry_gives(self):
        radius = 0.75
        for start, centre in (((0.0, 1.0, -5.0), (0.0, 1.0, 5.0)), ((1.0, 2.0, 3.0), (4.0, 8.0, 9.0)),
                              ((-3.0, 7.0, 0.5), (2.0, 1.0, -1.0))):
            with self.subTest(start=start, centre=centre), World() as world:
                ball = world.add_body(Sphere(radius), position=centre, moving=False)
                offset = [c - s for c, s in zip(centre, start)]
                direction = [o / length(offset) for o in offset]
                # the direction is any length: the layer normalises it
                hit = world.ray_cast(start, [3.0 * d for d in direction], 50.0)
                self.assertIs(hit.body, ball)
                self.assertAlmostEqual(hit.distance, length(offset) - radius, delta=1e-4)
                self.assertAlmostEqual(hit.fraction, hit.distance / 50.0, delta=1e-6)
                for got, expected in zip(hit.position, [s + d * hit.distance for s, d in zip(start, direction)]):
                    self.assertAlmostEqual(got, expected, delta=1e-4)
                for got, expected in zip(hit.normal, direction):
                    self.assertAlmostEqual(got, -expected, delta=1e-4)
                self.assertIsNone(world.ray_cast(start, direction, length(offset) - radius - 0.01))
                self.assertIsNone(world.ray_cast(start, direction, 50.0, solids=False))

    def test_a_ray_meets_the_front_of_a_mesh_polygon_only(self):
        with World() as world:
            square = [(-5, 0, -5), (5, 0, -5), (5, 0, 5), (-5, 0, 5)]
            ground = world.add_static(Mesh(square, [[0, 1, 2, 3]]))  # clockwise seen from above
            hit = world.ray_cast((1.0, 3.0, 1.0), (0.0, -1.0, 0.0), 10.0)
            self.assertIs(hit.body, ground)
            self.assertAlmostEqual(hit.distance, 3.0, places=5)
            self.assertEqual(hit.normal, (0.0, 1.0, 0.0))
            self.assertIsNone(world.ray_cast((1.0, -3.0, 1.0), (0.0, 1.0, 0.0), 10.0))
            self.assertIsNone(world.ray_cast((1.0, 3.0, 1.0), (0.0, -1.0, 0.0), 10.0, meshes=False))

    def test_bodies_in_a_box_are_those_whose_boxes_overlap_it(self):
        with World() as world:
            names = {}
            for name, x in (("near", 0.0), ("beside", 2.5), ("far", 20.0)):
                names[world.add_body(Sphere(0.5), position=(x, 1.0, 0.0), moving=False)] = name
            for half_width, expected in ((1.0, ["near"]), (2.1, ["beside", "near"]), (30.0, ["beside", "far", "near"])):
                found = world.bodies_in_box((0.0, 1.0, 0.0), (half_width, 1.0, 1.0))
                self.assertEqual(sorted(names[body] for body in found), expected, half_width)


class CallbackTest(unittest.TestCase):
    def test_callbacks_live_as_long_as_the_world_holds_them(self):
        with World() as world:
            floor(world)
            world.add_body(Box((1.0, 1.0, 1.0)), position=(0.0, 0.49, 0.0))
            counts = {"reported": 0, "filtered": 0}
            world.on_contact(lambda contact: counts.__setitem__("reported", counts["reported"] + 1))
            world.filter_contacts(lambda contact: counts.__setitem__("filtered", counts["filtered"] + 1) or True)
            gc.collect()  # nothing but the world refers to the two functions now
            for _ in range(30):
                world.step(DT)
            self.assertGreater(counts["reported"], 0)
            self.assertGreater(counts["filtered"], 0)
            world.on_contact(None)
            reported = counts["reported"]
            for _ in range(10):
                world.step(DT)
            self.assertEqual(counts["reported"], reported)

    def test_the_pair_filter_decides_whether_two_bodies_meet(self):
        for meet, height in ((True, 1.5), (False, 0.5)):
            with self.subTest(meet=meet), World() as world:
                floor(world)
                world.add_body(Sphere(0.5), position=(0.0, 0.5, 0.0))
                upper = world.add_body(Sphere(0.5), position=(0.0, 2.0, 0.0))
                # the filter is asked about the floor's pairs too
                world.filter_pairs(lambda a, b: meet or StaticBody in (type(a), type(b)))
                for _ in range(90):
                    world.step(DT)
                self.assertAlmostEqual(upper.position[1], height, delta=0.1)  # on the ball, or through it

    def test_only_false_from_the_contact_filter_drops_a_contact(self):
        # a filter that only edits contacts returns None: the box must still stand on the floor
        for result, stands in ((None, True), (True, True), (0.5, True), (False, False)):
            with self.subTest(result=result), World() as world:
                floor(world)
                box = world.add_body(Box((1.0, 1.0, 1.0)), position=(0.0, 0.49, 0.0))
                world.filter_contacts(lambda contact: result)
                for _ in range(60):
                    world.step(DT)
                self.assertEqual(box.position[1] > 0.4, stands, box.position)

    def test_a_callbacks_exception_is_raised_by_the_step(self):
        with World() as world:
            floor(world)
            box = world.add_body(Box((1.0, 1.0, 1.0)), position=(0.0, 0.49, 0.0))

            def fail(contact):
                raise ValueError("from the callback")
            world.on_contact(fail)
            with self.assertRaisesRegex(ValueError, "from the callback"):
                world.step(DT)
            world.on_contact(None)
            world.step(DT)  # the world goes on
            self.assertLess(abs(box.position[1] - 0.5), 0.1)

    def test_what_a_callback_must_not_do_raises(self):
        cases = (("keeping a contact past the call", "valid only during the callback"),
                 ("removing a body while contacts are gathered", "cannot be removed while the step gathers"))
        for what, message in cases:
            with self.subTest(what), World() as world:
                floor(world)
                box = world.add_body(Box((1.0, 1.0, 1.0)), position=(0.0, 0.49, 0.0))
                kept = []
                if what.startswith("keeping"):
                    world.on_contact(kept.append)
                    world.step(DT)
                    with self.assertRaisesRegex(RuntimeError, message):
                        kept[0].position
                else:
                    world.filter_contacts(lambda contact: world.remove(box))
                    with self.assertRaisesRegex(RuntimeError, message):
                        world.step(DT)

    def test_a_callback_may_stop_or_replace_itself(self):
        # the engine is still inside the callback's call when it is replaced: what it runs must
        # outlive the replacement until the step is over
        for setter in ("on_contact", "filter_contacts", "filter_pairs"):
            for replacement in ("none", "another"):
                with self.subTest(callback=setter, replaced_by=replacement), World() as world:
                    floor(world)
                    world.add_body(Box((1.0, 1.0, 1.0)), position=(0.0, 0.49, 0.0))
                    calls = {"first": 0, "second": 0}

                    def second(*arguments):
                        calls["second"] += 1
                        return True

                    def first(*arguments):
                        calls["first"] += 1
                        getattr(world, setter)(second if replacement == "another" else None)
                        gc.collect()
                        garbage = [bytearray(64) for _ in range(10000)]  # reuses freed memory
                        return bool(garbage)
                    getattr(world, setter)(first)
                    for _ in range(10):
                        world.step(DT)
                    self.assertEqual(calls["first"], 1)
                    self.assertEqual(calls["second"] > 0, replacement == "another")

    def test_a_callback_cannot_step_or_close_the_world_it_runs_in(self):
        # the engine ignores both from inside its callbacks: the layer must not count a step that
        # was not taken, nor let go of a world that goes on
        for setter in ("on_contact", "filter_contacts"):
            for what in ("step", "close"):
                with self.subTest(callback=setter, call=what), World() as world:
                    floor(world)
                    box = world.add_body(Box((1.0, 1.0, 1.0)), position=(0.0, 0.49, 0.0))
                    getattr(world, setter)(lambda contact: getattr(world, what)(*((DT,) if what == "step" else ())))
                    with self.assertRaisesRegex(RuntimeError, "inside one of the world's callbacks"):
                        world.step(DT)
                    getattr(world, setter)(None)
                    self.assertEqual(world.time, DT)
                    world.step(DT)
                    self.assertLess(abs(box.position[1] - 0.5), 0.1)
                with World():  # the world was closed on leaving the block, and only then
                    pass

    def test_a_body_removed_from_its_contact_report_leaves_the_world(self):
        with World() as world:
            floor(world)
            box = world.add_body(Box((1.0, 1.0, 1.0)), position=(0.0, 0.49, 0.0))
            world.on_contact(lambda contact: box in world.bodies and world.remove(box))
            world.step(DT)
            self.assertEqual(world.bodies, [])
            with self.assertRaisesRegex(RuntimeError, "removed"):
                box.position
            world.step(DT)

    def test_a_landed_bodys_contacts_point_from_the_floor_towards_it(self):
        with World() as world:
            ground = floor(world)
            box = world.add_body(Box((1.0, 1.0, 1.0)), position=(0.0, 0.49, 0.0))
            for _ in range(10):
                world.step(DT)
            contacts = box.contacts()
            self.assertTrue(contacts)
            for contact in contacts:
                self.assertEqual({contact.body_a, contact.body_b}, {box, ground})
                upwards = 1.0 if contact.body_a is box else -1.0  # the normal points from B towards A
                self.assertAlmostEqual(contact.normal[1], upwards, places=4)
            world.step(DT)
            with self.assertRaisesRegex(RuntimeError, "until the next step"):
                contacts[0].normal


class WorldLifetimeTest(unittest.TestCase):
    def test_there_is_one_world_at_a_time_and_closing_ends_its_objects(self):
        world = World()
        body = world.add_body(Sphere(0.5))
        with self.assertRaisesRegex(RuntimeError, "exists already"):
            World()
        world.close()
        world.close()  # twice is harmless
        for use in (lambda: world.step(DT), lambda: body.position):
            with self.assertRaisesRegex(RuntimeError, "closed"):
                use()
        with World():  # a new one can be made
            pass

    def test_a_mesh_cannot_move(self):
        with World() as world:
            with self.assertRaisesRegex(TypeError, "static"):
                world.add_body(Mesh([(0, 0, 0), (1, 0, 0), (0, 0, 1)], [[0, 1, 2]]))


if __name__ == "__main__":
    unittest.main()
