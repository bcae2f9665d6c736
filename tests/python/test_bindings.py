"""The generated bindings bind every function and callback type of both headers with the types
the headers give them, and their structs have the C compiler's layout."""
import ctypes
import unittest

import zophysics
from zophysics import audioshim, capi

from binding_checks import HEADERS, Header, compiler_layout, ctypes_kind, python_layout

MODULES = {"capi": capi, "audioshim": audioshim}


class BindingsMatchTheHeadersTest(unittest.TestCase):
    def test_every_function_is_bound_with_its_argument_and_result_types(self):
        for module_name, module in MODULES.items():
            header = Header(HEADERS[module_name])
            bound = dict((entry[0], entry) for entry in module.FUNCTIONS)
            self.assertEqual(sorted(header.functions), sorted(bound), module_name)
            for name, (result, parameters) in header.functions.items():
                function = getattr(module, name)
                with self.subTest(function=name):
                    # a pointer result bound as the default int is cut to 32 bits
                    self.assertEqual(ctypes_kind(function.restype), header.kind(result))
                    self.assertEqual(len(function.argtypes), len(parameters))
                    self.assertEqual([ctypes_kind(t) for t in function.argtypes],
                                     [header.kind(parameter) for parameter in parameters])

    def test_every_callback_type_has_its_argument_and_result_types(self):
        header = Header(HEADERS["capi"])
        self.assertTrue(header.callbacks)
        for name, (result, parameters) in header.callbacks.items():
            function_type = getattr(capi, name)
            with self.subTest(callback=name):
                self.assertEqual(ctypes_kind(function_type._restype_), header.kind(result))
                self.assertEqual([ctypes_kind(t) for t in function_type._argtypes_],
                                 [header.kind(parameter) for parameter in parameters])

    def test_handles_keep_all_64_bits(self):
        capi.ZoPhysics_CreateInstance()
        try:
            world = capi.ZoPhysics_GetInstance()
            body = capi.ZoDynamicObject_CreateNew()
            capi.ZoDynamicObject_InitialiseAsASphere(body, capi.ZoVec3(0, 0, 0, 0), 0.5)
            capi.ZoPhysics_AddDynamicObject(world, body, 1)
            # the same world pointer comes back from a second function, and a shape from a third
            self.assertEqual(ctypes.addressof(capi.ZoDynamicObject_GetPhysics(body).contents),
                             ctypes.addressof(world.contents))
            combo = capi.ZoDynamicObject_GetCollisionObjectCombo(body)
            child = capi.ZoCollisionObjectCombo_GetCollisionObject(combo, 0)
            self.assertEqual(ctypes.addressof(capi.ZoCollisionObjectSimple_GetZoCollisionObject(child).contents),
                             ctypes.addressof(child.contents))
        finally:
            capi.ZoPhysics_DestroyInstance()
        capi.ZoDynamicObject_Release(body)

    def test_float_and_struct_results_come_back_whole(self):
        combo = capi.ZoCollisionObjectCombo_CreateNew()
        capi.ZoCollisionObjectCombo_InitialiseAsABox(combo, 2.0, 4.0, 6.0)
        child = capi.ZoCollisionObjectCombo_GetCollisionObject(combo, 0)
        bounds = capi.ZoCollisionObjectSimple_CalculateBoundingBox(child)  # a 32-byte struct by value
        self.assertEqual((bounds.halfExtent.x, bounds.halfExtent.y, bounds.halfExtent.z), (1.0, 2.0, 3.0))
        mass = ctypes.c_float()
        centre, inertia = capi.ZoVec3(), capi.ZoMat33()
        capi.ZoCollisionObjectSimple_CalculateMass(child, 10.0, ctypes.byref(mass), centre, inertia)
        self.assertAlmostEqual(mass.value, 10.0 * 2 * 4 * 6, places=3)  # density x volume
        # a solid box's inertia about x: m (h^2 + d^2) / 12
        self.assertAlmostEqual(inertia.row[0].x, mass.value * (4.0 ** 2 + 6.0 ** 2) / 12.0, delta=0.01)
        capi.ZoCollisionObjectCombo_Release(combo)

    def test_audioshim_floats_cross_both_ways(self):
        audioshim.KlangStart(audioshim.AUDIOSHIM_DRIVER_NULL, audioshim.AUDIOSHIM_OPTION_DEFAULT)
        try:
            self.assertEqual(audioshim.GetMasterSoundVolume(), 1.0)
            audioshim.SetMasterSoundVolume(0.25)
            self.assertEqual(audioshim.GetMasterSoundVolume(), 0.25)
        finally:
            audioshim.KlangStop()
        self.assertEqual(audioshim.GetMasterSoundVolume(), 0.0)  # no engine: 0

    def test_a_record_made_by_aligned_meets_the_c_alignment(self):
        for _ in range(8):
            record = zophysics.aligned(capi.ZoCollision)
            self.assertEqual(ctypes.addressof(record) % 16, 0)
            self.assertEqual(bytes(record), bytes(160))


class StructLayoutTest(unittest.TestCase):
    def test_structs_have_the_compilers_size_alignment_and_offsets(self):
        for module_name, module in MODULES.items():
            # both spellings of the header's alignment: the attribute (C99) and _Alignas (C11)
            for standard in ("c99", "c11"):
                with self.subTest(module=module_name, standard=standard):
                    self.assertEqual(python_layout(module), compiler_layout(module, HEADERS[module_name], standard))

    def test_the_value_types_are_as_the_header_promises(self):
        # what hosts rely on: 16-byte vectors, 64-byte frames, a 160-byte record aligned to 16
        for structure, size in ((capi.ZoVec3, 16), (capi.ZoMat33, 48), (capi.ZoFrame, 64), (capi.ZoAABB, 32),
                                (capi.ZoCollision, 160)):
            self.assertEqual(ctypes.sizeof(structure), size, structure.__name__)
        self.assertEqual(capi.ZoCollision._align_, 16)


if __name__ == "__main__":
    unittest.main()
