/*
 * Follows a drive from start to end and hands its record to a background thread for writing.
 * BeginDrive fills the start of the record from what DriveSetup last applied; OnLateFrame adds
 * frame lengths and watches for the end; Finish stops the journal and the tape and fills in the
 * outcome. Encoding and drawing happen on the calling thread, so the background job works on its
 * own data and touches no member of the recorder. WaitForWrites collects what those jobs report.
 */
#include "game/drive/DriveRecorder.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>

#include <fmt/format.h>

#include "engine/assets/Texture.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/ControlJournal.h"
#include "game/drive/DriveSetup.h"
#include "game/drive/DriveTape.h"
#include "game/drive/GameManager.h"
#include "game/drive/TapeChart.h"
#include "game/rules/PenaltySystem.h"

namespace Kovrail {

namespace fs = std::filesystem;

DriveRecorder::DriveRecorder(engine::World& world)
    : m_world(world), m_journal(world.GetService<ControlJournal>()) {}

DriveRecorder::~DriveRecorder() {
  // The subscription's callback holds this, so it goes first; then the writes still running are
  // waited for, and failures nobody collected are logged.
  m_lateFrame.Remove();
  for (const std::string& failure : WaitForWrites()) engine::Log::Warning(failure);
}

void DriveRecorder::BeginDrive() {
  // DriveSetup::Apply has to have run for this drive already; otherwise the record describes the
  // one applied before it.
  const DriveSetup::Start& start = DriveSetup::LastStart();
  m_record = DriveRecord{};
  m_record.contentHash = DriveSetup::ContentHash(m_world, start.drive);
  m_record.seed = DriveSetup::LastSeed();
  // The state Apply copied, not the present one, as loading the scene may have drawn numbers
  // since.
  m_record.randomAtStart = start.random;
  m_record.line = start.drive.line.empty() ? start.drive.scenePath : start.drive.line;
  m_record.scenePath = start.drive.scenePath;
  m_record.train = start.drive.train;
  m_record.startStation = start.drive.startStation;
  m_record.aiTrains = start.drive.aiTrains;
  m_record.autopilot = m_settings.autopilot;
  m_record.fps = m_settings.fps;
  m_record.maxTime = m_settings.maxTime;
  m_record.startedAt = static_cast<std::int64_t>(std::time(nullptr));
  m_journal.Begin();
  m_world.GetService<DriveTape>().Begin();
  m_recording = true;
  m_lateFrame = m_world.LateFrame().Subscribe([this] { OnLateFrame(); });
}

void DriveRecorder::OnLateFrame() {
  if (!m_recording) return;
  if (m_record.fps <= 0.0f && m_journal.Frame() > 0)
    m_record.frameSeconds.push_back(m_world.GetTime().unscaledDeltaTime);
  const GameManager* manager = GameManager::Instance;
  if (!manager || !manager->GamePaused) return;
  // The same tests as the headless runner's: the end window, or the fail window.
  if (manager->RouteFinished)
    Finish(DriveRecord::End::Finished);
  else if (PenaltySystem::Count() >= PenaltySystem::PenaltiesLimit)
    Finish(DriveRecord::End::Failed);
  else
    return;
  if (m_settings.writeOnEnd) WriteInBackground();
}

const DriveRecord& DriveRecorder::Finish(DriveRecord::End end) {
  // A second call changes nothing and returns the record already ended, without raising the event
  // again.
  if (!m_recording) return m_record;
  m_recording = false;
  m_lateFrame.Remove();
  m_journal.Stop();
  m_world.GetService<DriveTape>().End();
  m_record.end = end;
  m_record.frames = m_journal.Frame();
  m_record.simTime = m_world.GetTime().unscaledTime;
  // A negative count would turn into a huge number when cast: -1 into 4294967295.
  m_record.penalties = static_cast<std::uint32_t>(std::max(PenaltySystem::Count(), 0));
  m_record.events = m_journal.Events();
  m_finished.Raise(m_record);
  return m_record;
}

void DriveRecorder::WriteInBackground() {
  if (!m_settings.keep) return;
  std::vector<fs::path> targets;
  if (!m_settings.path.empty()) targets.emplace_back(m_settings.path);
  if (!m_settings.folder.empty()) {
    char stamp[32] = {};
    const std::time_t started = static_cast<std::time_t>(m_record.startedAt);
    std::tm utc{};
    gmtime_r(&started, &utc);
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &utc);
    // Names sort by start time; drives started in the same second are told apart.
    for (int n = 0;; ++n) {
      const fs::path name =
          m_settings.folder / fmt::format("drive-{}-{:02}{}", stamp, n, DriveRecord::kExtension);
      std::error_code ignored;
      // An error counts as a free name, so a folder that cannot be examined does not keep the loop
      // going.
      if (!fs::exists(name, ignored)) {
        targets.push_back(name);
        break;
      }
    }
  }
  if (targets.empty()) return;
  // Drawn here, where the tape is; encoded and written in the background.
  std::shared_ptr<engine::Texture> thumbnail;
  if (!m_settings.folder.empty()) {
    TapeChart::View view;
    view.width = kThumbnailWidth;
    view.height = kThumbnailHeight;
    thumbnail = TapeChart::Draw(m_world.GetService<DriveTape>(), view);
  }
  // The future is kept because dropping one from std::async waits for its thread right here.
  // Encode runs before the thread starts, so later changes to m_record do not reach the file.
  m_writes.push_back(std::async(std::launch::async, WriteAll, m_record.Encode(), std::move(targets),
                                m_settings.folder, std::move(thumbnail)));
}

