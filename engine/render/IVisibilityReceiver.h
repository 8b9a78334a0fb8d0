#pragma once

namespace engine {

// Implemented by components that want to know when a renderer on their object comes into
// or goes out of every camera's view (mirrors switch their own camera off out of view).
// Called after the frame is drawn, once per change, whether or not the receiver is enabled.
class IVisibilityReceiver {
 public:
  virtual ~IVisibilityReceiver() = default;
  // Some enabled camera sees the renderer now; none did on the previous frame.
  virtual void OnBecameVisible() {}
  // No enabled camera sees it any more (or it was disabled or deactivated).
  virtual void OnBecameInvisible() {}
};

}  // namespace engine
