#pragma once

// GLSL of the articulated figures (passengers), shared by both vertex programs of the world's
// surfaces. A figure mesh is rigid limbs in one piece: the whole-number part of each
// vertex's u names its limb (0 body, 1 head, 2/3 left upper arm and forearm, 4/5 the right
// ones, 6/7 left thigh and shin, 8/9 the right ones) and that of v the figure's height in
// centimetres; the fractions are the texture coordinates. The joints sit at fixed shares of
// the height. The pose is computed from the animation number and phase that the renderer's
// instanced-animation player hands over ("_AnimationPose", "_AnimationPhase"): 0 idle,
// 1 walking (one stride per cycle), 2 sitting, 3 looking around, 4 checking the watch;
// any other number stands still.
namespace engine::gl_shaders {

// Joined into the vertex programs after "#define FIGURE" (the figure programs) or without
// it (every other surface, which then pays nothing for the pose).
inline constexpr const char* kFigurePose = R"(
#ifndef FIGURE
void PoseFigure(inout vec3 p, inout vec3 n, inout vec2 uv) {}
#else
uniform vec2 uPose;  // x animation number, y phase 0..1

// Turns about the figure's sideways axis: a positive angle swings what hangs below the
// joint forward (+Z).
mat3 FigureSwing(float angle) {
  float c = cos(angle), s = sin(angle);
  return mat3(1.0, 0.0, 0.0, 0.0, c, -s, 0.0, s, c);
}
mat3 FigureTurn(float angle) {
  float c = cos(angle), s = sin(angle);
  return mat3(c, 0.0, -s, 0.0, 1.0, 0.0, s, 0.0, c);
}

// A limb hanging from `rootY`, its lower part from `jointY`; the lower part bends by `bend`
// relative to the upper one.
void FigureLimb(inout vec3 p, inout vec3 n, bool lower, float rootY, float jointY, float swing,
                float bend) {
  mat3 upper = FigureSwing(swing);
  vec3 q = p - vec3(0.0, rootY, 0.0);
  if (lower) {
    mat3 joint = FigureSwing(bend);
    q = joint * (p - vec3(0.0, jointY, 0.0)) + vec3(0.0, jointY - rootY, 0.0);
    n = joint * n;
  }
  p = upper * q + vec3(0.0, rootY, 0.0);
  n = upper * n;
}

void PoseFigure(inout vec3 p, inout vec3 n, inout vec2 uv) {
  vec2 whole = floor(uv + 0.0005);
  uv -= whole;
  int limb = int(whole.x + 0.5);
  float h = whole.y * 0.01;
  int pose = int(floor(uPose.x + 0.5));
  float w = 6.2831853 * uPose.y;

  float thighL = 0.0, thighR = 0.0, kneeL = 0.0, kneeR = 0.0;
  float armL = 0.03, armR = 0.03, elbowL = 0.12, elbowR = 0.12;
  float yaw = 0.0, nod = 0.0, lift = 0.0;
  if (pose == 0 || pose == 2 || pose == 3) {  // breathing and a slow glance
    armL += 0.03 * sin(w);
    armR += 0.03 * sin(w + 0.7);
    yaw = 0.1 * sin(w);
  }
  if (pose == 1) {
    float s = sin(w), c = cos(w);
    thighL = 0.33 * s;
    thighR = -0.33 * s;
    kneeL = -(0.08 + 0.65 * max(c, 0.0));
    kneeR = -(0.08 + 0.65 * max(-c, 0.0));
    armL = -0.3 * s;
    armR = 0.3 * s;
    elbowL = 0.25 + 0.15 * max(-s, 0.0);
    elbowR = 0.25 + 0.15 * max(s, 0.0);
    lift = -0.025 * abs(s);
  } else if (pose == 2) {
    thighL = thighR = 1.4;
    kneeL = kneeR = -1.4;
    armL = armR = 0.35;
    elbowL = elbowR = 0.85;
    lift = -(0.23 * h - 0.04);
  } else if (pose == 3) {
    yaw = 0.7 * sin(w) * smoothstep(0.0, 0.1, uPose.y);
  } else if (pose == 4) {
    float e = smoothstep(0.0, 0.25, uPose.y) * (1.0 - smoothstep(0.75, 1.0, uPose.y));
    armL = 0.03 + 0.55 * e;
    elbowL = 0.12 + 1.1 * e;
    nod = -0.35 * e;
    yaw = -0.25 * e;
  }

  float hip = 0.5 * h, knee = 0.27 * h, shoulder = 0.805 * h, elbow = 0.62 * h, neck = 0.865 * h;
  if (limb == 1) {
    mat3 r = FigureTurn(yaw) * FigureSwing(nod);
    p = r * (p - vec3(0.0, neck, 0.0)) + vec3(0.0, neck, 0.0);
    n = r * n;
  } else if (limb == 2 || limb == 3) {
    FigureLimb(p, n, limb == 3, shoulder, elbow, armL, elbowL);
  } else if (limb == 4 || limb == 5) {
    FigureLimb(p, n, limb == 5, shoulder, elbow, armR, elbowR);
  } else if (limb == 6 || limb == 7) {
    FigureLimb(p, n, limb == 7, hip, knee, thighL, kneeL);
  } else if (limb == 8 || limb == 9) {
    FigureLimb(p, n, limb == 9, hip, knee, thighR, kneeR);
  }
  p.y += lift;
}
#endif
)";

}  // namespace engine::gl_shaders
