#pragma once

// GLSL sources of the desktop backend (OpenGL 3.3 core).
namespace engine::gl_shaders {

// Lights one surface takes at most; the renderer picks the strongest that reach it.
inline constexpr int kMaxLightsPerDraw = 8;

// The world's surfaces. Every material shader maps onto this program with switches:
// lit or not, whether the console light "_PultLight" glows it, and the mirror mode that
// shows "_MainTex" only while "_RenderingEnabled" is on. Articulated figures have programs of
// their own, built with FIGURE defined: they pose their vertices and fade in by "_Fade".
// The figure pose (GlFigureShader.h) is joined in between the head and the body.
inline constexpr const char* kLitVertexHead = "#version 330 core\n";
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uMainTexST;  // xy tiling, zw offset
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec3 position = aPosition, normal = aNormal;
  vec2 uv = aUv;
  PoseFigure(position, normal, uv);
  vec4 world = uModel * vec4(position, 1.0);
  vWorldPosition = world.xyz;
  vNormal = uNormalMatrix * normal;
  vUv = uv * uMainTexST.xy + uMainTexST.zw;
  gl_Position = uViewProjection * world;
}
)";

// The lights and the lighting a surface point takes from them: shared by the per-pixel
// fragment program and the per-vertex program of the cheaper quality levels.
inline constexpr const char* kLighting = R"(
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec4 uLightPosition[MAX_LIGHTS];   // xyz position, w range (metres)
uniform vec4 uLightColor[MAX_LIGHTS];      // rgb colour times intensity, w type
uniform vec4 uLightDirection[MAX_LIGHTS];  // xyz direction the light shines, w cos(half angle)

float Attenuation(int i, vec3 toLight, float distance) {
  float range = uLightPosition[i].w;
  if (range <= 0.0 || distance >= range) return 0.0;
  float ratio = distance / range;
  float falloff = clamp(1.0 - ratio * ratio, 0.0, 1.0);
  return falloff * falloff;
}

// Lit surfaces: linear up to the knee, then a soft shoulder toward 1 (x / (1 + x) past the
// knee, no exponential: software renderers pay for every instruction of every pixel),
// applied to the brightest channel and the others scaled with it: a surface lit several times
// over (a wall in front of the head lights) keeps its colour instead of burning to white.
// Unlit ones show their colour.
vec3 ToneCurve(vec3 c) {
  const float knee = 0.8;
  float peak = max(c.r, max(c.g, c.b));
  float over = max(peak - knee, 0.0) / (1.0 - knee);
  float shaped = min(peak, knee) + (1.0 - knee) * over / (1.0 + over);
  return c * (shaped / max(peak, 1e-4));
}

// With LIGHT_SLOTS defined the loop runs over that fixed number of slots (the renderer leaves
// the unused ones black and of no range): the compiler then unrolls it and reads each light
// directly, which a software renderer runs several times faster per vertex.
vec3 LightingAt(vec3 position, vec3 normal) {
  vec3 total = uAmbient;
#ifdef LIGHT_SLOTS
  for (int i = 0; i < LIGHT_SLOTS; ++i) {
#else
  for (int i = 0; i < uLightCount; ++i) {
#endif
    int type = int(uLightColor[i].w + 0.5);
    vec3 toLight;
    float attenuation = 1.0;
    if (type == 1) {  // directional
      toLight = -uLightDirection[i].xyz;
    } else {
      vec3 offset = uLightPosition[i].xyz - position;
      float distance = length(offset);
      toLight = distance > 1e-5 ? offset / distance : normal;
      attenuation = Attenuation(i, toLight, distance);
      if (type == 0) {  // spot: bright in the middle, fading out toward the cone's edge
        float cosAngle = dot(-toLight, uLightDirection[i].xyz);
        float outer = uLightDirection[i].w;
        float across = smoothstep(outer, mix(outer, 1.0, 0.7), cosAngle);
        attenuation *= across * across;
      }
    }
    total += uLightColor[i].rgb * attenuation * max(dot(normal, toLight), 0.0);
  }
  return total;
}
)";

