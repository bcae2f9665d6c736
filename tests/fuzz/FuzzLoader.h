// What every loader fuzz target does with one input: hand it to the loader as a file (the
// same path a host's file takes), and when it loads, use the object the ways the engine will
// (bounds, mass, line tests, box queries, the polygon cache, the convex tables) and save and
// load it again, which must work. Memory errors and undefined behaviour are the sanitizers'
// findings; a loaded object that cannot be saved and read back, or whose mass properties are not
// numbers, is the harness's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZO::Fuzz {

enum class Loader { Combo, Mesh };

// Loads `bytes` as a file into a combo or a mesh (one that already holds content, so that a
// refused file must leave it as it was) and exercises what was loaded.
void LoadAndUse(Loader loader, const uint8_t* bytes, size_t size);

// A combo file holding one child of the given type whose payload is `bytes`: how the simple
// classes reach their readers.
std::vector<uint8_t> ComboFileWithChild(int32_t type, const uint8_t* bytes, size_t size);

}  // namespace ZO::Fuzz
