#include "tools/meshgen/CabFittingMeshes.h"

#include <cmath>

#include "tools/common/MeshBuilder.h"
#include "tools/meshgen/CarTrim.h"

namespace meshgen {

namespace {

using MeshBuilder = tools::MeshBuilder<float>;
using glm::vec3;

// Where the mirror surface is, and how it is turned.
const vec3 kMirror(-1.5f, 2.5f, 9.45f);
constexpr float kTurnDegrees = 150.0f;
constexpr float kHalfFace = 0.11f, kHalfHeight = 0.15f;
constexpr float kSkin = -1.35f;  // the cab's side wall

// A point given in the mirror surface's own frame (face toward +z), in the body's frame.
vec3 OnMirror(float x, float y, float z) {
  const float t = kTurnDegrees * 3.14159265f / 180.0f;
  return kMirror + vec3(x * std::cos(t) + z * std::sin(t), y, -x * std::sin(t) + z * std::cos(t));
}

void Quad(MeshBuilder& m, std::size_t sub, const vec3& a, const vec3& b, const vec3& c,
          const vec3& d) {
  m.Quad(sub, a, b, c, d, {0, 0}, {0, 1}, {1, 1}, {1, 0});
}

MeshBuilder CabMirror() {
  MeshBuilder m("CabMirror", 2);
  // The housing: a shallow tray behind the face, its rim 2 cm proud of it.
  const float w = kHalfFace + 0.025f, h = kHalfHeight + 0.025f, back = -0.07f, rim = 0.012f;
  const auto p = [&](int i, int j, float z) { return OnMirror(i ? w : -w, j ? h : -h, z); };
  Quad(m, 0, p(1, 0, back), p(1, 1, back), p(0, 1, back), p(0, 0, back));  // back, outward
  Quad(m, 0, p(0, 0, back), p(0, 0, rim), p(1, 0, rim), p(1, 0, back));    // bottom
  Quad(m, 0, p(0, 1, rim), p(0, 1, back), p(1, 1, back), p(1, 1, rim));    // top
  Quad(m, 0, p(0, 0, rim), p(0, 0, back), p(0, 1, back), p(0, 1, rim));    // one side
  Quad(m, 0, p(1, 0, back), p(1, 0, rim), p(1, 1, rim), p(1, 1, back));    // the other
  // The rim around the face.
  const auto q = [&](float x, float y) { return OnMirror(x, y, rim); };
  const float fw = kHalfFace, fh = kHalfHeight;
  Quad(m, 0, q(-w, -h), q(-w, h), q(-fw, fh), q(-fw, -fh));
  Quad(m, 0, q(fw, -fh), q(fw, fh), q(w, h), q(w, -h));
  Quad(m, 0, q(-w, h), q(w, h), q(fw, fh), q(-fw, fh));
  Quad(m, 0, q(-fw, -fh), q(fw, -fh), q(w, -h), q(-w, -h));
  // Dark glass just behind the face the cab draws its mirror view on.
  const auto g = [&](float x, float y) { return OnMirror(x, y, -0.006f); };
  Quad(m, 1, g(-fw, -fh), g(-fw, fh), g(fw, fh), g(fw, -fh));
  // Two arms from a plate on the cab side to the back of the housing, and the plate.
  const vec3 housingBack = OnMirror(0, 0, back);
  for (float dy : {-0.1f, 0.1f}) {
    const vec3 onSkin(kSkin - 0.01f, kMirror.y + dy, housingBack.z - 0.12f);
    Bar(m, 0, onSkin, OnMirror(0, dy * 0.8f, back - 0.01f), 0.03f);
  }
  m.Box(0, {kSkin - 0.02f, kMirror.y - 0.16f, housingBack.z - 0.2f},
        {kSkin + 0.005f, kMirror.y + 0.16f, housingBack.z - 0.04f});
  return m;
}

MeshBuilder Lamp() {
  MeshBuilder m("Lamp", 2);
  Rod(m, 0, {0, 0, -0.02f}, {0, 0, 0.012f}, 0.08f, 20);
  Rod(m, 1, {0, 0, -0.03f}, {0, 0, 0.0f}, 0.095f, 20);
  return m;
}

}  // namespace

std::vector<MeshFile> CabFittingMeshes() {
  return {{"trains/CabMirror.json", CabMirror().ToText()}, {"trains/Lamp.json", Lamp().ToText()}};
}

}  // namespace meshgen
