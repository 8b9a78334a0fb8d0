#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests capture log messages through LogCapture; the console copy is only noise.
  engine::Log::SetConsoleEnabled(false);
  return RUN_ALL_TESTS();
}
