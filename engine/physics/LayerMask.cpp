/*
 * Holds one table of layer names shared by the whole program and answers name, number and mask
 * lookups by scanning it.
 */
#include "engine/physics/LayerMask.h"

#include <array>

namespace engine {

namespace {

std::array<std::string, LayerMask::LayerCount>& Names() {
  static std::array<std::string, LayerMask::LayerCount> names = {"Default"};
  return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold an empty text, so without this test an empty name would match the first of
  // them.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int layer = 0; layer < LayerCount; ++layer)
    if (names[layer] == name) return layer;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  return IsValidLayer(layer) ? Names()[layer] : std::string();
}

bool LayerMask::SetLayerName(int layer, std::string name) {
  if (!IsValidLayer(layer)) return false;
  Names()[layer] = std::move(name);
  return true;
}

void LayerMask::ResetLayerNames() {
  auto& names = Names();
  for (auto& name : names) name.clear();
  names[0] = "Default";
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask mask;
  // An unknown name gives -1, which FromLayer turns into an empty mask.
  for (std::string_view name : names) mask |= FromLayer(NameToLayer(name));
  return mask;
}

}  // namespace engine
