/*
 * Checks the tape of a drive from two sides: a whole headless drive that writes it to a file, and
 * a chart drawn from made-up samples and read pixel by pixel. The first test runs the same drive
 * options three times and changes only the tape path, whose ending chooses CSV, PNG or a refusal.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/runner/HeadlessDrive.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/Texture.h"
#include "engine/core/World.h"
#include "game/drive/DriveTape.h"
#include "game/drive/TapeChart.h"
#include "tests/support/Files.h"

namespace {

using testing_support::ReadFile;

namespace fs = std::filesystem;
using namespace Kovrail;

int Count(const std::string& text, const std::string& word) {
  int count = 0;
  // The search goes on one character after each match, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    ++count;
  return count;
}

// The tape of a drive with mistakes on the real first line: doors opened while running
// until the fifth penalty, written as CSV and PNG.
TEST(DriveTape, DriveWithPenaltiesIsWrittenAsCsvAndPng) {
  const fs::path folder =
      fs::temp_directory_path() / ("kovrail-tape-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // After the first opening, each press waits for the door state that the press before leads to,
  // so the script needs no guess at how long the doors take. It opens them four times in all.
  std::ofstream(folder / "script.json") << R"([
    {"do": {"controller": 3}},
    {"wait": {"seconds": 3}, "do": "announcer"},
    {"wait": {"speedAbove": 15}, "do": "doors"},
    {"wait": {"doors": "Open"}, "do": "doors"},
    {"wait": {"doors": "Closed"}, "do": "doors"},
    {"wait": {"doors": "Open"}, "do": "doors"},
    {"wait": {"doors": "Closed"}, "do": "doors"},
    {"wait": {"doors": "Open"}, "do": "doors"},
    {"wait": {"doors": "Closed"}, "do": "doors"},
    {"wait": {"doors": "Open"}, "do": "doors"}
  ])";
  HeadlessDrive::Options options;
  options.contentDir = (fs::path(KOVRAIL_SOURCE_DIR) / "content").string();
  options.quiet = true;
  options.scriptPath = (folder / "script.json").string();
  options.maxTime = 120.0;
  options.tapePath = (folder / "tape.csv").string();
  const HeadlessDrive::Result result = HeadlessDrive::Run(options);
  ASSERT_TRUE(result.ran) << result.error;
  ASSERT_TRUE(result.failed);
  const std::string csv = ReadFile(folder / "tape.csv");
  EXPECT_EQ(csv.rfind("time,distance,speed,limit,brake,event\n", 0), 0u);
  // The leading comma ties the match to the start of a cell, so the word inside another cell's
  // text is not counted.
  EXPECT_EQ(Count(csv, ",penalty "), 5) << csv.substr(0, 2000);
  // Four openings account for four of the five penalties; the fifth may be of another kind.
  EXPECT_GE(Count(csv, ",penalty DOORS_OPEN"), 4);
  EXPECT_GE(Count(csv, ",doorsOpened"), 4);
  EXPECT_EQ(Count(csv, ",announcement"), 1);
  EXPECT_EQ(Count(csv, ",platform 1 from"), 1);
  // The comparison reads a tape back from its CSV.
  engine::World world;
  DriveTape back(world);
  std::string error;
  ASSERT_TRUE(back.ReadCsv(csv, error)) << error;
  // Writing the tape that was read back must give the same text, so the reader has to keep
  // everything the CSV holds.
  EXPECT_EQ(back.ToCsv(), csv);
  EXPECT_FALSE(back.ReadCsv("time,distance\n1,2,3\n", error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;

  options.tapePath = (folder / "tape.png").string();
  ASSERT_TRUE(HeadlessDrive::Run(options).ran);
  engine::ReadContext context("tape.png");
  // Decoding the file shows that it is a real PNG, where a check that it exists would not.
  const auto image = engine::Texture::DecodePng(ReadFile(folder / "tape.png"), context);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 1600);

  options.tapePath = (folder / "tape.txt").string();
  const HeadlessDrive::Result refused = HeadlessDrive::Run(options);
  EXPECT_FALSE(refused.ran);
  EXPECT_NE(refused.error.find("must end in .png or .csv"), std::string::npos) << refused.error;
  fs::remove_all(folder);
}

// The chart puts speed and limit where the axes say: 30 km/h of a 40 km/h limit over the
// whole width, and the braking strip only where a brake stage was held.
TEST(TapeChart, SpeedLimitAndBrakingAreDrawnWhereTheAxesSay) {
  engine::World chartWorld;
  DriveTape tape(chartWorld);
  std::vector<DriveTape::Sample> samples;
  // 101 samples, 1 s and 10 m apart, cover 0 to 1000 m at a steady 30 km/h. The brake stage is 0
  // up to sample 49 and 3 from sample 50 on, so only the second half is braked.
  for (int i = 0; i <= 100; ++i)
    samples.push_back(
        {i * 1.0f, i * 10.0f, 30.0f, 40.0f, static_cast<std::int8_t>(i >= 50 ? 3 : 0)});
  tape.Assign(samples, {}, {});
  TapeChart::View view;
  view.width = 1000;
  view.height = 400;
  const auto image = TapeChart::Draw(tape, view);
  // The pixel lookup below takes 1000 as the row length, so another width must stop the test
  // first.
  ASSERT_EQ(image->Width(), 1000);
  const auto pixel = [&](int x, int y) {
    // Four bytes per pixel, row after row: x 500, y 171 starts at byte (171 * 1000 + 500) * 4 =
    // 686000. The fourth byte is not looked at.
    const std::uint8_t* p = &image->Pixels()[(static_cast<std::size_t>(y) * 1000 + x) * 4];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The plot spans y 46 (top, 50 km/h: 40 + 5 rounded up to tens) to 360 (0 km/h).
  const auto yOf = [](float speed) { return static_cast<int>(360.0f - speed / 50.0f * 314.0f); };
  // 30 km/h gives 360 - 0.6 * 314 = 171.6, cut to row 171; the limit of 40 gives 108.8, row 108.
  // The speed line is told by strong blue and weak red, the limit by the reverse, with wide bounds
  // instead of exact colours.
  const auto speed = pixel(500, yOf(30.0f));
  EXPECT_GT(speed[2], 140);
  EXPECT_LT(speed[0], 80);
  const auto limit = pixel(500, yOf(40.0f));
  EXPECT_GT(limit[0], 180);
  EXPECT_LT(limit[2], 80);
  // Row 368 lies 8 pixels below the 0 km/h line, in the braking strip. Column 800 falls in the
  // braked half and column 200 in the half without brakes.
  const auto braking = pixel(800, 368);
  const auto coasting = pixel(200, 368);
  EXPECT_LT(braking[2], 80);    // orange to red
  EXPECT_GT(coasting[2], 200);  // paper
}

}  // namespace
