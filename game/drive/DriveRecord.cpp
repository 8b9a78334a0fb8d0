/*
 * Turns a drive record into bytes and back, and moves those bytes to and from a file. Encode lays
 * the fields out through Writer and Decode takes them through Reader in the same order; nothing in
 * the bytes names a field, so a change to one side needs the same change to the other. Reader
 * keeps one ok flag that stays false after the first bad read, which lets Decode run through the
 * fields and judge them once at the end. Hash serves the checksum and the report digest alike.
 */
#include "game/drive/DriveRecord.h"

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace Kovrail {

namespace {

constexpr std::string_view kMagic = "KVRDRIVE";
constexpr std::size_t kHeaderSize = 8 + 2 + 4;  // magic, version, total length
constexpr std::size_t kChecksumSize = 8;

class Writer {
 public:
  std::string bytes;
  template <class T>
  void Fixed(T value) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));  // little-endian machines only, as the game runs on
    bytes.append(raw, sizeof(T));
  }
  // Seven bits a byte, low bits first, with the top bit set while more follow: 300 becomes AC 02,
  // and values below 128 take one byte.
  void Varint(std::uint64_t value) {
    while (value >= 0x80) {
      bytes.push_back(static_cast<char>((value & 0x7f) | 0x80));
      value >>= 7;
    }
    bytes.push_back(static_cast<char>(value));
  }
  // Folds the sign into the lowest bit, so that small negative numbers stay short: 0, -1, 1, -2
  // become 0, 1, 2, 3. As a plain varint, -1 would take ten bytes.
  void Signed(std::int64_t value) {
    Varint((static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
  }
  void Text(std::string_view text) {
    Varint(text.size());
    bytes.append(text);
  }
};

class Reader {
 public:
  explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
  bool ok = true;
  template <class T>
  T Fixed() {
    T value{};
    if (!Take(sizeof(T))) return value;
    std::memcpy(&value, m_bytes.data() + m_at - sizeof(T), sizeof(T));
    return value;
  }
  std::uint64_t Varint() {
    std::uint64_t value = 0;
    // At most ten bytes, at shifts 0 to 63. Running out of bytes, or a tenth byte that still asks
    // for more, ends the loop and fails the read.
    for (int shift = 0; shift < 64 && Take(1); shift += 7) {
      const auto byte = static_cast<std::uint8_t>(m_bytes[m_at - 1]);
      value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
      if (!(byte & 0x80)) return value;
    }
    ok = false;
    return value;
  }
  std::int64_t Signed() {
    const std::uint64_t raw = Varint();
    return static_cast<std::int64_t>(raw >> 1) ^ -static_cast<std::int64_t>(raw & 1);
  }
  std::string Text() {
    const std::uint64_t size = Varint();
    if (!ok || !Take(size)) return {};
    return std::string(m_bytes.substr(m_at - size, size));
  }
  // A count of items of at least `itemSize` bytes each that the rest of the bytes can hold.
  std::uint64_t Count(std::size_t itemSize) {
    const std::uint64_t count = Varint();
    // Dividing the bytes left avoids the overflow that multiplying a huge count could cause. With
    // 12 bytes left and items of 5, a count of 3 fails, as 12 / 5 is 2. Decode reserves memory by
    // this count, so it must stay bounded.
    if (count > (m_bytes.size() - m_at) / itemSize) ok = false;
    return ok ? count : 0;
  }
  bool AtEnd() const { return m_at == m_bytes.size(); }

 private:
  bool Take(std::uint64_t size) {
    // m_at never passes the end, so the subtraction cannot wrap; m_at + size could, for a huge
    // size.
    if (!ok || size > m_bytes.size() - m_at) return ok = false;
    m_at += size;
    return true;
  }
  std::string_view m_bytes;
  std::size_t m_at = 0;
};

}  // namespace

