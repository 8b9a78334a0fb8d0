/*
 * Carries the quality level, texture limit and anti-aliasing between QualitySettings and a JSON
 * file. Load checks all three in a StoredChoice before it touches the settings, so a bad file
 * never applies half a choice. SaveChanges hooks Save to the Changed event, which every setter
 * raises; calling Load first keeps it from rewriting the file while it applies the values.
 */
#include "engine/render/QualityConfigFile.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/render/QualitySettings.h"

namespace engine {

namespace {

using Json = nlohmann::json;

struct StoredChoice {
  int level = 0;
  int textureLimit = 0;
  int antiAliasing = 0;
};

// The whole number stored under `key` within [min, max]; else the reason it is not.
bool ReadInt(const Json& json, const char* key, int min, int max, int& out, std::string& reason) {
  auto it = json.find(key);
  if (it == json.end() || !it->is_number_integer()) {
    reason = Format("\"{0}\" is missing or not a whole number", key);
    return false;
  }
  // Compared as long long before narrowing: 4294967297 cast straight to int would typically become
  // 1 and pass.
  const auto value = it->get<long long>();
  if (value < min || value > max) {
    reason = Format("\"{0}\" is {1}, outside {2}..{3}", key, value, min, max);
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

bool Parse(const std::string& text, StoredChoice& choice, std::string& reason) {
  // The false turns exceptions off, so malformed or empty text comes back as a discarded value.
  const Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    reason = "not valid JSON";
    return false;
  }
  if (!json.is_object()) {
    reason = "not a JSON object";
    return false;
  }
  if (!ReadInt(json, "level", 0, QualitySettings::GetLevelCount() - 1, choice.level, reason) ||
      !ReadInt(json, "textureLimit", 0, 3, choice.textureLimit, reason) ||
      !ReadInt(json, "antiAliasing", 0, 8, choice.antiAliasing, reason))
    return false;
  // The range check lets 3, 5, 6 and 7 through; they are refused here, while 1 passes and
  // SetAntiAliasing stores it as 0.
  const int samples = choice.antiAliasing;
  if (samples != 0 && samples != 1 && samples != 2 && samples != 4 && samples != 8) {
    reason = Format("\"antiAliasing\" is {0}, not 0, 1, 2, 4 or 8", samples);
    return false;
  }
  return true;
}

}  // namespace

QualityConfigFile::QualityConfigFile(std::filesystem::path file) : m_file(std::move(file)) {}

std::filesystem::path QualityConfigFile::In(const std::filesystem::path& dataDirectory) {
  return dataDirectory / "quality.json";
}

bool QualityConfigFile::Load(int defaultLevel) {
  std::error_code error;
  if (!std::filesystem::exists(m_file, error)) {  // first run
    QualitySettings::SetQualityLevel(defaultLevel);
    return false;
  }
  std::ifstream in(m_file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  StoredChoice choice;
  // Stays the reported reason when the file does not open, because Parse is then not reached.
  std::string reason = "cannot be read";
  if (!in.bad() && in.is_open() && Parse(text, choice, reason)) {
    // The level goes first because it overwrites the other two with its preset's values: with the
    // built-in level 3 and a stored antiAliasing of 2, this sets 0 and the last call sets 2.
    QualitySettings::SetQualityLevel(choice.level);
    QualitySettings::SetMasterTextureLimit(choice.textureLimit);
    QualitySettings::SetAntiAliasing(choice.antiAliasing);
    return true;
  }
  Log::Warning(Format("Quality settings {0}: {1}; starting at the default quality level",
                      m_file.string(), reason));
  QualitySettings::SetQualityLevel(defaultLevel);
  return false;
}

bool QualityConfigFile::Save() const {
  const Json json = {{"level", QualitySettings::GetQualityLevel()},
                     {"textureLimit", QualitySettings::GetMasterTextureLimit()},
                     {"antiAliasing", QualitySettings::GetAntiAliasing()}};
  std::error_code error;
  // A failure here is not checked, as opening the temporary file then fails and is reported below.
  if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), error);
  std::filesystem::path temporary = m_file;
  // The process id keeps two running instances from writing the same temporary file.
  temporary += Format(".{0}.tmp", static_cast<long>(::getpid()));
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << json.dump(2) << '\n';
    // Closing flushes the buffer, so a full disk shows in the stream state before the rename.
    out.close();
    if (!out) {
      Log::Warning(Format("Quality settings {0}: cannot be written", temporary.string()));
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  std::filesystem::rename(temporary, m_file, error);
  if (error) {
    // Logged before the cleanup, since remove overwrites error.
    Log::Warning(Format("Quality settings {0}: not saved ({1})", m_file.string(), error.message()));
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

void QualityConfigFile::SaveChanges() {
  // The callback holds this and drops Save's result, so a failed write shows only as a warning.
  m_changed = QualitySettings::Changed().Subscribe([this] { Save(); });
}

}  // namespace engine
