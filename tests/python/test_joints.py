"""Joints through the Pythonic layer: pendulums swing with the period of a physical pendulum, a
hinge keeps its axis, a breakable joint breaks when it must bear more than its break force, each
maker sets up the joint it names, and a joint that has ended raises instead of reaching freed
memory."""
import gc
import math
import unittest

from zophysics import Box, Joint, Sphere, World, rotation

G = 9.81
DT = 1.0 / 60.0
S2 = 1.0 / math.sqrt(2.0)


def length(v):
    return math.sqrt(sum(c * c for c in v))


def turned(point, rows):
    """point * rows: a body-space offset in world space."""
    return tuple(sum(point[k] * rows[k][i] for k in range(3)) for i in range(3))


class PendulumTest(unittest.TestCase):
    def test_a_pendulum_swings_with_the_period_of_a_physical_pendulum(self):
        swing = 0.2  # radians from straight down
        # (joint, shape, its moment of inertia about the swing axis through its centre per unit
        # mass, distance from the pivot to the centre of mass, swing axis)
        cases = (
            ("hinge", Sphere(0.1), 0.4 * 0.1 ** 2, 1.0, (0.0, 0.0, 1.0)),
            ("hinge", Box((0.1, 1.0, 0.1)), (0.1 ** 2 + 1.0 ** 2) / 12.0, 0.5, (1.0, 0.0, 0.0)),  # a rod by its end
            ("ball_and_socket", Box((0.6, 0.4, 0.6)), (0.6 ** 2 + 0.4 ** 2) / 12.0, 0.6, (0.0, 0.0, 1.0)),
        )
        for joint_kind, shape, inertia_per_mass, arm, axis in cases:
            with self.subTest(joint=joint_kind, shape=type(shape).__name__, arm=arm), World() as world:
                turn = rotation(axis, swing)
                body = world.add_body(shape, position=turned((0.0, -arm, 0.0), turn), rotation=turn)
                if joint_kind == "hinge":
                    world.add_hinge(body, None, (0.0, 0.0, 0.0), axis)
                else:
                    world.add_ball_and_socket(body, None, (0.0, 0.0, 0.0))
                # I about the pivot = I about the centre + m d^2; the period grows with the swing
                # by 1 + swing^2 / 16
                inertia = inertia_per_mass + arm * arm
                expected = 2.0 * math.pi * math.sqrt(inertia / (G * arm)) * (1.0 + swing * swing / 16.0)
                # the times the centre passes straight down, swinging back from where it started
                start = body.position
                across = [start[0] / math.hypot(start[0], start[2]), 0.0, start[2] / math.hypot(start[0], start[2])]
                crossings, before, stretch = [], sum(a * c for a, c in zip(start, across)), 0.0
                for step in range(1, 601):  # 10 s: five or six periods
                    world.step(DT)
                    at = body.position
                    stretch = max(stretch, abs(length(at) - arm))
                    now = sum(a * c for a, c in zip(at, across))
                    if before > 0.0 >= now:
                        crossings.append(DT * (step - now / (now - before)))
                    before = now
                self.assertLess(stretch, 0.01 * arm)  # the joint holds the arm to 1 %
                period = (crossings[-1] - crossings[0]) / (len(crossings) - 1)
                # 0.5 %: the step's integration at omega dt of about 0.06 and the crossing times
                # interpolated within a step err by well under 0.1 %, the 1 % stretch at most 0.5 %
                self.assertAlmostEqual(period, expected, delta=0.005 * expected)

    def test_a_hinge_keeps_its_axis_where_a_ball_and_socket_lets_it_go(self):
        axis = (S2, 0.0, S2)  # not along a coordinate axis
        for joint_kind, axis_kept in (("hinge", True), ("ball_and_socket", False)):
            with self.subTest(joint_kind), World() as world:
                # a rod hung by its top end at the origin, turned 0.3 rad about the axis, and
                # kicked about the two directions square to it
                turn = rotation(axis, 0.3)
                rod = world.add_body(Box((0.1, 1.0, 0.1)), position=turned((0.0, -0.5, 0.0), turn), rotation=turn)
                if joint_kind == "hinge":
                    joint = world.add_hinge(rod, None, (0.0, 0.0, 0.0), axis)
                else:
                    joint = world.add_ball_and_socket(rod, None, (0.0, 0.0, 0.0))
                rod.angular_velocity = (2.0 * S2, 2.0, -2.0 * S2)
                worst_axis, worst_anchor, widest = 0.0, 0.0, 0.0
                for _ in range(240):
                    world.step(DT)
                    # the rod's own copy of the axis, in world space
                    carried = turned(axis, rod.rotation)
                    worst_axis = max(worst_axis, math.acos(min(1.0, sum(c * a for c, a in zip(carried, axis)))))
                    worst_anchor = max(worst_anchor, length(joint.anchor_a))
                    widest = max(widest, math.acos(min(1.0, rod.rotation[1][1])))
                self.assertLess(worst_anchor, 0.01 * 0.5)  # both hold the pivot
                self.assertAlmostEqual(widest, 0.3, delta=0.02)  # it swings as far as it started
                if axis_kept:
                    # 1 degree: the kick turns the rod off the axis within its first step, before
                    # the rows have fully answered it
                    self.assertLess(math.degrees(worst_axis), 1.0)
                else:
                    self.assertGreater(math.degrees(worst_axis), 30.0)


