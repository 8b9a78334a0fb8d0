/*
 * Turns the JSON text of a line into a LineDescription, or into a list of faults tied to source
 * lines. ReadDescription parses the text, then a shared Reader pulls out typed values and adds
 * what is wrong to one error list, standing in a default or zero so that reading goes on and one
 * run can report many faults. CheckLayout compares the parts with each other only once the single
 * values have passed. A description comes back only when the error list is empty. CheckNamedFiles
 * is a separate step because it needs the disk, while ReadDescription works on the text alone.
 */
#include "tools/linec/LineDescription.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "tools/linec/SourceJson.h"

namespace linec {

namespace {

using Pointer = nlohmann::json::json_pointer;

// The names are matched exactly, case included. Apart from None, each value is a single bit of its
// own. A turnaround without a code falls back to the bare number 4, the value of ALS40 here, so
// the two must change together.
const std::pair<const char*, int> kCodes[] = {{"None", 0},  {"ALSOCh", 1}, {"ALS0", 2},
                                              {"ALS40", 4}, {"ALS60", 8},  {"ALS70", 16},
                                              {"ALS80", 32}};
// ReadDescription writes these numbers out by hand: {0, 1} when no train is listed and {1} for a
// line that allows the M110 only. Renumbering a type means changing those places too.
const std::pair<const char*, int> kTrains[] = {{"Type_81_71", 0}, {"Type_M110", 1}};

// The g format drops trailing zeros, so 110.0 reads "110 m" in a message and not "110.000000 m".
std::string Metres(double value) { return fmt::format("{:g} m", value); }

// No number of a line lies farther out than this (metres, degrees, per mille, ...): a value
// beyond it is a slip of the keyboard, and would make the compiler's outputs grow with it.
constexpr double kMaxMagnitude = 1.0e6;
constexpr double kMaxLineLength = 100000.0;  // metres
// Train ids run 1..255 on a line, the player's train included.
constexpr int kMaxComputerTrains = 254;

// Letters to change, add or drop to turn one key into the other.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // One row of the distance table is enough: after round i, row[j] is the distance between the
  // first i letters of a and the first j letters of b. Before the first round a has given no
  // letters, so reaching j letters of b costs j additions.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // The cell up and to the left is about to be overwritten, so its old value is carried along in
    // this variable.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      // The three choices are dropping a letter of a (row[j], still from the last round), adding a
      // letter of b (row[j - 1], already from this round), and changing or keeping a letter (the
      // diagonal, plus 1 if they differ). Two swapped letters count as two: "lenght" is at
      // distance 2 from "length".
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Typed access to one object of the description; faults go to the shared list.
class Reader {
 public:
  // Both arguments are kept by reference, so the source and the error list must outlive the
  // Reader.
  Reader(const SourceJson& source, std::vector<DescriptionError>& errors)
      : m_source(source), m_errors(errors) {}

