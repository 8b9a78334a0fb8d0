#pragma once

namespace engine {

// What a quality level sets beyond textures, multisampling and vsync: how much of the frame's
// cost the 3D view, the lighting, the texture cameras and the small far objects may take.
// The defaults are the full look.
struct QualityDetail {
  // The 3D view is drawn at this fraction of the window's size and scaled up to it; the
  // interface is always drawn at full size. 0.25..1.
  float renderScale = 1.0f;
  // Lights a lit surface takes at most (the strongest that reach it); 1..8.
  int lightsPerDraw = 8;
  // Lighting worked out for every pixel, or only at the corners of the triangles and blended
  // between them (much cheaper on a software renderer, softer light pools).
  bool perPixelLighting = true;
  // Texture cameras (mirrors) draw at this fraction of their texture's size; 0.25..1.
  float textureCameraScale = 1.0f;
  // Each texture camera redraws every this many frames, in turns, and no more than one a
  // frame (with more cameras than this, each waits its turn among them all); 1..8.
  int textureCameraInterval = 2;
  // Objects are drawn up to this many times their own size away (a 1.8 m passenger at 50
  // goes at 90 m); 0 draws them at any distance. Large objects (tunnels, platforms, trains)
  // reach past the far plane, so this thins out only people and small scenery.
  float detailDistance = 0.0f;
  // Objects that cover less than this many pixels of the picture they are drawn into (the
  // height of their bounding sphere) are left out: a far bogie in a mirror, a bench at the
  // far end of a hall. The pixels are those of the target as drawn, so the smaller pictures
  // (mirrors, the reduced 3D view) shed more. 0 draws every object however small.
  float smallestDrawnPixels = 0.0f;
};

}  // namespace engine