class BreakingTest(unittest.TestCase):
    def test_a_breakable_joint_breaks_once_it_must_bear_more_than_its_break_force(self):
        # A ball hangs still from the world; holding it takes an impulse of m g dt a step, and a
        # downward kick J adds J to that step's. (break force, kick), both in units of m g dt.
        for force, kick, breaks in ((2.0, 0.0, False), (0.5, 0.0, True), (3.0, 1.5, False), (3.0, 6.0, True)):
            with self.subTest(break_force=force, kick=kick), World() as world:
                ball = world.add_body(Sphere(0.1), position=(0.0, -0.5, 0.0))
                weight = ball.mass * G * DT
                joint = world.add_ball_and_socket(ball, None, (0.0, 0.0, 0.0), break_force=force * weight)
                self.assertTrue(joint.breakable)
                for step in range(30):
                    if step == 10:
                        ball.apply_impulse((0.0, -kick * weight, 0.0))
                    world.step(DT)
                self.assertEqual(joint.broken, breaks)
                held_at = ball.position[1]
                for _ in range(30):
                    world.step(DT)
                if breaks:  # it falls freely: at least g t^2 / 2 in the half second
                    self.assertLess(ball.position[1], held_at - 0.5 * G * 0.5 ** 2 + 0.01)
                else:
                    self.assertAlmostEqual(ball.position[1], -0.5, delta=0.01)

    def test_a_mended_joint_holds_again(self):
        with World() as world:
            ball = world.add_body(Sphere(0.1), position=(0.0, -0.5, 0.0))
            joint = world.add_ball_and_socket(ball, None, (0.0, 0.0, 0.0))
            joint.broken = True
            for _ in range(10):
                world.step(DT)
            self.assertLess(ball.position[1], -0.5 - 0.5 * G * (10 * DT) ** 2 + 0.02)
            ball.position, ball.velocity = (0.0, -0.5, 0.0), (0.0, 0.0, 0.0)
            joint.broken = False
            for _ in range(30):
                world.step(DT)
            self.assertAlmostEqual(ball.position[1], -0.5, delta=0.01)


