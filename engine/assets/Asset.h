#pragma once

#include <memory>
#include <string>

#include "engine/assets/TypeRegistry.h"

namespace engine {

class ContentSource;

// Base of authored assets (map data, catalogues, textures, fonts, sounds): a registered
// record that remembers the content path it was loaded from.
class Asset : public Reflected {
  KOVRAIL_TYPE(Asset)
  // "maps/Line1.json"; empty for assets made in code.
  const std::string& GetPath() const { return m_path; }
  void SetPath(std::string path) { m_path = std::move(path); }

  // Types whose files are big and often never looked at (mesh geometry in a run that draws
  // nothing) say true: the database then keeps the file's text and the fields are read from
  // it on first use, with any problem in them reported then. Their fields must not refer to
  // other assets or objects, which a later read could not resolve.
  virtual bool ReadsFieldsOnFirstUse() const { return false; }
  // Reads the fields the database left for later, if any; every accessor of such a type
  // calls it first. Main thread only, like loading.
  void ReadDeferredFields() const {
    if (m_deferredText || m_fieldsLeftInFile) ReadDeferredFieldsNow();
  }
  // Used by the database: the whole text of the file this asset came from.
  void DeferFields(std::shared_ptr<const std::string> fileText) {
    m_deferredText = std::move(fileText);
  }

  // Used by the database: the content the file was read from, so that an asset can give up
  // data it holds in memory and read it from its file again when it is next needed.
  void SetOrigin(std::shared_ptr<const ContentSource> origin) { m_origin = std::move(origin); }
  bool CanReadFileAgain() const { return m_origin && !m_path.empty(); }
  // The file's bytes once more; false with the reason (an asset made in code has no file).
  bool ReadFileAgain(std::string& bytes, std::string& reason) const;

 protected:
  // For types that read their fields on first use: the fields are read from the file again
  // on next use, so the caller may free what they hold. False (nothing changes) for an
  // asset that has no file to read again.
  bool LeaveFieldsInFile();
  bool AreFieldsLeftInFile() const { return m_fieldsLeftInFile; }
  bool HasFieldsToRead() const { return m_deferredText || m_fieldsLeftInFile; }

 private:
  void ReadDeferredFieldsNow() const;

  std::string m_path;
  mutable std::shared_ptr<const std::string> m_deferredText;
  std::shared_ptr<const ContentSource> m_origin;
  mutable bool m_fieldsLeftInFile = false;
};

}  // namespace engine