std::string DriveRecorder::WriteAll(std::string bytes, const std::vector<fs::path>& targets,
                                    const fs::path& folder,
                                    const std::shared_ptr<engine::Texture>& thumbnail) {
  std::string failures;
  std::error_code failure;
  if (!folder.empty()) fs::create_directories(folder, failure);
  for (const fs::path& target : targets) {
    const fs::path partial = fs::path(target.string() + ".part");
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out) {
        failures += fmt::format("Cannot write drive record {}; ", target.string());
        continue;
      }
    }
    fs::rename(partial, target, failure);
    if (failure)
      failures +=
          fmt::format("Cannot write drive record {}: {}; ", target.string(), failure.message());
    // The thumbnail goes with the record in the folder; the one at the program's own path gets
    // none unless it lies there too.
    std::string reason;
    if (thumbnail && target.parent_path() == folder &&
        !TapeChart::WritePng(*thumbnail, ThumbnailOf(target).string(), reason))
      failures += reason + "; ";
  }
  if (!folder.empty()) {
    const std::vector<fs::path> recent = RecentDrives(folder);
    // Runs after the new record is written, so that one counts too: with 21 records, index 20, the
    // last by name, goes along with its thumbnail.
    for (std::size_t i = kKeptDrives; i < recent.size(); ++i) {
      fs::remove(recent[i], failure);
      fs::remove(ThumbnailOf(recent[i]), failure);
    }
  }
  return failures;
}

std::vector<std::string> DriveRecorder::WaitForWrites() {
  std::vector<std::string> failures;
  for (auto& write : m_writes) {
    // get waits for the thread and works once for each future, hence the clear below. An empty
    // string means the write reported no failure.
    std::string failure = write.get();
    if (!failure.empty()) failures.push_back(std::move(failure));
  }
  m_writes.clear();
  return failures;
}

fs::path DriveRecorder::ThumbnailOf(const fs::path& record) {
  return fs::path(record).replace_extension(".png");
}

fs::path DriveRecorder::FolderIn(const fs::path& dataDir) { return dataDir / "drives"; }

std::vector<fs::path> DriveRecorder::RecentDrives(const fs::path& folder) {
  std::vector<fs::path> records;
  std::error_code failure;
  for (const auto& entry : fs::directory_iterator(folder, failure))
    if (entry.is_regular_file(failure) && entry.path().extension() == DriveRecord::kExtension)
      records.push_back(entry.path());
  // Newest first follows from the names, which carry the UTC start time from the year down; file
  // times play no part. A .part file has another extension and is passed over, and a missing
  // folder gives an empty list.
  std::sort(records.begin(), records.end(), std::greater<>());
  return records;
}

}  // namespace Kovrail
