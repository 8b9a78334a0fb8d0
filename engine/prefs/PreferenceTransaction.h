#pragma once

#include "engine/prefs/IPreferenceStore.h"

namespace engine {

// Makes every change written to a store while it lives reach permanent storage together:
// the Save calls made meanwhile are held back, and Commit (or the end of the scope) saves
// all of them in one go. A process killed before that keeps none of them. A null store
// makes it do nothing.
class PreferenceTransaction {
 public:
  explicit PreferenceTransaction(IPreferenceStore* store) : m_store(store) {
    if (m_store) m_store->BeginSaveGroup();
  }
  ~PreferenceTransaction() { Commit(); }
  PreferenceTransaction(const PreferenceTransaction&) = delete;
  PreferenceTransaction& operator=(const PreferenceTransaction&) = delete;

  // False when the changes could not be kept (they stay pending for the next save).
  bool Commit() {
    if (!m_store) return m_committed;
    IPreferenceStore* store = m_store;
    m_store = nullptr;
    m_committed = store->EndSaveGroup();
    return m_committed;
  }

 private:
  IPreferenceStore* m_store;
  bool m_committed = true;
};

}  // namespace engine
