// Writes the synthesized sounds (content/sounds: train/ and player/) as mono 16-bit WAV
// files, or checks that a folder holds exactly what it would write.
#include <sndfile.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "PlayerSounds.h"
#include "TrainSounds.h"

namespace {

// Every clip, named by its path under the sounds folder.
std::vector<soundgen::Clip> MakeSounds() {
  std::vector<soundgen::Clip> clips;
  // Taking the vector by value lets the samples be moved out of it, not copied. A maker's own name
  // such as "a.wav" becomes "train/a.wav", the path that both writing and checking append to their
  // root folder.
  const auto add = [&clips](const char* folder, std::vector<soundgen::Clip> made) {
    for (auto& clip : made)
      clips.push_back({std::string(folder) + "/" + clip.file, std::move(clip.samples)});
  };
  add("train", soundgen::MakeTrainSounds());
  add("player", soundgen::MakePlayerSounds());
  return clips;
}

bool Write(const std::filesystem::path& file, const soundgen::Buffer& samples) {
  // Opening a file for writing doesn't create its folders, so they are made first; existing ones
  // are left as they are.
  std::filesystem::create_directories(file.parent_path());
  SF_INFO info{};
  info.samplerate = soundgen::kSampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* out = sf_open(file.string().c_str(), SFM_WRITE, &info);
  if (!out) {
    // No handle exists after a failed open, so the null argument asks for the library's last open
    // error.
    std::fprintf(stderr, "soundgen: cannot write %s: %s\n", file.string().c_str(),
                 sf_strerror(nullptr));
    return false;
  }
  const auto pcm = soundgen::ToPcm16(samples);
  const auto written = sf_write_short(out, pcm.data(), static_cast<sf_count_t>(pcm.size()));
  // Closing completes the header and flushes the data, so Check can read the file back as soon as
  // this returns.
  sf_close(out);
  return written == static_cast<sf_count_t>(pcm.size());
}

std::string ReadAll(const std::filesystem::path& file) {
  // A file that can't be opened gives an empty string, so a missing committed file counts as a
  // difference.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes every clip to a scratch folder and compares the bytes with the committed files.
int Check(const std::filesystem::path& committed, const std::vector<soundgen::Clip>& clips) {
  // The process id keeps runs going on at the same time out of each other's folder.
  const auto scratch =
      std::filesystem::temp_directory_path() / ("soundgen-check-" + std::to_string(::getpid()));
  bool same = true;
  for (const auto& clip : clips) {
    const auto fresh = scratch / clip.file;
    if (!Write(fresh, clip.samples)) return 1;
    if (ReadAll(fresh) != ReadAll(committed / clip.file)) {
      std::fprintf(stderr, "soundgen: %s is not what the generator makes\n", clip.file.c_str());
      // The loop goes on after a mismatch, so one run reports each clip that differs.
      same = false;
    }
  }
  std::filesystem::remove_all(scratch);
  return same ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 3 && std::string(argv[1]) == "--check")) {
    std::fprintf(stderr, "usage: soundgen <sounds folder> | --check <folder> | --list\n");
    // Bad usage exits with 2, while a failed write or a mismatch exits with 1.
    return 2;
  }
  const std::string target = argv[1];
  const auto clips = MakeSounds();
  if (target == "--check") return Check(argv[2], clips);
  if (target == "--list") {
    for (const auto& clip : clips)
      std::printf("%s %.2f s\n", clip.file.c_str(),
                  static_cast<double>(clip.samples.size()) / soundgen::kSampleRate);
    return 0;
  }
  bool ok = true;
  // Write stands left of the &&, so it still runs for the remaining clips after one has failed.
  for (const auto& clip : clips)
    ok = Write(std::filesystem::path(target) / clip.file, clip.samples) && ok;
  return ok ? 0 : 1;
}