  // Recording a fault does not stop anything: the caller carries on with whatever value it has.
  // One slip can therefore give more than one entry; a station without an id is reported for the
  // missing key and again because the 0 put in its place is outside 1..65535.
  void Error(const Pointer& at, std::string reason) {
    m_errors.push_back({m_source.LineOf(at), std::move(reason)});
  }
  // Returns null only when the key is absent. A key written with a JSON null is found, so the
  // typed readers report it as a wrong type instead of using the default. The pointer leads into
  // the parsed document and lives as long as that does. The object pointer must already resolve to
  // something in the document.
  const nlohmann::json* Find(const Pointer& object, const char* key) {
    const nlohmann::json& holder = m_source.Root()[object];
    auto found = holder.find(key);
    return found == holder.end() ? nullptr : &*found;
  }
  // An empty fallback makes the key required. A missing key is reported at the object, since it
  // has no place of its own, and a bad value at the key. After a fault the result is the fallback
  // or 0, which callers may store because ReadDescription discards the description once there are
  // errors.
  double Number(const Pointer& object, const char* key, std::optional<double> fallback,
                const char* what) {
    const nlohmann::json* value = Find(object, key);
    if (!value) {
      if (!fallback) Error(object, fmt::format("{} needs \"{}\"", what, key));
      return fallback.value_or(0.0);
    }
    if (!value->is_number()) {
      Error(object / key, fmt::format("\"{}\" of {} must be a number", key, what));
      return fallback.value_or(0.0);
    }
    const double number = value->get<double>();
    // Besides catching slips, this bound keeps the number well inside the range of int, which the
    // cast in Integer depends on.
    if (!std::isfinite(number) || std::abs(number) > kMaxMagnitude) {
      Error(object / key, fmt::format("\"{}\" of {} is {}, out of any sane range (at most {:g})",
                                      key, what, value->dump(), kMaxMagnitude));
      return fallback.value_or(0.0);
    }
    return number;
  }
  int Integer(const Pointer& object, const char* key, std::optional<int> fallback,
              const char* what) {
    const double value = Number(object, key, fallback, what);
    // A whole number written with a decimal point, such as 3.0, passes. 3.5 is reported, and the
    // cast below then cuts it to 3.
    if (value != std::floor(value)) Error(object / key, fmt::format("\"{}\" must be whole", key));
    return static_cast<int>(value);
  }
  bool Bool(const Pointer& object, const char* key, bool fallback) {
    const nlohmann::json* value = Find(object, key);
    if (!value) return fallback;
    if (!value->is_boolean()) {
      Error(object / key, fmt::format("\"{}\" must be true or false", key));
      return fallback;
    }
    return value->get<bool>();
  }
  std::string String(const Pointer& object, const char* key,
                     const std::optional<std::string>& fallback, const char* what) {
    const nlohmann::json* value = Find(object, key);
    if (!value) {
      if (!fallback) Error(object, fmt::format("{} needs \"{}\"", what, key));
      return fallback.value_or("");
    }
    if (!value->is_string()) {
      Error(object / key, fmt::format("\"{}\" of {} must be a text", key, what));
      return fallback.value_or("");
    }
    return value->get<std::string>();
  }
  // Looks a text up in one of the name tables. With a fallback, String is given an empty default,
  // so an absent key comes back as empty text and yields the fallback without an error. Without
  // one, String has already reported the absent key, and the early return on empty text avoids a
  // second message about an unknown name.
  template <std::size_t N>
  int Named(const Pointer& object, const char* key, const std::pair<const char*, int> (&names)[N],
            std::optional<int> fallback, const char* what) {
    const std::string text =
        String(object, key, fallback ? std::optional<std::string>("") : std::nullopt, what);
    if (text.empty()) return fallback.value_or(0);
    for (const auto& [name, value] : names)
      if (text == name) return value;
    Error(object / key, fmt::format("unknown {} \"{}\"", key, text));
    return fallback.value_or(0);
  }
  // Every key of the object must be one of `known`: a misspelt key would otherwise leave
  // its value at the default without a word.
  void Keys(const Pointer& object, std::initializer_list<std::string_view> known,
            std::string_view what) {
    const nlohmann::json& holder = m_source.Root()[object];
    // An entry that is not an object has no keys to compare; its wrong type is for the caller to
    // report.
    if (!holder.is_object()) return;
    for (auto it = holder.begin(); it != holder.end(); ++it) {
      const std::string& key = it.key();
      if (std::find(known.begin(), known.end(), key) != known.end()) continue;
      std::string_view closest;
      // Distance 0 cannot occur here because exact matches were skipped above, so a suggestion is
      // one or two edits away. Between equally close keys the one listed first wins, as only a
      // smaller distance replaces it.
      std::size_t best = 3;  // suggest only near misses
      for (std::string_view candidate : known)
        if (const std::size_t distance = EditDistance(key, candidate); distance < best)
          best = distance, closest = candidate;
      Error(object / key, closest.empty()
                              ? fmt::format("unknown key \"{}\" in {}", key, what)
                              : fmt::format("unknown key \"{}\" in {}; did you mean \"{}\"?", key,
                                            what, closest));
    }
  }
  // An absent track means track 1. A wrong number is reported but still returned, so code that
  // runs before the error list is checked must not use the result as an index.
  int Track(const Pointer& object, const char* what) {
    const int track = Integer(object, "track", 1, what);
    if (track != 1 && track != 2) Error(object / "track", "\"track\" must be 1 or 2");
    return track;
  }
  // Calls `each` with the pointer of every element of the list `key` (absent: none).
  void List(const char* key, const std::function<void(const Pointer&)>& each) {
    // The empty pointer stands for the whole document, so only top-level lists can be read this
    // way.
    const nlohmann::json* list = Find(Pointer(), key);
    if (!list) return;
    if (!list->is_array()) return Error(Pointer() / key, fmt::format("\"{}\" must be a list", key));
    for (std::size_t i = 0; i < list->size(); ++i) {
      const Pointer at = Pointer() / key / i;
      if (!(*list)[i].is_object()) {
        Error(at, fmt::format("entries of \"{}\" must be objects", key));
        // A bad entry is skipped, not fatal, so the entries after it are still read and checked.
        continue;
      }
      each(at);
    }
  }
  int Line(const Pointer& at) const { return m_source.LineOf(at); }

