/*
 * Checks that console output shortens runs of identical messages while listeners still receive
 * each message. Standard error is captured around a fixed series of calls and compared as one
 * string.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

// One bad route point once wrote the same line for every frame of a drive.
TEST(Log, TheConsoleWritesARunOfRepeatsOnceWithItsCount) {
  LogCapture capture;
  Log::SetConsoleEnabled(true);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 5; ++i) Log::Info("Can't find point with id 0!");
  Log::Warning("Can't find point with id 0!");  // another level is another message
  Log::Warning("No Trains Added!");
  Log::Warning("No Trains Added!");
  Log::Error("Can't find route data!");
  Log::Error("Can't find route data!");
  Log::Error("Can't find route data!");
  // No further message follows to end the run of errors, so the flush has to bring out its count.
  Log::Flush();
  const std::string console = testing::internal::GetCapturedStderr();
  Log::SetConsoleEnabled(false);

  // The count leaves out the line already written: five infos give "4 more". A message that comes
  // twice is simply written twice, without a count.
  EXPECT_EQ(console,
            "[info] Can't find point with id 0!\n"
            "[info] Can't find point with id 0! (repeated 4 more times)\n"
            "[warning] Can't find point with id 0!\n"
            "[warning] No Trains Added!\n"
            "[warning] No Trains Added!\n"
            "[error] Can't find route data!\n"
            "[error] Can't find route data! (repeated 2 more times)\n");
  EXPECT_EQ(capture.Count("Can't find point with id 0!"), 6u) << "listeners still see each one";
}

}  // namespace
}  // namespace engine