class MakersTest(unittest.TestCase):
    def test_each_maker_sets_up_its_kind_at_the_place_given(self):
        inf = math.inf
        point = (0.5, 1.0, -0.25)
        frame = rotation((0.0, 1.0, 0.0), 0.4)
        # (maker, arguments after the two bodies, kind, what the joint reads back)
        cases = (
            ("add_ball_and_socket", dict(point=point, direction=(0, 2, 0), max_angle=0.5), "ball_and_socket",
             dict(max_angle=0.5)),
            ("add_ball_and_socket", dict(point=point), "ball_and_socket", dict(max_angle=inf)),
            ("add_hinge", dict(point=point, axis=(0, 0, 2), min_angle=-0.3, max_angle=0.7), "euler_constraint",
             dict(min_angles=(0.0, -0.3, 0.0), max_angles=(0.0, 0.7, 0.0))),
            ("add_hinge", dict(point=point, axis=(1, 0, 0)), "euler_constraint", dict(max_angles=(0.0, inf, 0.0))),
            ("add_limited_socket", dict(point=point, orientation=frame, twist=0.4, tilt=0.6), "limited_socket",
             dict(min_angles=(-0.6, 0.4, 0.0), max_angles=(0.6, 0.0, 0.0))),
            ("add_square_socket", dict(point=point, limits=((-0.2, 0.3), (-0.4, 0.5), (-0.6, 0.7))), "square_socket",
             dict(min_angles=(-0.2, -0.4, -0.6), max_angles=(0.3, 0.5, 0.7))),
            ("add_slider", dict(point=point, end0=(0, 1, -1), end1=(0, 1, 1)), "slider", {}),
            ("add_rotation_constraint", dict(orientation=frame, limits=(None, (-0.1, 0.2), (0.0, 0.0))),
             "rotation_constraint", dict(min_angles=(0.0, -0.1, 0.0), max_angles=(inf, 0.2, 0.0))),
            ("add_vector_constraint", dict(direction=(0, 0, 3), max_angle=0.25), "vector_constraint",
             dict(max_angle=0.25)),
            ("add_euler_constraint", dict(point=point, orientation=frame, limits=((-0.1, 0.1), None, (-0.2, 0.3))),
             "euler_constraint", dict(min_angles=(-0.1, 0.0, -0.2), max_angles=(0.1, inf, 0.3))),
        )
        for maker, arguments, kind, reads in cases:
            for to_world in (True, False):
                with self.subTest(maker=maker, arguments=arguments, to_world=to_world), World() as world:
                    # both bodies turned and away from the point, so that the world-space place
                    # must be carried into each body's own space to come back here
                    a = world.add_body(Box((0.4, 0.4, 0.4)), position=(1.0, 2.0, 0.0),
                                       rotation=rotation((1.0, 1.0, 0.0), 0.7))
                    b = None if to_world else world.add_body(Sphere(0.2), position=(-1.0, 0.5, 0.5),
                                                             rotation=rotation((0.0, 0.0, 1.0), -1.1))
                    joint = getattr(world, maker)(a, b, **arguments)
                    self.assertEqual(joint.kind, kind)
                    self.assertIs(joint.body_a, a)
                    self.assertIs(joint.body_b, b)
                    self.assertFalse(joint.broken)
                    self.assertEqual((joint.breakable, joint.bodies_collide), (False, True))
                    if "point" in arguments:
                        expected_b = arguments.get("end0", point)  # a slider's b side: its track
                        for got, expected in ((joint.anchor_a, point), (joint.anchor_b, expected_b)):
                            for g, e in zip(got, expected):
                                self.assertAlmostEqual(g, e, delta=1e-5)
                    for name, value in reads.items():
                        got = getattr(joint, name)
                        if isinstance(value, tuple):
                            for g, e in zip(got, value):
                                self.assertAlmostEqual(g, e, places=6, msg=name)
                        else:
                            self.assertAlmostEqual(got, value, places=6, msg=name)
                    self.assertEqual(world.joints, [joint])
                    self.assertEqual(a.joints, [joint])

    def test_a_hinge_turns_about_the_axis_it_was_given(self):
        with World() as world:
            a = world.add_body(Box((0.4, 0.4, 0.4)), position=(0.0, 0.0, 0.0), rotation=rotation((1.0, 1.0, 0.0), 0.7))
            joint = world.add_hinge(a, None, (0.0, 0.0, 0.0), (0.0, 0.0, 5.0))
            # the joint frame's axis 1 is the hinge axis, kept in a's space
            for got, expected in zip(turned(joint.orientation_a[1], a.rotation), (0.0, 0.0, 1.0)):
                self.assertAlmostEqual(got, expected, places=5)

    def test_the_joint_options_set_breaking_and_collision(self):
        with World() as world:
            a = world.add_body(Sphere(0.2), position=(0.0, 0.0, 0.0))
            b = world.add_body(Sphere(0.2), position=(0.3, 0.0, 0.0))
            joint = world.add_ball_and_socket(a, b, (0.15, 0.0, 0.0), break_force=2.5, collide=False)
            self.assertEqual((joint.breakable, joint.break_force, joint.bodies_collide), (True, 2.5, False))

    def test_a_joint_between_the_wrong_things_is_refused(self):
        with World() as world:
            a = world.add_body(Sphere(0.2))
            floor = world.add_static(Box((4.0, 1.0, 4.0)), position=(0.0, -2.0, 0.0))
            gone = world.add_body(Sphere(0.2))
            world.remove(gone)
            cases = (
                ("the same body twice", lambda: world.add_ball_and_socket(a, a, (0, 0, 0))),
                ("no first body", lambda: world.add_ball_and_socket(None, a, (0, 0, 0))),
                ("a static body", lambda: world.add_ball_and_socket(a, floor, (0, 0, 0))),
                ("a removed body", lambda: world.add_ball_and_socket(a, gone, (0, 0, 0))),
                ("a hinge without an axis", lambda: world.add_hinge(a, None, (0, 0, 0), (0, 0, 0))),
                ("a hinge with one limit", lambda: world.add_hinge(a, None, (0, 0, 0), (0, 0, 1), min_angle=-1)),
                ("a cone without a direction", lambda: world.add_ball_and_socket(a, None, (0, 0, 0), max_angle=1)),
                ("two angle ranges", lambda: world.add_euler_constraint(a, None, (0, 0, 0), limits=(None, None))),
                ("a range without a minimum",
                 lambda: world.add_rotation_constraint(a, None, limits=((None, 0.5), None, None))),
            )
            for what, make in cases:
                with self.subTest(what), self.assertRaises(ValueError):
                    make()
            self.assertEqual(world.joints, [])
            self.assertEqual(a.joints, [])


