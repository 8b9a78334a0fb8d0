#include "tools/meshgen/PeopleMeshes.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "tools/common/MeshBuilder.h"

namespace meshgen {

namespace {

using MeshBuilder = tools::MeshBuilder<float>;
using glm::vec2;
using glm::vec3;

constexpr float kPi = 3.14159265f;

enum Limb : int {
  Trunk = 0,
  Head = 1,
  LeftUpperArm = 2,
  LeftForearm = 3,
  RightUpperArm = 4,
  RightForearm = 5,
  LeftThigh = 6,
  LeftShin = 7,
  RightThigh = 8,
  RightShin = 9
};
enum Swatch : int { Skin, Hair, Top, Collar, Lower, Shoes, Legs, Marks };

constexpr int kCapFrom = 1, kCapTo = 2;
constexpr int kPaletteColumns = 8;
constexpr int kPaletteRows = 16;

// Writes the parts of one figure: every vertex's texture coordinates name its limb, the
// figure's height and the palette swatch of the part.
class FigureBuilder {
 public:
  FigureBuilder(const char* name, float height) : m_mesh(name, 1), m_height(height) {}

  float H() const { return m_height; }

  // A tube from `from` to `to` with elliptical sections (half widths across, x, and along
  // the facing, z), closed at the ends `caps` names (kCapFrom, kCapTo): ends inside another
  // part are left open, as nobody sees them.
  void Tube(Limb limb, Swatch swatch, const vec3& from, const vec2& radiiFrom, const vec3& to,
            const vec2& radiiTo, int caps, int segments = 6) {
    const vec3 axis = glm::normalize(to - from);
    vec3 across = glm::normalize(vec3(1, 0, 0) - axis * axis.x);
    const vec3 ahead = glm::normalize(glm::cross(across, axis));
    const auto ring = [&](const vec3& centre, const vec2& radii, int i, vec3& normal) {
      const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      const float c = std::cos(angle), s = std::sin(angle);
      normal = glm::normalize(across * (c / radii.x) + ahead * (s / radii.y));
      return centre + across * (c * radii.x) + ahead * (s * radii.y);
    };
    for (int i = 0; i < segments; ++i) {
      vec3 n0, n1, n2, n3;
      const vec3 a = ring(from, radiiFrom, i, n0), b = ring(to, radiiTo, i, n1);
      const vec3 c = ring(to, radiiTo, i + 1, n2), d = ring(from, radiiFrom, i + 1, n3);
      Tri(limb, swatch, {a, b, c}, {n0, n1, n2});
      Tri(limb, swatch, {a, c, d}, {n0, n2, n3});
      vec3 unused;
      if (caps & kCapTo)
        Tri(limb, swatch, {to, ring(to, radiiTo, i, unused), ring(to, radiiTo, i + 1, unused)},
            {axis, axis, axis});
      if (caps & kCapFrom)
        Tri(limb, swatch,
            {from, ring(from, radiiFrom, i + 1, unused), ring(from, radiiFrom, i, unused)},
            {-axis, -axis, -axis});
    }
  }

  // An ellipsoid around `centre`, or only its cap down to `lowest` (polar angle from the
  // top, radians; pi is the whole), leaning back by `backShift` metres at the rim.
  void Ellipsoid(Limb limb, Swatch swatch, const vec3& centre, const vec3& radii,
                 float lowest = kPi, float backShift = 0.0f, int around = 8, int rings = 6) {
    const auto point = [&](int ring, int i, vec3& normal) {
      const float polar = lowest * static_cast<float>(ring) / static_cast<float>(rings);
      const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(around);
      const vec3 unit(std::sin(polar) * std::cos(angle), std::cos(polar),
                      std::sin(polar) * std::sin(angle));
      normal = glm::normalize(unit / radii);
      const float lean = backShift * static_cast<float>(ring) / static_cast<float>(rings);
      return centre + unit * radii - vec3(0, 0, lean);
    };
    for (int r = 0; r < rings; ++r)
      for (int i = 0; i < around; ++i) {
        vec3 n0, n1, n2, n3;
        const vec3 a = point(r + 1, i, n0), b = point(r, i, n1), c = point(r, i + 1, n2),
                   d = point(r + 1, i + 1, n3);
        if (r > 0) Tri(limb, swatch, {a, b, c}, {n0, n1, n2});
        Tri(limb, swatch, {a, c, d}, {n0, n2, n3});
      }
  }

  // A flat mark facing +Z (eyes), centred on `at`.
  void Mark(Limb limb, Swatch swatch, const vec3& at, const vec2& half) {
    const vec3 n(0, 0, 1);
    const vec3 a = at + vec3(-half.x, -half.y, 0), b = at + vec3(-half.x, half.y, 0);
    const vec3 c = at + vec3(half.x, half.y, 0), d = at + vec3(half.x, -half.y, 0);
    Tri(limb, swatch, {a, b, c}, {n, n, n});
    Tri(limb, swatch, {a, c, d}, {n, n, n});
  }

