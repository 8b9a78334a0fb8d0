#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// A set of the 32 physics layers, one bit per layer (bit n = layer n). Layer names are one
// table for the whole program ("Default" is layer 0); content sets the others at start-up.
// Data files store a mask as an integer or as a list of layer names: a type with a
// LayerMask field includes engine/physics/LayerMaskCodec.h in the file of its Reflect.
class LayerMask {
 public:
  static constexpr int LayerCount = 32;

  constexpr LayerMask() = default;
  constexpr explicit LayerMask(std::uint32_t bits) : m_bits(bits) {}

  static constexpr LayerMask All() { return LayerMask(0xFFFFFFFFu); }
  static constexpr LayerMask None() { return LayerMask(0u); }
  // The mask of one layer; empty for a number outside 0..31.
  static constexpr LayerMask FromLayer(int layer) {
    return IsValidLayer(layer) ? LayerMask(1u << layer) : LayerMask();
  }
  static constexpr bool IsValidLayer(int layer) { return layer >= 0 && layer < LayerCount; }

  constexpr std::uint32_t Value() const { return m_bits; }
  constexpr bool Contains(int layer) const {
    return IsValidLayer(layer) && (m_bits & (1u << layer)) != 0;
  }
  constexpr bool IsEmpty() const { return m_bits == 0; }

  constexpr LayerMask operator|(LayerMask other) const { return LayerMask(m_bits | other.m_bits); }
  constexpr LayerMask operator&(LayerMask other) const { return LayerMask(m_bits & other.m_bits); }
  constexpr LayerMask operator~() const { return LayerMask(~m_bits); }
  constexpr LayerMask& operator|=(LayerMask other) { return *this = *this | other; }
  friend constexpr bool operator==(LayerMask a, LayerMask b) { return a.m_bits == b.m_bits; }

  // Layer names. NameToLayer gives -1 for a name no layer carries; LayerToName gives an
  // empty text for an unnamed or invalid layer.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  // Returns false (and changes nothing) for a layer outside 0..31.
  static bool SetLayerName(int layer, std::string name);
  // Back to the start-up table: only "Default" named.
  static void ResetLayerNames();
  // The mask of the named layers; unknown names add nothing.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);

 private:
  std::uint32_t m_bits = 0;
};

}  // namespace engine
