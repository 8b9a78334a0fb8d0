#include "engine/assets/DirectoryContentSource.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {

namespace {

bool IsInside(const std::filesystem::path& path, const std::filesystem::path& root) {
  auto [rootEnd, pathIt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return rootEnd == root.end();
}

}  // namespace

DirectoryContentSource::DirectoryContentSource(std::filesystem::path root) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(root, error);
  if (error) absolute = std::move(root);
  std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
  m_root = error ? absolute.lexically_normal() : canonical;
  // A trailing separator would leave an empty last element that no file path shares.
  if (!m_root.has_filename()) m_root = m_root.parent_path();
}

bool DirectoryContentSource::Read(const std::string& path, std::string& bytes,
                                  std::string& reason) const {
  std::error_code error;
  std::filesystem::path full = m_root / path;
  std::filesystem::file_status status = std::filesystem::status(full, error);
  if (error || !std::filesystem::exists(status)) {
    reason = "file not found";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    reason = "not a regular file";
    return false;
  }
  std::filesystem::path resolved = std::filesystem::canonical(full, error);
  if (error || !IsInside(resolved, m_root)) {
    reason = "the file lies outside the content folder";
    return false;
  }
  std::ifstream in(resolved, std::ios::binary);
  if (!in) {
    reason = "the file cannot be opened";
    return false;
  }
  // One read of the whole file: a character at a time costs more than parsing some files.
  bytes.clear();
  std::error_code sizeError;
  const std::uintmax_t size = std::filesystem::file_size(resolved, sizeError);
  if (!sizeError) {
    bytes.resize(static_cast<std::size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
  }
  // Whatever the size missed (a file that grew meanwhile) comes the slow way.
  if (!in.eof()) bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    reason = "the file cannot be read";
    return false;
  }
  return true;
}

}  // namespace engine
