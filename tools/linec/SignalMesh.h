#pragma once

#include "tools/common/MeshBuilder.h"

namespace linec {

// The four-lens trackside signal as the driver sees it: a dark head on a mast, a hood over
// each lens, the lenses (red, yellow, blue, green from the top) and the glow round the lit
// one. Signals show their blue lens, so that lens is lit and glows. Metres, in the signal's
// frame: the head centred on the origin, the lenses on its -Z face toward the oncoming train,
// the mast down to the rail top `headHeight` below.
class SignalMesh {
 public:
  // Sub-meshes, in the order of the signal renderer's materials. The dark lenses are black
  // glass in the head's own dark material, which spares a draw per signal.
  enum Slot { kBody, kLitLensSlot, kGlow, kSlotCount };
  // Lens centres over the head's centre, top to bottom (red, yellow, blue, green).
  static constexpr double kLensHeights[4] = {0.45, 0.15, -0.15, -0.45};
  static constexpr int kLitLens = 2;

  static tools::MeshBuilder<double> Build(const char* name, double headHeight);
};

}  // namespace linec