 private:
  const SourceJson& m_source;
  std::vector<DescriptionError>& m_errors;
};

// A stretch along the line in metres, reduced to what CheckOverlaps needs: the source line to
// blame and the words that name it in the message.
struct Span {
  double from, to;
  int line;
  std::string what;
};

// Reports every pair of spans that share more than a point.
void CheckOverlaps(std::vector<Span> spans, std::vector<DescriptionError>& errors) {
  // Sorting by start means an earlier span can overlap a later one only by reaching past its
  // start, so one comparison is enough. The sort is stable so that of two spans with the same
  // start, the one written later is blamed.
  std::stable_sort(spans.begin(), spans.end(),
                   [](const Span& a, const Span& b) { return a.from < b.from; });
  // Comparing with all earlier spans, not just the neighbour, matters when a long one reaches over
  // several. With 0..100, 10..20 and 50..60, the last clears its neighbour but still overlaps the
  // first. Spans that merely touch, such as 0..100 and 100..200, pass, and the small tolerance
  // absorbs rounding in computed ends.
  for (std::size_t i = 1; i < spans.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (spans[j].to > spans[i].from + 1e-6)
        errors.push_back({spans[i].line, fmt::format("{} overlaps {} ({}..{} and {}..{})",
                                                     spans[i].what, spans[j].what, spans[i].from,
                                                     spans[i].to, spans[j].from, spans[j].to)});
}

// Reads each station and checks what can be judged from the station itself, plus ids already used
// by earlier ones. Where it sits on the line, and what it shares that place with, is left to
// CheckLayout.
void ReadStations(Reader& r, LineDescription& line) {
  r.List("stations", [&](const Pointer& at) {
    StationDescription s;
    s.line = r.Line(at);
    r.Keys(at,
           {"id", "name", "at", "platformLength", "side", "platformWidth", "stopMark", "passengers",
            "doors", "clocks", "mirrors", "spawn", "terminus", "endPointBefore"},
           "a station");
    s.id = r.Integer(at, "id", std::nullopt, "a station");
    const std::string what = fmt::format("station {}", s.id);
    s.name = r.String(at, "name", std::nullopt, what.c_str());
    s.at = r.Number(at, "at", std::nullopt, what.c_str());
    s.platformLength = r.Number(at, "platformLength", 110.0, what.c_str());
    const std::string side = r.String(at, "side", "left", what.c_str());
    if (side != "left" && side != "right")
      r.Error(at / "side", "\"side\" must be \"left\" (island) or \"right\" (side platforms)");
    s.leftSide = side != "right";
    s.platformWidth = r.Number(at, "platformWidth", 5.0, what.c_str());
    // The default follows the platform length, which must be read first: a platform of 110 m puts
    // the mark at 106 m from its start.
    s.stopMark = r.Number(at, "stopMark", s.platformLength - 4.0, what.c_str());
    s.passengers = static_cast<float>(r.Number(at, "passengers", 0.5, what.c_str()));
    s.doors = r.Bool(at, "doors", false);
    s.clocks = r.Bool(at, "clocks", true);
    s.mirrors = r.Bool(at, "mirrors", true);
    s.terminus = r.Integer(at, "terminus", 0, what.c_str());
    s.endPointBefore = r.Number(at, "endPointBefore", 30.0, what.c_str());
    if (r.Find(at, "spawn")) {
      const Pointer sp = at / "spawn";
      if (!r.Find(at, "spawn")->is_object()) {
        r.Error(sp, "\"spawn\" must be an object");
      } else {
        StationSpawn spawn;
        spawn.line = r.Line(sp);
        r.Keys(sp, {"track", "before", "scenery"}, "a spawn point");
        spawn.track = r.Track(sp, "a spawn point");
        spawn.before = r.Number(sp, "before", 40.0, "a spawn point");
        spawn.scenery = r.Integer(sp, "scenery", 0, "a spawn point");
        // The spawn stays empty when the key is absent or is not an object, and CheckLayout skips
        // its spawn checks for such a station.
        s.spawn = spawn;
      }
    }

    if (s.id <= 0 || s.id > 65535) r.Error(at / "id", "a station id must be 1..65535");
    // Found here, with the first use named, since a duplicate also trips the checks below.
    for (const StationDescription& other : line.stations)
      if (other.id == s.id) {
        r.Error(at / "id",
                fmt::format("station id {} is used twice (first on line {})", s.id, other.line));
        break;
      }
    if (s.name != fmt::format("#Station.{}", s.id))
      r.Error(at / "name",
              fmt::format("the name of station {0} must be the key \"#Station.{0}\"", s.id));
    if (s.platformLength < TrainShape::Length())
      r.Error(at / "platformLength", fmt::format("the platform of {} is shorter than a train ({})",
                                                 what, Metres(TrainShape::Length())));
    // A computer train stops with its front car's centre 10 m short of the mark: the whole
    // train must then stand between the platform's ends.
    const double frontEnd = s.stopMark - TrainShape::kStopShort + TrainShape::kCarLength / 2;
    // Both ends are measured from the start of the platform and move one for one with the mark.
    // That is why the message can work out the allowed range from the faulty mark: moving the mark
    // down by rearEnd puts the tail at 0, and moving it up by the platform length minus frontEnd
    // puts the nose at the far end.
    const double rearEnd = frontEnd - TrainShape::Length();
    if (rearEnd < -1e-6 || frontEnd > s.platformLength + 1e-6)
      r.Error(at / "stopMark",
              fmt::format("the stop mark of {} at {} leaves a stopped train at {:.1f}..{:.1f} m, "
                          "outside its {} platform (the mark must lie within {:.1f}..{:.1f} m)",
                          what, Metres(s.stopMark), rearEnd, frontEnd, Metres(s.platformLength),
                          s.stopMark - rearEnd, s.stopMark + s.platformLength - frontEnd));
    if (s.terminus != 0 && s.terminus != 1 && s.terminus != 2)
      r.Error(at / "terminus", "\"terminus\" must be 1 or 2 (the track that ends there)");
    // The distance counts back from the stop mark, so the mark's own position is the most it can
    // be. With the mark at 106 and the default of 30, the end point is at 76 m on the platform.
    // The value is ignored when no track ends here.
    if (s.terminus != 0 && (s.endPointBefore < 0 || s.endPointBefore > s.stopMark))
      r.Error(at / "endPointBefore",
              fmt::format("the end point of {} must lie on its platform", what));
    if (!s.leftSide && s.platformWidth <= 0)
      r.Error(at / "platformWidth", "\"platformWidth\" must be positive");
    if (s.passengers < 0) r.Error(at / "passengers", "\"passengers\" must not be negative");
    // Stored even when faulty, so that a later station with the same id is still recognised as a
    // duplicate.
    line.stations.push_back(std::move(s));
  });
}

// Reads the remaining lists. The track spacing must already be in the description, because the
// radius limits for curves and turnarounds use it.
void ReadSections(Reader& r, LineDescription& line) {
  r.List("curves", [&](const Pointer& at) {
    CurveDescription c;
    c.line = r.Line(at);
    r.Keys(at, {"from", "length", "radius", "turn"}, "a curve");
    c.from = r.Number(at, "from", std::nullopt, "a curve");
    c.length = r.Number(at, "length", std::nullopt, "a curve");
    c.radius = r.Number(at, "radius", std::nullopt, "a curve");
    const std::string turn = r.String(at, "turn", std::nullopt, "a curve");
    if (turn != "left" && turn != "right") r.Error(at / "turn", "\"turn\" must be left or right");
    c.right = turn == "right";
    if (c.length <= 0) r.Error(at / "length", "a curve's length must be positive");
    // A curve tighter than the distance between the tracks would leave no room for the inner one.
    // The spacing is accepted only up to 40 m, so for a valid line the 60 m floor decides.
    if (c.radius < std::max(60.0, line.trackSpacing))
      r.Error(at / "radius", fmt::format("a curve's radius must be at least {}",
                                         Metres(std::max(60.0, line.trackSpacing))));
    line.curves.push_back(c);
  });
  r.List("gradients", [&](const Pointer& at) {
    GradientDescription g;
    g.line = r.Line(at);
    r.Keys(at, {"from", "length", "grade"}, "a gradient");
    g.from = r.Number(at, "from", std::nullopt, "a gradient");
    g.length = r.Number(at, "length", std::nullopt, "a gradient");
    g.grade = r.Number(at, "grade", std::nullopt, "a gradient");
    if (g.length <= 0) r.Error(at / "length", "a gradient's length must be positive");
    if (std::abs(g.grade) > 60) r.Error(at / "grade", "a grade is at most 60 per mille");
    line.gradients.push_back(g);
  });
  r.List("speedCodes", [&](const Pointer& at) {
    CodeSection c;
    c.line = r.Line(at);
    r.Keys(at, {"track", "from", "to", "code"}, "a speed code section");
    c.track = r.Track(at, "a speed code section");
    c.from = r.Number(at, "from", std::nullopt, "a speed code section");
    c.to = r.Number(at, "to", std::nullopt, "a speed code section");
    c.code = r.Named(at, "code", kCodes, std::nullopt, "a speed code section");
    if (c.to <= c.from) r.Error(at, "a speed code section needs \"from\" < \"to\"");
    line.speedCodes.push_back(c);
  });
  r.List("turnarounds", [&](const Pointer& at) {
    TurnaroundDescription t;
    t.line = r.Line(at);
    r.Keys(at, {"end", "lead", "radius", "code"}, "a turnaround");
    const std::string end = r.String(at, "end", std::nullopt, "a turnaround");
    if (end != "start" && end != "end") r.Error(at / "end", "\"end\" must be start or end");
    t.atStart = end == "start";
    t.lead = r.Number(at, "lead", 60.0, "a turnaround");
    t.radius = r.Number(at, "radius", 60.0, "a turnaround");
    // The code is optional here, unlike in a speed code section, where leaving it out is an error.
    t.code = r.Named(at, "code", kCodes, 4, "a turnaround");
    if (t.lead < 0) r.Error(at / "lead", "a turnaround's lead must not be negative");
    if (t.radius < std::max(40.0, line.trackSpacing))
      r.Error(at / "radius", fmt::format("a turnaround's radius must be at least {}",
                                         Metres(std::max(40.0, line.trackSpacing))));
    line.turnarounds.push_back(t);
  });
  r.List("tunnelScenery", [&](const Pointer& at) {
    SceneryDescription s;
    s.line = r.Line(at);
    r.Keys(at, {"id", "from", "to"}, "a tunnel scenery");
    s.id = r.Integer(at, "id", std::nullopt, "a tunnel scenery");
    s.from = r.Number(at, "from", std::nullopt, "a tunnel scenery");
    s.to = r.Number(at, "to", std::nullopt, "a tunnel scenery");
    if (s.id < 1 || s.id > 255) r.Error(at / "id", "a tunnel scenery id must be 1..255");
    if (s.to <= s.from) r.Error(at, "a tunnel scenery needs \"from\" < \"to\"");
    line.scenery.push_back(s);
  });
  r.List("lightZones", [&](const Pointer& at) {
    LightZoneDescription z;
    z.line = r.Line(at);
    r.Keys(at, {"from", "to", "light"}, "a light zone");
    z.from = r.Number(at, "from", std::nullopt, "a light zone");
    z.to = r.Number(at, "to", std::nullopt, "a light zone");
    const nlohmann::json* light = r.Find(at, "light");
    // The order of these tests matters: the two elements may be looked at only after the value is
    // known to be a list of exactly two. The conversions further down rely on both being numbers.
    if (!light || !light->is_array() || light->size() != 2 || !(*light)[0].is_number() ||
        !(*light)[1].is_number())
      r.Error(at, "a light zone needs \"light\": [at its start, at its end]");
    else if (!(std::abs((*light)[0].get<double>()) <= 100 &&
               std::abs((*light)[1].get<double>()) <= 100))
      r.Error(at / "light", "a light zone's light factors must lie within -100..100");
    else
      z.startLight = (*light)[0].get<float>(), z.endLight = (*light)[1].get<float>();
    if (z.to <= z.from) r.Error(at, "a light zone needs \"from\" < \"to\"");
    line.lightZones.push_back(z);
  });
  // The two lists have the same form, so one reader serves both, and the key doubles as the name
  // in messages. The lambda copies key and list under their own names because structured bindings
  // cannot be captured directly in C++17.
  for (auto [key, list] : {std::pair{"signals", &line.signals}, {"switches", &line.switches}}) {
    r.List(key, [&, key = key, list = list](const Pointer& at) {
      MarkDescription m;
      m.line = r.Line(at);
      r.Keys(at, {"track", "at"}, key);
      m.track = r.Track(at, key);
      m.at = r.Number(at, "at", std::nullopt, key);
      list->push_back(m);
    });
  }
}

// Everything that is wrong in how the parts sit together.
void CheckLayout(const LineDescription& line, std::vector<DescriptionError>& errors) {
  // The tolerance lets a part end exactly at the line's end even if adding its start and length
  // rounds slightly over.
  const auto outside = [&](double from, double to) {
    return from < -1e-6 || to > line.length + 1e-6;
  };
  const auto onLine = [&](double from, double to, int at, const std::string& what) {
    if (outside(from, to))
      errors.push_back({at, fmt::format("{} ({}..{}) lies beyond the line (0..{})", what, from, to,
                                        line.length)});
  };

  std::vector<Span> platforms;
  for (const StationDescription& s : line.stations) {
    // A station's position is the middle of its platform: at 500 with a length of 110, the
    // platform covers 445..555.
    const double from = s.at - s.platformLength / 2, to = s.at + s.platformLength / 2;
    const std::string what = fmt::format("the platform of station {}", s.id);
    onLine(from, to, s.line, what);
    platforms.push_back({from, to, s.line, what});
    // Platforms must be straight. The comparisons are strict, so a curve may begin or end exactly
    // at a platform's edge.
    for (const CurveDescription& c : line.curves)
      if (c.from < to && c.from + c.length > from)
        errors.push_back({s.line, fmt::format("{} lies on the curve of line {}", what, c.line)});
    if (s.spawn) {
      // Track 1 runs towards higher positions and track 2 towards lower ones, so a train enters at
      // opposite ends. For a platform at 445..555 and a spawn 40 m before it, track 1 gives 445 -
      // 40 = 405 and track 2 gives 555 + 40 = 595.
      const double entry = s.spawn->track == 1 ? from : to;
      const double spawnAt =
          s.spawn->track == 1 ? entry - s.spawn->before : entry + s.spawn->before;
      // With no turnaround behind it, the spawn point needs the neighbour that its direction
      // names and the train's length of track behind it.
      const bool loopBehind = std::any_of(
          line.turnarounds.begin(), line.turnarounds.end(),
          [&](const TurnaroundDescription& t) { return t.atStart == (s.spawn->track == 1); });
      // Track behind the train reaches back to the start of the line on track 1 and to its end on
      // track 2. On a line of 1000 m, the spawn at 595 on track 2 has 405 m behind it.
      const double behind = s.spawn->track == 1 ? spawnAt : line.length - spawnAt;
      if (outside(spawnAt, spawnAt))
        errors.push_back({s.spawn->line, fmt::format("the spawn point of station {} lies beyond "
                                                     "the line",
                                                     s.id)});
      else if (!loopBehind && behind < TrainShape::Length())
        errors.push_back(
            {s.spawn->line,
             fmt::format("the spawn point of station {} has {} of track behind it on track {}: "
                         "a train placed there needs its neighbour and {}",
                         s.id, Metres(behind), s.spawn->track, Metres(TrainShape::Length()))});
      if (s.spawn->before < 0)
        errors.push_back({s.spawn->line,
                          "a spawn point lies before the platform: \"before\" "
                          "must not be negative"});
      // Scenery 0 means none was chosen. It cannot clash with a real one, since described ids
      // begin at 1.
      if (s.spawn->scenery != 0 &&
          std::none_of(line.scenery.begin(), line.scenery.end(),
                       [&](const SceneryDescription& d) { return d.id == s.spawn->scenery; }))
        errors.push_back(
            {s.spawn->line, fmt::format("tunnel scenery {} is not described", s.spawn->scenery)});
    }
  }
  CheckOverlaps(platforms, errors);

  std::vector<Span> curves;
  for (const CurveDescription& c : line.curves) {
    onLine(c.from, c.from + c.length, c.line, "a curve");
    curves.push_back(
        {c.from, c.from + c.length, c.line, fmt::format("the curve of line {}", c.line)});
  }
  CheckOverlaps(curves, errors);
  std::vector<Span> gradients;
  for (const GradientDescription& g : line.gradients) {
    onLine(g.from, g.from + g.length, g.line, "a gradient");
    gradients.push_back(
        {g.from, g.from + g.length, g.line, fmt::format("the gradient of line {}", g.line)});
  }
  CheckOverlaps(gradients, errors);
  // Each track is checked by itself, as sections on different tracks may cover the same stretch.
  for (int track = 1; track <= 2; ++track) {
    std::vector<Span> codes;
    for (const CodeSection& c : line.speedCodes) {
      if (c.track != track) continue;
      onLine(c.from, c.to, c.line, "a speed code section");
      codes.push_back({c.from, c.to, c.line,
                       fmt::format("the speed code section of line {} (track {})", c.line, track)});
    }
    CheckOverlaps(codes, errors);
  }
  std::vector<Span> scenery, zones;
  std::set<int> sceneryIds;
  for (const SceneryDescription& s : line.scenery) {
    onLine(s.from, s.to, s.line, "a tunnel scenery");
    scenery.push_back({s.from, s.to, s.line, fmt::format("tunnel scenery {}", s.id)});
    if (!sceneryIds.insert(s.id).second)
      errors.push_back({s.line, fmt::format("tunnel scenery id {} is used twice", s.id)});
  }
  CheckOverlaps(scenery, errors);
  for (const LightZoneDescription& z : line.lightZones) {
    onLine(z.from, z.to, z.line, "a light zone");
    zones.push_back({z.from, z.to, z.line, fmt::format("the light zone of line {}", z.line)});
  }
  CheckOverlaps(zones, errors);
  // A mark is a point, so it is passed as a span whose two ends are equal.
  for (const auto* marks : {&line.signals, &line.switches})
    for (const MarkDescription& m : *marks) onLine(m.at, m.at, m.line, "a signal or switch");
  bool ends[2] = {false, false};
  for (const TurnaroundDescription& t : line.turnarounds) {
    // The flag serves as the index: 1 for the start of the line, 0 for its end. Each end can thus
    // have one turnaround at most.
    if (ends[t.atStart])
      errors.push_back({t.line, fmt::format("the {} of the line has two turnarounds",
                                            t.atStart ? "start" : "end")});
    ends[t.atStart] = true;
  }
}

}  // namespace

int CodeByName(std::string_view name) {
  for (const auto& [text, value] : kCodes)
    if (name == text) return value;
  // Not 0, because that is the value of the valid name None.
  return -1;
}

std::vector<DescriptionError> CheckNamedFiles(const LineDescription& line,
                                              const std::string& contentRoot) {
  std::vector<DescriptionError> errors;
  // Announcer data that is not a text names no file, so there is nothing to look for. An empty
  // text is treated the same way.
  if (!line.announcerData.is_string()) return errors;
  const std::string named = line.announcerData.get<std::string>();
  if (named.empty()) return errors;
  std::error_code failure;
  const std::filesystem::path file = std::filesystem::path(contentRoot) / named;
  // Passing an error code keeps the query from throwing. A path that cannot be examined counts as
  // missing, and so does a directory.
  if (!std::filesystem::is_regular_file(file, failure))
    errors.push_back({line.announcerLine, fmt::format("the announcer file {} does not exist in {}",
                                                      named, contentRoot)});
  return errors;
}

std::optional<LineDescription> ReadDescription(std::string_view text,
                                               std::vector<DescriptionError>& errors) {
  // Faults from an earlier call are dropped, because an empty list is what decides success at the
  // end.
  errors.clear();
  SourceJson source;
  std::string parseError;
  if (!source.Parse(text, parseError)) {
    const int line = std::atoi(parseError.c_str() + 5);
    errors.push_back({line, parseError.substr(parseError.find(':') + 2)});
    return std::nullopt;
  }
  if (!source.Root().is_object()) {
    errors.push_back({1, "a line description is a JSON object"});
    return std::nullopt;
  }
  Reader r(source, errors);
  const Pointer root;
  LineDescription line;
  r.Keys(root,
         {"name",
          "title",
          "announcerData",
          "onlyM110Allowed",
          "trains",
          "computerTrains",
          "computerTrainChances",
          "length",
          "origin",
          "heading",
          "trackSpacing",
          "pointSpacing",
          "turnarounds",
          "stations",
          "curves",
          "gradients",
          "speedCodes",
          "tunnelScenery",
          "lightZones",
          "signals",
          "switches"},
         "a line");
  line.name = r.String(root, "name", std::nullopt, "a line");
  for (char c : line.name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') {
      r.Error(root / "name", "a line's name may hold only letters, digits, '_' and '-'");
      break;
    }
  line.title = r.String(root, "title", std::nullopt, "a line");
  line.onlyM110Allowed = r.Bool(root, "onlyM110Allowed", false);
  if (const nlohmann::json* trains = r.Find(root, "trains")) {
    if (!trains->is_array()) r.Error(root / "trains", "\"trains\" must be a list of train types");
    // The list test is repeated in the loop condition because a JSON object also has a size, and
    // indexing it by number would fail.
    for (std::size_t i = 0; trains->is_array() && i < trains->size(); ++i) {
      const auto& name = (*trains)[i];
      auto found = std::find_if(std::begin(kTrains), std::end(kTrains), [&](const auto& t) {
        return name.is_string() && name.get<std::string>() == t.first;
      });
      if (found == std::end(kTrains))
        r.Error(root / "trains" / i, "unknown train type (Type_81_71 or Type_M110)");
      else
        line.trains.push_back(found->second);
    }
  }
  // No list, or an empty one, allows both types. This runs before the M110 check, so a line for
  // the M110 only has to write out its train list; leaving it out gives {0, 1} and is reported.
  if (line.trains.empty()) line.trains = {0, 1};
  if (line.onlyM110Allowed && line.trains != std::vector<int>{1})
    r.Error(root / "trains", "a line for the M110 only must list just \"Type_M110\"");
  line.computerTrains = r.Integer(root, "computerTrains", 0, "a line");
  if (line.computerTrains < 0 || line.computerTrains > kMaxComputerTrains)
    r.Error(root / "computerTrains",
            fmt::format("\"computerTrains\" must be 0..{}", kMaxComputerTrains));
  r.List("computerTrainChances", [&](const Pointer& at) {
    ComputerTrainChance chance;
    r.Keys(at, {"train", "probability"}, "a computer train chance");
    chance.train = r.Named(at, "train", kTrains, std::nullopt, "a computer train chance");
    chance.probability = static_cast<float>(r.Number(at, "probability", 100.0, "a chance"));
    if (chance.probability < 0 || chance.probability > 100)
      r.Error(at / "probability", "a chance's \"probability\" must be 0..100 (per cent)");
    line.computerTrainChances.push_back(chance);
  });
  line.length = r.Number(root, "length", std::nullopt, "a line");
  if (const nlohmann::json* origin = r.Find(root, "origin")) {
    if (!origin->is_array() || origin->size() != 3 ||
        !std::all_of(origin->begin(), origin->end(), [](auto& v) { return v.is_number(); }))
      r.Error(root / "origin", "\"origin\" must be [x, y, z]");
    else
      line.originX = (*origin)[0], line.originY = (*origin)[1], line.originZ = (*origin)[2];
  }
  line.heading = r.Number(root, "heading", 0.0, "a line");
  line.trackSpacing = r.Number(root, "trackSpacing", 12.0, "a line");
  line.pointSpacing = r.Number(root, "pointSpacing", 5.0, "a line");
  if (line.length <= 0 || line.length > kMaxLineLength)
    r.Error(root / "length", fmt::format("a line's length must be more than 0 and at most {}",
                                         Metres(kMaxLineLength)));
  if (line.trackSpacing < 4.5 || line.trackSpacing > 40)
    r.Error(root / "trackSpacing", "\"trackSpacing\" must be 4.5..40 m");
  if (line.pointSpacing < 1 || line.pointSpacing > 10)
    r.Error(root / "pointSpacing", "\"pointSpacing\" must be 1..10 m");
  if (const nlohmann::json* announcer = r.Find(root, "announcerData")) {
    // Kept as raw JSON, whatever its type, with its source line beside it so that CheckNamedFiles
    // can report a missing file after the parsed text is gone.
    line.announcerData = *announcer;
    line.announcerLine = r.Line(root / "announcerData");
  }

  ReadStations(r, line);
  ReadSections(r, line);
  if (line.stations.empty()) r.Error(root, "a line needs stations");
  if (!errors.empty()) return std::nullopt;  // the layout checks need sound values
  CheckLayout(line, errors);
  // Layout faults also withhold the description, so a caller gets either a result with no errors
  // or errors with no result.
  if (!errors.empty()) return std::nullopt;
  return line;
}

}  // namespace linec