  // A box with flat faces (shoes).
  void Block(Limb limb, Swatch swatch, const vec3& lo, const vec3& hi) {
    const auto p = [&](int x, int y, int z) {
      return vec3(x ? hi.x : lo.x, y ? hi.y : lo.y, z ? hi.z : lo.z);
    };
    const auto face = [&](vec3 a, vec3 b, vec3 c, vec3 d, const vec3& n) {
      Tri(limb, swatch, {a, b, c}, {n, n, n});
      Tri(limb, swatch, {a, c, d}, {n, n, n});
    };
    face(p(0, 1, 0), p(0, 1, 1), p(1, 1, 1), p(1, 1, 0), {0, 1, 0});
    face(p(0, 0, 1), p(0, 0, 0), p(1, 0, 0), p(1, 0, 1), {0, -1, 0});
    face(p(0, 0, 0), p(0, 1, 0), p(1, 1, 0), p(1, 0, 0), {0, 0, -1});
    face(p(1, 0, 1), p(1, 1, 1), p(0, 1, 1), p(0, 0, 1), {0, 0, 1});
    face(p(0, 0, 1), p(0, 1, 1), p(0, 1, 0), p(0, 0, 0), {-1, 0, 0});
    face(p(1, 0, 0), p(1, 1, 0), p(1, 1, 1), p(1, 0, 1), {1, 0, 0});
  }

  MeshBuilder& Mesh() { return m_mesh; }

 private:
  vec2 Uv(Limb limb, Swatch swatch) const {
    const float u = static_cast<float>(limb) +
                    (static_cast<float>(swatch) + 0.5f) / static_cast<float>(kPaletteColumns);
    const float v = std::round(m_height * 100.0f) + 0.5f / static_cast<float>(kPaletteRows);
    return {u, v};
  }

  // Emits a triangle facing the way its normals point (the builders above do not keep to
  // one winding).
  void Tri(Limb limb, Swatch swatch, vec3 a, vec3 b, vec3 c, vec3 na, vec3 nb, vec3 nc) {
    if (glm::dot(glm::cross(b - a, c - a), na + nb + nc) < 0) {
      std::swap(b, c);
      std::swap(nb, nc);
    }
    const vec2 uv = Uv(limb, swatch);
    m_mesh.SmoothTriangle(0, {a, b, c}, {na, nb, nc}, {uv, uv, uv});
  }
  void Tri(Limb limb, Swatch swatch, const vec3 (&p)[3], const vec3 (&n)[3]) {
    Tri(limb, swatch, p[0], p[1], p[2], n[0], n[1], n[2]);
  }

