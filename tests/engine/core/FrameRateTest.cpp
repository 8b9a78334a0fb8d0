/*
 * Checks a moving average of frame times: AddFrame puts in one duration, and the average and the
 * matching frame rate are read back. Before the first frame, and again after Reset, the initial
 * time given to the constructor (1/60 s by default) stands in for the average. The earlier tests
 * drive counters by hand; the last one runs two worlds and reads the counter that each world's
 * frames feed.
 */
#include "engine/core/FrameRate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/TestWorld.h"

namespace engine {

TEST(FrameRate, ReportsTheInitialFrameTimeUntilTheFirstFrame) {
  FrameRate counter;
  EXPECT_FLOAT_EQ(counter.AverageFrameTime(), 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(counter.FramesPerSecond(), 60.0f);
  EXPECT_EQ(counter.SampleCount(), 0u);

  FrameRate custom(10, 0.02f);
  EXPECT_FLOAT_EQ(custom.AverageFrameTime(), 0.02f);
  // The first real frame replaces the initial time instead of being averaged with it: 0.1, not
  // 0.06.
  custom.AddFrame(0.1f);
  EXPECT_FLOAT_EQ(custom.AverageFrameTime(), 0.1f);
}

TEST(FrameRate, AveragesTheMostRecentFramesOfItsWindow) {
  FrameRate counter(4);
  struct Step {
    float delta;
    float average;
  };
  const Step steps[] = {
      {0.01f, 0.01f},   {0.02f, 0.015f},  {0.03f, 0.02f},
      {0.04f, 0.025f},  {0.05f, 0.035f},  // 0.01 leaves the window
      {0.05f, 0.0425f}, {0.05f, 0.0475f}, {0.05f, 0.05f},
  };
  // With a window of 4 the fifth frame gives (0.02 + 0.03 + 0.04 + 0.05) / 4 = 0.035. After the
  // eighth, the window holds four times 0.05, hence 20 frames per second.
  for (const Step& step : steps) {
    counter.AddFrame(step.delta);
    EXPECT_NEAR(counter.AverageFrameTime(), step.average, 1e-6f) << "after " << step.delta;
  }
  EXPECT_EQ(counter.SampleCount(), 4u);
  EXPECT_NEAR(counter.FramesPerSecond(), 20.0f, 1e-3f);
}

TEST(FrameRate, IgnoresInvalidFrameTimes) {
  FrameRate counter(8);
  counter.AddFrame(0.02f);
  counter.AddFrame(-0.5f);
  counter.AddFrame(std::numeric_limits<float>::quiet_NaN());
  counter.AddFrame(std::numeric_limits<float>::infinity());
  EXPECT_EQ(counter.SampleCount(), 1u);
  EXPECT_FLOAT_EQ(counter.AverageFrameTime(), 0.02f);

  counter.AddFrame(0.0f);  // a zero-length frame is still a frame
  EXPECT_FLOAT_EQ(counter.AverageFrameTime(), 0.01f);
}

TEST(FrameRate, ResetForgetsEveryFrame) {
  FrameRate counter(3, 0.025f);
  // Seven frames overfill the window of 3, so Reset is tested on a counter that has already
  // dropped old frames.
  for (int i = 0; i < 7; ++i) counter.AddFrame(2.0f);  // a load hitch
  counter.Reset();
  EXPECT_EQ(counter.SampleCount(), 0u);
  EXPECT_FLOAT_EQ(counter.AverageFrameTime(), 0.025f);
  counter.AddFrame(0.01f);
  EXPECT_FLOAT_EQ(counter.AverageFrameTime(), 0.01f);
}

TEST(FrameRate, WindowOfZeroHoldsOneFrameAndZeroAverageHasNoRate) {
  FrameRate counter(0);
  EXPECT_EQ(counter.WindowFrames(), 1u);
  counter.AddFrame(0.5f);
  counter.AddFrame(0.25f);
  EXPECT_FLOAT_EQ(counter.AverageFrameTime(), 0.25f);
  // The window holds one frame, so this zero pushes out 0.25 and the average becomes 0. The rate
  // is then reported as 0 instead of the result of a division by zero.
  counter.AddFrame(0.0f);
  EXPECT_EQ(counter.FramesPerSecond(), 0.0f);
}

// The frame loop feeds its own world's counter with the unscaled frame time.
TEST(FrameRate, EachWorldCountsItsOwnFrames) {
  testing_support::TestWorld fast(0.01f);
  testing_support::TestWorld slow(0.05f);
  fast.Frames(3);
  slow.Frames(2);
  const FrameRate& fastRate = fast.world.GetService<FrameRate>();
  EXPECT_EQ(fastRate.SampleCount(), 3u);
  EXPECT_FLOAT_EQ(fastRate.AverageFrameTime(), 0.01f);
  EXPECT_EQ(fastRate.WindowFrames(), FrameRate::kDefaultWindowFrames);
  EXPECT_EQ(slow.world.GetService<FrameRate>().SampleCount(), 2u);
  EXPECT_FLOAT_EQ(slow.world.GetService<FrameRate>().AverageFrameTime(), 0.05f);
}

}  // namespace engine