// Lit per pixel (the full look), or, with PER_VERTEX_LIGHTING defined, per vertex and
// interpolated (the cheaper levels: a software renderer then shades far less per pixel).
inline constexpr const char* kLitFragmentHead = R"(#version 330 core
#define MAX_LIGHTS 8
)";
inline constexpr const char* kLitFragmentBody = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
#ifdef PER_VERTEX_LIGHTING
in vec3 vLighting;
#endif
uniform sampler2D _MainTex;
uniform bool uFlipV;          // pictures are stored top row first, render targets bottom first
uniform vec4 _Color;
uniform float _Power;         // brightness of the surface's lighting zone
uniform float uEmission;      // light the surface gives off itself, times its colour
uniform bool uLit;
uniform bool uMirror;
uniform float _RenderingEnabled;
uniform vec3 uCameraPosition;
uniform vec4 uFogColor;
uniform vec4 uFogParams;  // x mode (0 off, 1 linear, 2 exp, 3 exp2), y density, z start, w end
out vec4 fragColor;

#ifdef FIGURE
uniform float uFade;  // 0 invisible .. 1 whole: drawn through a growing share of pixels

// A 4 x 4 ordered dither: fading needs no blending or sorting, the surface stays opaque.
bool FadedOut() {
  if (uFade >= 1.0) return false;
  const float order[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0,
                                    9.0, 15.0, 7.0, 13.0, 5.0);
  int x = int(gl_FragCoord.x) & 3, y = int(gl_FragCoord.y) & 3;
  return uFade * 16.0 <= order[y * 4 + x] + 0.5;
}
#endif

float FogVisibility() {
  int mode = int(uFogParams.x + 0.5);
  if (mode == 0) return 1.0;
  float distance = length(vWorldPosition - uCameraPosition);
  if (mode == 1) {
    float span = max(uFogParams.w - uFogParams.z, 1e-4);
    return clamp((uFogParams.w - distance) / span, 0.0, 1.0);
  }
  float d = uFogParams.y * distance;
  return clamp(mode == 2 ? exp(-d) : exp(-d * d), 0.0, 1.0);
}

void main() {
#ifdef FIGURE
  if (FadedOut()) discard;
#endif
  vec2 uv = uFlipV ? vec2(vUv.x, 1.0 - vUv.y) : vUv;
  vec4 base = texture(_MainTex, uv) * _Color;
  if (uMirror && _RenderingEnabled < 0.5) base = vec4(_Color.rgb * 0.1, _Color.a);
  vec3 color;
  if (uLit) {
#ifdef PER_VERTEX_LIGHTING
    color = base.rgb * vLighting * _Power;
#else
    vec3 normal = normalize(gl_FrontFacing ? vNormal : -vNormal);
    color = base.rgb * LightingAt(vWorldPosition, normal) * _Power;
#endif
  } else {
    color = base.rgb * _Power;
  }
  color += base.rgb * uEmission;
#ifndef PER_VERTEX_LIGHTING
  if (uLit) color = ToneCurve(color);
#endif
  color = mix(uFogColor.rgb, color, FogVisibility());
  fragColor = vec4(color, base.a);
}
)";

// The vertex program of the per-vertex lighting: the surface's side facing the camera.
inline constexpr const char* kVertexLitVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uMainTexST;  // xy tiling, zw offset
uniform vec3 uCameraPosition;
uniform bool uLit;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec3 vLighting;
void main() {
  vec3 position = aPosition, posedNormal = aNormal;
  vec2 uv = aUv;
  PoseFigure(position, posedNormal, uv);
  vec4 world = uModel * vec4(position, 1.0);
  vWorldPosition = world.xyz;
  vNormal = uNormalMatrix * posedNormal;
  vUv = uv * uMainTexST.xy + uMainTexST.zw;
  vec3 normal = normalize(vNormal);
  if (dot(normal, uCameraPosition - world.xyz) < 0.0) normal = -normal;
  // The cheaper levels shape the light per vertex (the surface's own colour is at most 1).
  vLighting = uLit ? ToneCurve(LightingAt(world.xyz, normal)) : vec3(1.0);
  gl_Position = uViewProjection * world;
}
)";

// Interface and overlay quads: positions in a canvas's pixels, taken to clip space by
// uTransform (the screen's pixels, or a world canvas's plane seen by the camera), a texture
// (or the white one) times a vertex colour. Alpha-only textures (glyph atlases) are swizzled
// to white + alpha.
inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uTransform * vec4(aPosition, 0.0, 1.0);
}
)";

// The colour is not premultiplied by alpha, so the blending must scale it by source alpha. The uv
// arrives unchanged, which leaves it to the caller to choose which v is the top.
inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace engine::gl_shaders