  MeshBuilder m_mesh;
  float m_height;
};

// Shares of the height where the joints are; the figure shader bends the limbs there.
constexpr float kHip = 0.5f, kKnee = 0.27f, kShoulder = 0.805f, kElbow = 0.62f, kNeck = 0.865f;
constexpr float kWrist = 0.45f, kAnkle = 0.045f;

struct Build {
  float height;
  float shoulders;  // half width of the chest at the shoulders, metres
  float hips;       // half width at the hips
  float limb;       // thickness factor of arms and legs
  bool skirt;       // skirt and tights instead of trousers
  bool longHair;
};

void AddLegs(FigureBuilder& f, const Build& b) {
  const float H = f.H();
  for (float side : {-1.0f, 1.0f}) {
    const Limb thigh = side < 0 ? LeftThigh : RightThigh;
    const Limb shin = side < 0 ? LeftShin : RightShin;
    const float x = side * b.hips * 0.55f;
    const Swatch cloth = b.skirt ? Legs : Lower;
    f.Tube(thigh, cloth, {x, kHip * H + 0.03f, 0}, vec2(0.085f, 0.09f) * b.limb,
           {x, kKnee * H, 0.005f}, vec2(0.06f, 0.062f) * b.limb, kCapTo);
    f.Tube(shin, cloth, {x, kKnee * H, 0.005f}, vec2(0.06f, 0.062f) * b.limb,
           {x, kAnkle * H + 0.02f, -0.01f}, vec2(0.042f, 0.045f) * b.limb, kCapFrom);
    const float w = 0.05f * b.limb;
    f.Block(shin, Shoes, {x - w, 0.0f, -0.07f}, {x + w, 0.075f, 0.14f});
  }
}

void AddTrunk(FigureBuilder& f, const Build& b) {
  const float H = f.H();
  if (b.skirt) {
    f.Tube(Trunk, Lower, {0, 0.6f * H, 0}, {b.hips * 0.95f, 0.11f}, {0, 0.35f * H, 0.01f},
           {b.hips * 1.35f, 0.17f}, kCapTo, 8);
  } else {
    f.Tube(Trunk, Lower, {0, 0.46f * H, 0}, {b.hips, 0.11f}, {0, 0.58f * H, 0},
           {b.hips * 0.98f, 0.11f}, kCapFrom, 8);
  }
  // The top from the waist to the shoulders, then the slope of the shoulders to the neck.
  f.Tube(Trunk, Top, {0, 0.55f * H, 0}, {b.hips * 1.02f, 0.115f}, {0, 0.72f * H, 0.01f},
         {b.shoulders * 0.95f, 0.13f}, kCapTo, 8);  // the cap closes the seam to the next tube
  f.Tube(Trunk, Top, {0, 0.72f * H, 0.01f}, {b.shoulders * 0.95f, 0.13f}, {0, 0.805f * H, 0},
         {b.shoulders, 0.115f}, kCapTo, 8);
  f.Tube(Trunk, Top, {0, 0.805f * H, 0}, {b.shoulders, 0.115f}, {0, 0.84f * H, -0.005f},
         {0.08f, 0.07f}, 0, 8);
  f.Tube(Trunk, Collar, {0, 0.835f * H, -0.005f}, {0.075f, 0.068f}, {0, 0.85f * H, -0.005f},
         {0.062f, 0.058f}, kCapTo, 8);
}

void AddArms(FigureBuilder& f, const Build& b) {
  const float H = f.H();
  for (float side : {-1.0f, 1.0f}) {
    const Limb upper = side < 0 ? LeftUpperArm : RightUpperArm;
    const Limb fore = side < 0 ? LeftForearm : RightForearm;
    const float x0 = side * (b.shoulders + 0.035f), x1 = side * (b.shoulders + 0.05f);
    f.Tube(upper, Top, {x0, kShoulder * H + 0.01f, 0}, vec2(0.058f) * b.limb, {x1, kElbow * H, 0},
           vec2(0.047f) * b.limb, kCapTo);
    f.Tube(fore, Top, {x1, kElbow * H, 0}, vec2(0.047f) * b.limb,
           {side * (b.shoulders + 0.045f), kWrist * H + 0.02f, 0.01f}, vec2(0.036f) * b.limb,
           kCapFrom);
    f.Ellipsoid(fore, Skin, {side * (b.shoulders + 0.045f), kWrist * H - 0.02f, 0.012f},
                vec3(0.028f, 0.055f, 0.042f) * b.limb, kPi, 0, 6, 4);
  }
}

void AddHeadAndHair(FigureBuilder& f, const Build& b) {
  const float H = f.H();
  f.Tube(Head, Skin, {0, 0.84f * H, 0}, {0.05f, 0.05f}, {0, 0.9f * H, 0.005f}, {0.048f, 0.05f}, 0);
  const vec3 centre(0, 0.935f * H, 0.012f);
  const vec3 radii(0.083f, 0.112f, 0.1f);
  f.Ellipsoid(Head, Skin, centre, radii);
  // Hair: a cap over the top and back of the head; long hair falls to the shoulders.
  f.Ellipsoid(Head, Hair, centre + vec3(0, 0.012f, -0.012f), radii * 1.07f, kPi * 0.42f, 0.02f, 8,
              3);
  if (b.longHair) {
    f.Tube(Head, Hair, {0, 0.95f * H, -0.045f}, {0.09f, 0.07f}, {0, 0.835f * H, -0.07f},
           {0.1f, 0.05f}, kCapTo, 8);
  }
  // Eyes as dark marks on the face.
  for (float side : {-1.0f, 1.0f}) {
    const vec3 eye(side * 0.033f, centre.y + 0.01f, centre.z + radii.z * 0.94f);
    f.Mark(Head, Marks, eye, {0.012f, 0.006f});
  }
}

MeshBuilder Figure(const char* name, const Build& b) {
  FigureBuilder f(name, b.height);
  AddLegs(f, b);
  AddTrunk(f, b);
  AddArms(f, b);
  AddHeadAndHair(f, b);
  return std::move(f.Mesh());
}

}  // namespace

std::vector<MeshFile> PeopleMeshes() {
  const Build man{1.78f, 0.2f, 0.16f, 1.0f, false, false};
  const Build woman{1.65f, 0.165f, 0.15f, 0.88f, true, true};
  return {{"people/Figure_A.json", Figure("Figure_A", man).ToText()},
          {"people/Figure_B.json", Figure("Figure_B", woman).ToText()}};
}

}  // namespace meshgen