class JointLifetimeTest(unittest.TestCase):
    def test_a_joint_that_has_ended_raises_instead_of_reaching_the_engine(self):
        ends = (
            ("removed by the world", lambda world, a, b, joint: world.remove(joint)),
            ("removed by itself", lambda world, a, b, joint: joint.remove()),
            ("its owner removed", lambda world, a, b, joint: world.remove(a)),
            ("its second body removed", lambda world, a, b, joint: world.remove(b)),
            ("its world closed", lambda world, a, b, joint: world.close()),
        )
        for what, end in ends:
            with self.subTest(what), World() as world:
                a = world.add_body(Sphere(0.2), position=(0.0, 0.0, 0.0))
                b = world.add_body(Sphere(0.2), position=(0.0, -0.5, 0.0))
                joint = world.add_ball_and_socket(a, b, (0.0, -0.25, 0.0))
                keep = world.add_hinge(a, None, (0.0, 0.0, 0.0), (0, 0, 1)) if "second" in what else None
                end(world, a, b, joint)
                for use in (lambda: joint.broken, lambda: joint.anchor_a, lambda: setattr(joint, "break_force", 1.0),
                            lambda: world.remove(joint)):
                    # RuntimeError from the layer, not the checked library's report of a freed joint
                    with self.assertRaisesRegex(RuntimeError, "removed|closed"):
                        use()
                if what == "its world closed":
                    continue
                for body in (a, b):
                    if body in world.bodies:
                        self.assertNotIn(joint, body.joints)
                self.assertEqual(world.joints, [keep] if keep is not None else [])
                for _ in range(3):
                    world.step(DT)
                if keep is not None:
                    self.assertFalse(keep.broken)  # the owner's other joint is untouched

    def test_a_body_removed_during_the_step_takes_its_joints_at_once(self):
        with World() as world:
            floor = world.add_static(Box((4.0, 1.0, 4.0)), position=(0.0, -0.5, 0.0))
            ball = world.add_body(Sphere(0.2), position=(0.0, 0.19, 0.0))
            joint = world.add_ball_and_socket(ball, None, (0.0, 1.0, 0.0))
            world.on_contact(lambda contact: ball in world.bodies and contact.joint is None and world.remove(ball))
            world.step(DT)
            self.assertEqual(world.bodies, [])
            with self.assertRaisesRegex(RuntimeError, "removed"):
                joint.broken
            world.on_contact(None)
            world.step(DT)
            self.assertIsNotNone(floor.position)

    def test_joints_are_removed_from_a_contact_report_but_not_made_while_contacts_are_gathered(self):
        with World() as world:
            world.add_static(Box((4.0, 1.0, 4.0)), position=(0.0, -0.5, 0.0))
            box = world.add_body(Box((1.0, 1.0, 1.0)), position=(0.0, 0.49, 0.0))
            ball = world.add_body(Sphere(0.1), position=(2.0, 1.0, 0.0))
            joint = world.add_ball_and_socket(ball, None, (2.0, 1.5, 0.0))
            world.on_contact(lambda contact: joint in world.joints and joint.remove())
            world.step(DT)
            self.assertEqual(world.joints, [])
            world.on_contact(None)
            world.filter_contacts(lambda contact: world.add_hinge(box, None, (0, 0, 0), (0, 0, 1)))
            with self.assertRaisesRegex(RuntimeError, "cannot be joined while the step gathers"):
                world.step(DT)
            self.assertEqual(world.joints, [])

    def test_the_world_keeps_a_joint_the_host_let_go_of_and_names_it_in_its_rows(self):
        with World() as world:
            ball = world.add_body(Sphere(0.1), position=(0.3, -0.4, 0.0))
            world.add_ball_and_socket(ball, None, (0.0, 0.0, 0.0)).data = "the rope"
            gc.collect()  # only the world refers to the Joint now
            named = []
            world.on_contact(lambda contact: named.append((contact.joint, contact.body_a)))
            for _ in range(60):
                world.step(DT)
            self.assertAlmostEqual(length(ball.position), 0.5, delta=0.005)  # still on its rope
            joints = set(joint for joint, body in named)
            self.assertEqual(len(joints), 1)
            joint = joints.pop()
            self.assertIsInstance(joint, Joint)
            self.assertEqual(joint.data, "the rope")
            self.assertEqual(set(body for _, body in named), {ball})


if __name__ == "__main__":
    unittest.main()
