#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/Log.h"
#include "engine/prefs/EncryptedPreferenceStore.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/engine/prefs/TemporaryDirectory.h"

namespace Kovrail::testing {

// A real preference store (SQLite file in a temporary directory) under the encrypting
// wrapper, as the game runs it. Reopen() drops both and opens the same file again, like
// the next run of the game.
class PreferenceStoreFixture : public ::testing::Test {
 protected:
  void SetUp() override { Reopen(); }
  // The services keep a plain pointer: never leave them one to a dead store.
  void TearDown() override { Attach(nullptr); }

  void Reopen() {
    m_encrypted.reset();
    m_plain.reset();
    m_plain = std::make_unique<engine::PreferenceStore>(m_directory.Path());
    m_encrypted = std::make_unique<engine::EncryptedPreferenceStore>(*m_plain, m_key);
    Attach(m_encrypted.get());
  }

  // Points the service under test at the store; called by every Reopen.
  virtual void Attach(engine::IPreferenceStore* store) = 0;

  engine::PreferenceStore& Plain() { return *m_plain; }
  engine::EncryptedPreferenceStore& Encrypted() { return *m_encrypted; }

  static bool AnyWarningContains(const engine::LogCapture& capture, std::string_view text) {
    for (const auto& message : capture.Messages())
      if (message.level == engine::LogLevel::Warning &&
          message.text.find(text) != std::string::npos)
        return true;
    return false;
  }

 private:
  engine::testing::TemporaryDirectory m_directory;
  engine::PreferenceKey m_key = engine::PreferenceKey::Generate();
  std::unique_ptr<engine::PreferenceStore> m_plain;
  std::unique_ptr<engine::EncryptedPreferenceStore> m_encrypted;
};

}  // namespace Kovrail::testing
