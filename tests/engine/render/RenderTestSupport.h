#pragma once

#include "engine/core/Event.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "tests/support/TestWorld.h"

namespace render_testing {

// Puts the process-wide render state back as a test found it.
struct RenderGlobalsGuard {
  RenderGlobalsGuard() : width(engine::Screen::GetWidth()), height(engine::Screen::GetHeight()) {
    engine::Shader::ClearGlobals();
    engine::QualitySettings::ResetToDefaults();
  }
  ~RenderGlobalsGuard() {
    engine::Screen::SetResolution(width, height);
    engine::Shader::ClearGlobals();
    engine::QualitySettings::ResetToDefaults();
  }
  int width;
  int height;
};

// A test world whose frames draw through the world's render system, as the app's loop does.
struct RenderedWorld {
  RenderedWorld()
      : subscription(t.loop.Rendering().Subscribe(
            [this] { t.world.GetService<engine::RenderSystem>().RenderFrame(); })) {}

  engine::RenderSystem& System() { return t.world.GetService<engine::RenderSystem>(); }

  RenderGlobalsGuard globals;
  testing_support::TestWorld t;
  engine::Subscription subscription;
};

}  // namespace render_testing
