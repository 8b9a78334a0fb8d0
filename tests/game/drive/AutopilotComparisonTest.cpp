/*
 * Replaces the autopilot's drive with a promise that the test fulfils itself, so the moments
 * before and after the drive ends can be checked without threads or waiting. The tape text passes
 * through the future into the comparison, which parses it.
 */
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "engine/core/World.h"
#include "game/drive/AutopilotComparison.h"
#include "game/drive/DriveTape.h"

namespace {

using namespace Kovrail;

// The comparison asks for the autopilot's drive once, is not ready while the drive runs,
// then reads its tape; a drive that failed is told apart from one still running.
TEST(AutopilotComparison, ReadsTheTapeOnceTheBackgroundDriveIsDone) {
  engine::World world;
  auto& comparison = world.GetService<AutopilotComparison>();
  std::promise<std::string> result;
  int runs = 0;
  comparison.SetRunner([&](const DriveSetup::Drive&, std::uint32_t) {
    ++runs;
    // A promise gives out its future only once and throws on a second call, so a repeated run
    // would fail here as well as in the count.
    return result.get_future();
  });
  comparison.Request();
  comparison.Request();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(comparison.Ready(), nullptr);
  EXPECT_FALSE(comparison.Failed());
  // The filled columns decide what a row becomes: two samples, one event and one platform.
  result.set_value(
      "time,distance,speed,limit,brake,event\n0.10,0.0,0.00,40,0,\n60.00,500.0,38.50,40,2,\n"
      "31.00,145.8,,,,doorsOpened\n,100.0,,,,platform 2 from 100.0 to 210.0 stop mark 206.0\n");
  const DriveTape* tape = comparison.Ready();
  ASSERT_NE(tape, nullptr);
  ASSERT_EQ(tape->Samples().size(), 2u);
  EXPECT_FLOAT_EQ(tape->Samples()[1].speed, 38.5f);
  EXPECT_EQ(tape->Samples()[1].brake, 2);
  ASSERT_EQ(tape->Platforms().size(), 1u);
  EXPECT_FLOAT_EQ(*tape->Platforms()[0].stopMark, 206.0f);
  EXPECT_EQ(tape->Events().size(), 1u);

  // A second world has its own comparison service, untouched by the finished drive above.
  engine::World other;
  auto& failing = other.GetService<AutopilotComparison>();
  failing.SetRunner([](const DriveSetup::Drive&, std::uint32_t) {
    std::promise<std::string> empty;
    empty.set_value("");
    return empty.get_future();
  });
  failing.Request();
  EXPECT_EQ(failing.Ready(), nullptr);
  EXPECT_TRUE(failing.Failed());
}

}  // namespace
