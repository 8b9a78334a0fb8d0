#pragma once

#include <cstddef>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "game/drive/DriveRecord.h"

namespace engine {
class Texture;
class World;
}  // namespace engine

namespace Kovrail {

class ControlJournal;

// Records every drive of a world: it begins when the game manager wakes, keeps the control
// journal and (on the real clock) the length of every frame, and ends when the end or fail
// window opens, or when the program that runs the drive stops it. The record is written in
// the background (a file named by the program, and the folder of recent drives, of which
// the newest kKeptDrives are kept), so that writing never holds up a frame.
class DriveRecorder {
 public:
  static constexpr std::size_t kKeptDrives = 20;

  struct Settings {
    bool keep = true;              // false: nothing is written (a replay, a test)
    float fps = 0.0f;              // of the program's fixed clock; 0: the real clock
    bool autopilot = false;        // the program put the autopilot on the train
    double maxTime = 0.0;          // simulated seconds the program allows; 0: no limit
    std::filesystem::path folder;  // recent drives; empty: none kept
    std::string path;              // written there too when set
    // False: the program ends the record itself and writes it (it adds its report).
    bool writeOnEnd = true;
  };

  explicit DriveRecorder(engine::World& world);
  ~DriveRecorder();
  DriveRecorder(const DriveRecorder&) = delete;
  DriveRecorder& operator=(const DriveRecorder&) = delete;

  void Configure(const Settings& settings) { m_settings = settings; }
  const Settings& GetSettings() const { return m_settings; }

  // A new record, from the last drive applied (the game manager calls it as it wakes).
  void BeginDrive();
  bool Recording() const { return m_recording; }
  // Ends the record with how the drive went; the record of the last drive.
  const DriveRecord& Finish(DriveRecord::End end);
  const DriveRecord& Record() const { return m_record; }
  DriveRecord& Record() { return m_record; }
  // Writes the record in the background where the settings say.
  void WriteInBackground();
  // Waits for the background writes; the reasons of those that failed.
  std::vector<std::string> WaitForWrites();
  // Raised on the main thread when a record ends.
  engine::Event<const DriveRecord&>& Finished() { return m_finished; }

  // Asks the program to play a record back (the menu's list of recent drives).
  void RequestReplay(std::string path) { m_replayRequest = std::move(path); }
  std::string TakeReplayRequest() { return std::exchange(m_replayRequest, {}); }

  // A record's tape thumbnail, written beside it.
  static std::filesystem::path ThumbnailOf(const std::filesystem::path& record);
  static constexpr int kThumbnailWidth = 360;
  static constexpr int kThumbnailHeight = 72;

  // The recent drives' folder in a data folder, and its records, newest first.
  static std::filesystem::path FolderIn(const std::filesystem::path& dataDir);
  static std::vector<std::filesystem::path> RecentDrives(const std::filesystem::path& folder);

 private:
  void OnLateFrame();
  static std::string WriteAll(std::string bytes, const std::vector<std::filesystem::path>& targets,
                              const std::filesystem::path& folder,
                              const std::shared_ptr<engine::Texture>& thumbnail);

  engine::World& m_world;
  ControlJournal& m_journal;
  Settings m_settings;
  DriveRecord m_record;
  bool m_recording = false;
  engine::Subscription m_lateFrame;
  engine::Event<const DriveRecord&> m_finished;
  std::vector<std::future<std::string>> m_writes;
  std::string m_replayRequest;
};

}  // namespace Kovrail
