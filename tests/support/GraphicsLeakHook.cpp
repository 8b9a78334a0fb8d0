// The Mesa drivers that the window and render tests load keep some allocations until the
// process ends and are unloaded before LeakSanitizer looks, so their leaks cannot even be
// told apart by module. A test program that opened a graphics context skips the leak check;
// every other test process keeps it.
#include <atomic>

#include <gtest/gtest.h>

namespace {

std::atomic<bool> g_graphicsUsed{false};

bool UsesGraphics(const ::testing::TestInfo& test) {
  const std::string suite = test.test_suite_name();
  return suite.rfind("Gl", 0) == 0 || suite.rfind("DesktopGame", 0) == 0;
}

class GraphicsTestWatcher : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& test) override {
    if (UsesGraphics(test)) g_graphicsUsed.store(true);
  }
};

const bool g_registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new GraphicsTestWatcher);
  return true;
}();

}  // namespace

extern "C" int __lsan_is_turned_off() { return g_graphicsUsed.load() ? 1 : 0; }