// A call can go on from an earlier result: Hash(b, Hash(a)) equals the hash of a followed by b.
// Empty bytes return the given hash unchanged, which is how Hash({}) yields the start value.
std::uint64_t DriveRecord::Hash(std::string_view bytes, std::uint64_t hash) {
  for (const char c : bytes) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::uint64_t DriveRecord::ReportDigest(std::string_view report) {
  std::uint64_t hash = Hash({});
  std::size_t at = 0;
  while (at < report.size()) {
    std::size_t end = report.find('\n', at);
    if (end == std::string_view::npos) end = report.size();
    const std::string_view line = report.substr(at, end - at);
    // A kept line goes in behind a newline of its own, so moving a line break changes the digest,
    // while a missing newline at the end of the report does not.
    if (line.find("\"wallTime\"") == std::string_view::npos) hash = Hash(line, Hash("\n", hash));
    at = end + 1;
  }
  return hash;
}

std::string DriveRecord::Encode() const {
  Writer out;
  out.bytes.append(kMagic);
  out.Fixed<std::uint16_t>(kFormatVersion);
  out.Fixed<std::uint32_t>(0);  // the total length, filled in below
  out.Fixed(contentHash);
  out.Fixed(seed);
  for (const std::uint32_t word : randomAtStart.words) out.Fixed(word);
  out.Text(line);
  out.Text(scenePath);
  out.Fixed(static_cast<std::uint8_t>(train));
  out.Fixed(startStation);
  out.Signed(aiTrains.value_or(-1));
  out.Fixed(static_cast<std::uint8_t>(autopilot));
  out.Fixed(fps);
  out.Fixed(maxTime);
  out.Signed(startedAt);
  out.Fixed(static_cast<std::uint8_t>(end));
  out.Varint(frames);
  out.Fixed(simTime);
  out.Varint(penalties);
  out.Fixed(reportDigest);
  out.Varint(events.size());
  // Starts as a default event here and in Decode, so the first differences are undone the same way
  // as the rest.
  ControlEvent previous;
  for (const ControlEvent& event : events) {
    out.Varint(event.frame - previous.frame);  // events are in the order they happened
    out.Varint(event.step - previous.step);
    out.Fixed(static_cast<std::uint8_t>(event.source));
    out.Fixed(static_cast<std::uint8_t>(event.action));
    out.Signed(event.value);
    previous = event;
  }
  // Frame lengths of a real clock differ in their last bits from frame to frame: the
  // difference of their bit patterns is small.
  out.Varint(frameSeconds.size());
  // The first length is stored whole, as its pattern is combined with 0. Patterns 3F800000 and
  // then 3F800001 give a five-byte number and then a single 1.
  std::uint32_t previousBits = 0;
  for (const float seconds : frameSeconds) {
    const auto bits = std::bit_cast<std::uint32_t>(seconds);
    out.Varint(bits ^ previousBits);
    previousBits = bits;
  }
  // Counts the checksum that is still to be appended, and is put at offset 10 before hashing, so
  // that the checksum covers the length too.
  const auto total = static_cast<std::uint32_t>(out.bytes.size() + kChecksumSize);
  std::memcpy(out.bytes.data() + kMagic.size() + 2, &total, sizeof(total));
  out.Fixed(Hash(out.bytes));
  return out.bytes;
}

bool DriveRecord::Decode(std::string_view bytes, DriveRecord& record, std::string& error) {
  if (bytes.size() < kHeaderSize || bytes.substr(0, kMagic.size()) != kMagic) {
    error = "not a drive record";
    return false;
  }
  Reader header(bytes.substr(kMagic.size(), kHeaderSize - kMagic.size()));
  const auto version = header.Fixed<std::uint16_t>();
  const auto total = header.Fixed<std::uint32_t>();
  // Tested ahead of length and checksum, so a newer record gets the advice to update and not a
  // report of damage.
  if (version > kFormatVersion) {
    error = fmt::format(
        "the record has format version {}, newer than this game reads ({}): update the game",
        version, kFormatVersion);
    return false;
  }
  if (bytes.size() < total) {
    error = fmt::format("the record is truncated ({} of {} bytes)", bytes.size(), total);
    return false;
  }
  // Below 22 bytes the subtractions that follow could wrap. Extra bytes after the stated length
  // are refused as well.
  if (total < kHeaderSize + kChecksumSize || bytes.size() > total) {
    error = "the record is damaged (its length does not match)";
    return false;
  }
  std::uint64_t stored = 0;
  std::memcpy(&stored, bytes.data() + total - kChecksumSize, kChecksumSize);
  if (Hash(bytes.substr(0, total - kChecksumSize)) != stored) {
    error = "the record was changed or damaged (its checksum does not match)";
    return false;
  }

  Reader in(bytes.substr(kHeaderSize, total - kHeaderSize - kChecksumSize));
  // Filled apart from the caller's record, which stays as it was when decoding fails.
  DriveRecord r;
  r.contentHash = in.Fixed<std::uint64_t>();
  r.seed = in.Fixed<std::uint32_t>();
  for (std::uint32_t& word : r.randomAtStart.words) word = in.Fixed<std::uint32_t>();
  r.line = in.Text();
  r.scenePath = in.Text();
  const auto train = in.Fixed<std::uint8_t>();
  r.train = static_cast<TrainType>(train);
  r.startStation = in.Fixed<std::uint16_t>();
  const std::int64_t aiTrains = in.Signed();
  if (aiTrains >= 0) r.aiTrains = static_cast<std::int32_t>(aiTrains);
  r.autopilot = in.Fixed<std::uint8_t>() != 0;
  r.fps = in.Fixed<float>();
  r.maxTime = in.Fixed<double>();
  r.startedAt = in.Signed();
  const auto end = in.Fixed<std::uint8_t>();
  r.end = static_cast<End>(end);
  r.frames = static_cast<std::uint32_t>(in.Varint());
  r.simTime = in.Fixed<double>();
  r.penalties = static_cast<std::uint32_t>(in.Varint());
  r.reportDigest = in.Fixed<std::uint64_t>();
  // Five bytes is the least an event takes: one each for frame, step, source, action and value.
  const std::uint64_t eventCount = in.Count(5);
  r.events.reserve(eventCount);
  ControlEvent previous;
  bool validEvents = true;
  for (std::uint64_t i = 0; i < eventCount && in.ok; ++i) {
    ControlEvent event;
    event.frame = previous.frame + static_cast<std::uint32_t>(in.Varint());
    event.step = previous.step + static_cast<std::uint32_t>(in.Varint());
    const auto source = in.Fixed<std::uint8_t>();
    const auto action = in.Fixed<std::uint8_t>();
    event.value = static_cast<std::int32_t>(in.Signed());
    // Actions start at 1, so 0 is refused. The casts below may hold bad values until the flag is
    // tested after the loops, but r is then dropped.
    validEvents =
        validEvents && source <= kLastControlSource && action >= 1 && action <= kLastControlAction;
    event.source = static_cast<ControlSource>(source);
    event.action = static_cast<ControlAction>(action);
    r.events.push_back(event);
    previous = event;
  }
  const std::uint64_t frameCount = in.Count(1);
  r.frameSeconds.reserve(frameCount);
  std::uint32_t bits = 0;
  for (std::uint64_t i = 0; i < frameCount && in.ok; ++i) {
    bits ^= static_cast<std::uint32_t>(in.Varint());
    r.frameSeconds.push_back(std::bit_cast<float>(bits));
  }
  // A checksum that matches over bad fields: written by something else than this game.
  if (!in.ok || !in.AtEnd() || !validEvents || train > 1 || end > 2) {
    error = "the record's fields are not valid for this format version";
    return false;
  }
  record = std::move(r);
  return true;
}

bool DriveRecord::Write(const std::string& path, std::string& error) const {
  const std::string bytes = Encode();
  // Written beside and renamed into place, so that a reader never sees half a record.
  const std::string partial = path + ".part";
  {
    // A file that could not be opened also fails the write, so the one test after it covers both.
    // The block closes the stream before the rename.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      error = "cannot write drive record " + path;
      return false;
    }
  }
  std::error_code failure;
  std::filesystem::rename(partial, path, failure);
  if (failure) {
    error = fmt::format("cannot write drive record {}: {}", path, failure.message());
    std::filesystem::remove(partial, failure);
    return false;
  }
  return true;
}

bool DriveRecord::Read(const std::string& path, DriveRecord& record, std::string& error) {
  std::error_code failure;
  // Opening a folder as a stream can succeed on some systems, so it is ruled out first.
  if (std::filesystem::is_directory(path, failure)) {
    error = "the record " + path + " is a folder";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::filesystem::exists(path, failure) ? "cannot read the record " + path
                                                   : "the record " + path + " does not exist";
    return false;
  }
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string reason;
  if (!Decode(bytes.str(), record, reason)) {
    error = path + ": " + reason;
    return false;
  }
  return true;
}

}  // namespace Kovrail
