// SurfaceAttributeTable: the world's materials. Contacts and mesh polygons carry 32-bit
// attribute numbers; an index inside the table names that entry and every other index
// (negative or too large) names the default attribute, so a contact always has a material.
//
// The entries live in one block that doubles when it is full, so a pointer to an entry is
// good only until an append that grows the table or a removal (which moves the later entries
// down). Indices survive growth, and the default attribute never moves. The table always
// holds copies: a host's own records are never stored.
#pragma once

#include "foundation/Array.h"
#include "world/SurfaceAttribute.h"

#include <cstdint>

namespace ZO {

class SurfaceAttributeTable {
 public:
  static constexpr int32_t kInitialCapacity = 8;
  // What Add and AddDefault return when the table cannot grow: an index outside the table,
  // so that it names the default attribute rather than some other entry.
  static constexpr int32_t kNoIndex = -1;

  // An empty table with room for kInitialCapacity entries, the default attribute at its
  // defaults; false when the storage cannot be had.
  bool Initialise();
  // Frees the entries and resets the default attribute.
  void Finalise();

  // Appends a copy of source (which may be one of the table's own entries) and returns its
  // index, or kNoIndex when memory ran out.
  int32_t Add(const SurfaceAttribute& source);
  // Appends an entry in the default state.
  int32_t AddDefault() { return Add(SurfaceAttribute()); }
  // Removes the entry; the later ones move down one index. Other indices change nothing.
  void Remove(int32_t index);
  // The entry the index names, by index resolution.
  SurfaceAttribute* Get(int32_t index) { return Contains(index) ? &entries.data[index] : &defaultAttribute; }
  const SurfaceAttribute* Get(int32_t index) const {
    return Contains(index) ? &entries.data[index] : &defaultAttribute;
  }
  int32_t GetCount() const { return entries.GetCount(); }
  int32_t GetCapacity() const { return entries.capacity; }
  // Copies source into the default attribute; null resets it to the defaults.
  void SetDefault(const SurfaceAttribute* source);
  SurfaceAttribute* GetDefault() { return &defaultAttribute; }

 private:
  bool Contains(int32_t index) const { return index >= 0 && index < entries.GetCount(); }

  SurfaceAttribute defaultAttribute;
  Array<SurfaceAttribute> entries;
};

}  // namespace ZO
