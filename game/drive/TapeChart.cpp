/*
 * Renders a drive's tape to an RGBA image in software and writes it as PNG or CSV. Draw sets up
 * one Plot, the mapping from metres and km/h to pixels, and the layers share it, so curves, grid
 * and marks line up. Canvas paints in call order, later layers over earlier ones: platforms, grid,
 * time ticks, the comparison, then limit, speed, braking and event marks. Text needs a system font
 * and is left out without one, while the drawing goes on. Export chooses the format by the file's
 * ending and uses Draw and WritePng for a PNG.
 */
#include "game/drive/TapeChart.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include <fmt/format.h>

#include "engine/assets/Font.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/Texture.h"
#include "game/drive/DriveTape.h"

namespace Kovrail {

namespace {

// Charts lower than this use tighter margins, smaller text and a coarser speed grid.
constexpr int kCompactHeight = 260;  // pixels
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Rgb {
  std::uint8_t r, g, b;
};
constexpr Rgb kPaper{250, 248, 238};
constexpr Rgb kGrid{222, 218, 200};
constexpr Rgb kAxis{90, 90, 90};
constexpr Rgb kInk{40, 40, 40};
constexpr Rgb kSpeed{20, 60, 170};
constexpr Rgb kLimit{205, 30, 30};
constexpr Rgb kPlatform{205, 225, 240};
constexpr Rgb kStopMark{40, 90, 140};
constexpr Rgb kDoors{20, 150, 60};
constexpr Rgb kAnnouncement{130, 60, 170};
constexpr Rgb kPenalty{210, 20, 20};
constexpr Rgb kCompare{150, 150, 150};
constexpr Rgb kGained{20, 140, 60};

// The default font, opened once; null when the system has none (the chart then has no text).
const engine::Font* ChartFont() {
  // The result is kept even when it is null, so a font that is missing on the first call is not
  // looked for again.
  static const std::shared_ptr<engine::Font> font = [] {
    std::ifstream in(kFontPath, std::ios::binary);
    if (!in) return std::shared_ptr<engine::Font>();
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::ReadContext context(kFontPath);
    return engine::Font::Decode(bytes, context);
  }();
  return font.get();
}

// An RGBA image, four bytes per pixel, with rows running from the top. All drawing ends in Blend,
// which clips at the edges, so callers may pass coordinates outside the image.
class Canvas {
 public:
  Canvas(int width, int height)
      : m_width(width),
        m_height(height),
        m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    Fill(0, 0, width, height, kPaper);
  }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // Moves the buffer out while the size stays, so nothing may be drawn on this canvas afterwards.
  std::vector<std::uint8_t> Take() { return std::move(m_pixels); }

  // The bytes widen to int, so over - under may be negative and a darker colour works too: 222
  // over 250 at 0.6 gives 233. The stored alpha is 255 whatever the blend, so the image itself
  // stays opaque.
  void Blend(int x, int y, Rgb color, float alpha = 1.0f) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * m_width + x) * 4];
    const auto mix = [alpha](std::uint8_t under, std::uint8_t over) {
      return static_cast<std::uint8_t>(std::lround(under + (over - under) * alpha));
    };
    p[0] = mix(p[0], color.r);
    p[1] = mix(p[1], color.g);
    p[2] = mix(p[2], color.b);
    p[3] = 255;
  }
  void Fill(int x0, int y0, int x1, int y1, Rgb color, float alpha = 1.0f) {
    for (int y = std::max(y0, 0); y < std::min(y1, m_height); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, m_width); ++x) Blend(x, y, color, alpha);
  }
  // A line `thickness` pixels wide, drawn as overlapping squares along its length.
  void Line(float x0, float y0, float x1, float y1, Rgb color, int thickness = 1) {
    // Stepping by the longer axis moves at most one pixel per step, so steep lines have no gaps.
    // At least one step is taken, so a line between equal points still leaves a dot.
    const float length = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    const int steps = std::max(1, static_cast<int>(std::ceil(length)));
    const int half = thickness / 2;
    for (int i = 0; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
      const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
      Fill(x - half, y - half, x - half + thickness, y - half + thickness, color);
    }
  }
  // Text with its baseline at y; returns its width in pixels.
  int Text(int x, int y, const std::string& text, Rgb color, float pixelHeight = 13.0f) {
    const engine::Font* font = ChartFont();
    if (!font) return 0;
    const stbtt_fontinfo& info = font->Info();
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    float pen = static_cast<float>(x);
    // Each byte is looked up as one code point, which fits ASCII labels; a UTF-8 sequence would
    // come out as several characters.
    for (const unsigned char c : text) {
      int advance = 0;
      int bearing = 0;
      stbtt_GetCodepointHMetrics(&info, c, &advance, &bearing);
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      stbtt_GetCodepointBitmapBox(&info, c, scale, scale, &x0, &y0, &x1, &y1);
      const int w = x1 - x0;
      const int h = y1 - y0;
      if (w > 0 && h > 0) {
        std::vector<unsigned char> glyph(static_cast<std::size_t>(w * h));
        stbtt_MakeCodepointBitmap(&info, glyph.data(), w, h, w, scale, scale, c);
        const int left = static_cast<int>(std::lround(pen)) + x0;
        for (int gy = 0; gy < h; ++gy)
          for (int gx = 0; gx < w; ++gx)
            if (const unsigned char a = glyph[gy * w + gx])
              Blend(left + gx, y + y0 + gy, color, static_cast<float>(a) / 255.0f);
      }
      pen += static_cast<float>(advance) * scale;
    }
    return static_cast<int>(std::lround(pen)) - x;
  }
  // Adds up the same advances as Text, so labels can be centred or right-aligned before they are
  // drawn. Pass the height that Text will get, or the two disagree.
  int TextWidth(const std::string& text, float pixelHeight = 13.0f) const {
    const engine::Font* font = ChartFont();
    if (!font) return 0;
    const float scale = stbtt_ScaleForPixelHeight(&font->Info(), pixelHeight);
    float width = 0.0f;
    for (const unsigned char c : text) {
      int advance = 0;
      int bearing = 0;
      stbtt_GetCodepointHMetrics(&font->Info(), c, &advance, &bearing);
      width += static_cast<float>(advance) * scale;
    }
    return static_cast<int>(std::lround(width));
  }

 private:
  int m_width;
  int m_height;
  std::vector<std::uint8_t> m_pixels;
};

// A round step for axis ticks: 1, 2 or 5 times a power of ten, at least `minimum`.
float NiceStep(float minimum) {
  // For 350 the power is 100; 100 and 200 are too small, so the step is 500. The floor of 1e-3
  // keeps the logarithm finite for a zero or negative minimum.
  const float power = std::pow(10.0f, std::floor(std::log10(std::max(minimum, 1e-3f))));
  for (const float factor : {1.0f, 2.0f, 5.0f, 10.0f})
    if (power * factor >= minimum) return power * factor;
  return power * 10.0f;
}

std::string Clock(float seconds) {
  const int whole = static_cast<int>(seconds);
  return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

// When the train left a platform: the time of its last reading inside it.
std::optional<float> DepartureTime(const DriveTape& tape, const DriveTape::Platform& platform) {
  // Later readings overwrite earlier ones. It stays empty when no reading falls inside the
  // platform, as on a drive that ended before it.
  std::optional<float> time;
  for (const DriveTape::Sample& sample : tape.Samples())
    if (sample.distance >= platform.start && sample.distance <= platform.end) time = sample.time;
  return time;
}

// Maps tape values to pixels. Both methods divide, so to must exceed from and topSpeed must be
// above zero. With left 34, right 1234 and a range of 0 to 6000 m, 1500 m lands at 334. Pixel rows
// grow downwards, so speed is subtracted from bottom. Values outside the range are not clipped
// here and land outside the plot.
struct Plot {
  int left, top, right, bottom;  // the plot area, pixels
  float from, to, topSpeed;
  float X(float distance) const {
    return static_cast<float>(left) +
           (distance - from) / (to - from) * static_cast<float>(right - left);
  }
  float Y(float speed) const {
    return static_cast<float>(bottom) - speed / topSpeed * static_cast<float>(bottom - top);
  }
};

void DrawSpeed(Canvas& canvas, const Plot& plot, const DriveTape& tape, Rgb color, int thickness) {
  const auto& samples = tape.Samples();
  for (std::size_t i = 1; i < samples.size(); ++i)
    canvas.Line(plot.X(samples[i - 1].distance), plot.Y(samples[i - 1].speed),
                plot.X(samples[i].distance), plot.Y(samples[i].speed), color, thickness);
}

void DrawLimit(Canvas& canvas, const Plot& plot, const DriveTape& tape) {
  const auto& samples = tape.Samples();
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const DriveTape::Sample& a = samples[i - 1];
    const DriveTape::Sample& b = samples[i];
    // The limit of the earlier reading holds up to the next one, then a vertical line takes it to
    // the new value; joining the readings directly would show a slope that was never in force.
    canvas.Line(plot.X(a.distance), plot.Y(a.limit), plot.X(b.distance), plot.Y(a.limit), kLimit,
                2);
    if (b.limit != a.limit)
      canvas.Line(plot.X(b.distance), plot.Y(a.limit), plot.X(b.distance), plot.Y(b.limit), kLimit,
                  2);
  }
}

void DrawBraking(Canvas& canvas, const Plot& plot, const DriveTape& tape, int strip) {
  const auto& samples = tape.Samples();
  // Shades are relative to the strongest stage on this tape: with 4 as the strongest, stage 2 gets
  // share 0.5 and the colour 195, 95, 30, and stage 4 the darker 155, 20, 30.
  int strongest = 1;
  for (const auto& sample : samples) strongest = std::max<int>(strongest, sample.brake);
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const int stage = samples[i - 1].brake;
    if (stage <= 0) continue;
    const float share = static_cast<float>(stage) / static_cast<float>(strongest);
    const Rgb color{static_cast<std::uint8_t>(235 - 80 * share),
                    static_cast<std::uint8_t>(170 - 150 * share), 30};
    const int x0 = static_cast<int>(plot.X(samples[i - 1].distance));
    const int x1 = std::max(x0 + 1, static_cast<int>(plot.X(samples[i].distance)));
    canvas.Fill(x0, plot.bottom + 2, x1, plot.bottom + 2 + strip, color);
  }
}

}  // namespace

std::shared_ptr<engine::Texture> TapeChart::Draw(const DriveTape& tape, const View& view) {
  Canvas canvas(std::max(view.width, 200), std::max(view.height, 100));
  const bool whole = view.from >= view.to;
  // The floor of 1 gives an empty tape a range to divide by. A longer comparison tape widens the
  // whole view so that its end is not cut off.
  const float length =
      std::max({tape.Length(), view.compare ? view.compare->Length() : 0.0f, 1.0f});
  // The speed axis starts from this minimum and ends at least 5 km/h above the highest speed or
  // limit, on a multiple of ten: 63 gives 70, 66 gives 80.
  float topSpeed = 40.0f;
  for (const auto* t : {&tape, view.compare})
    if (t)
      for (const auto& sample : t->Samples())
        topSpeed = std::max({topSpeed, sample.speed, sample.limit});
  // A short chart (the end window's strip) keeps its labels tight around the plot.
  const bool compact = canvas.Height() < kCompactHeight;
  const int labelSize = compact ? 11 : 12;
  Plot plot{compact ? 34 : 52,
            compact ? 16 : 46,
            canvas.Width() - (compact ? 6 : 14),
            canvas.Height() - (compact ? 24 : 40),
            whole ? 0.0f : view.from,
            whole ? length : view.to,
            std::ceil((topSpeed + 5.0f) / 10.0f) * 10.0f};

  // Platforms first, under everything.
  for (const DriveTape::Platform& platform : tape.Platforms()) {
    const int x0 = static_cast<int>(plot.X(platform.start));
    const int x1 = std::max(x0 + 2, static_cast<int>(plot.X(platform.end)));
    canvas.Fill(x0, plot.top, x1, plot.bottom, kPlatform);
    canvas.Text(x0 + 2, plot.top + 12, std::to_string(platform.stationId), kStopMark, 12.0f);
    if (platform.stopMark) {
      const int x = static_cast<int>(plot.X(*platform.stopMark));
      for (int y = plot.top; y < plot.bottom; y += 6) canvas.Fill(x, y, x + 1, y + 3, kStopMark);
    }
  }
  // Grid and axes: speed every 10 km/h, distance at a round step.
  const float speedStep = compact ? 20.0f : 10.0f;
  for (float v = 0.0f; v <= plot.topSpeed + 0.1f; v += speedStep) {
    const int y = static_cast<int>(plot.Y(v));
    canvas.Fill(plot.left, y, plot.right, y + 1, v == 0.0f ? kAxis : kGrid, 0.8f);
    const std::string label = fmt::format("{:.0f}", v);
    canvas.Text(plot.left - 4 - canvas.TextWidth(label, labelSize), y + 4, label, kInk, labelSize);
  }
  // Leaves at least 70 pixels between labels: 6000 m over 1200 pixels asks for 350 m, and NiceStep
  // makes it 500, which is 100 pixels.
  const float metresPerLabel =
      (plot.to - plot.from) * 70.0f / static_cast<float>(plot.right - plot.left);
  const float step = NiceStep(metresPerLabel);
  // Starts at the first round distance inside the view: from 1230 with a step of 500 begins at
  // 1500.
  for (float d = std::ceil(plot.from / step) * step; d <= plot.to; d += step) {
    const int x = static_cast<int>(plot.X(d));
    canvas.Fill(x, plot.top, x + 1, plot.bottom, kGrid, 0.6f);
    const std::string label =
        step >= 1000.0f ? fmt::format("{:g} km", d / 1000.0f) : fmt::format("{:.0f} m", d);
    canvas.Text(x - canvas.TextWidth(label, labelSize) / 2, plot.bottom + (compact ? 20 : 28),
                label, kInk, labelSize);
  }
  canvas.Text(2, compact ? 11 : 14, "km/h", kInk, labelSize);
  canvas.Fill(plot.left, plot.top, plot.left + 1, plot.bottom, kAxis);

  // The time axis on top: a tick where the train was at each round time.
  const float timeStep = NiceStep(std::max(tape.Duration() / 20.0f, 10.0f));
  int lastLabel = -1000;
  // Only moves forward through the readings, so they must be in time order. It advances before the
  // range check below, so ticks left of a zoomed view still carry it along.
  std::size_t at = 0;
  const auto& samples = tape.Samples();
  for (float t = 0.0f; !samples.empty() && t <= tape.Duration(); t += timeStep) {
    while (at + 1 < samples.size() && samples[at + 1].time <= t) ++at;
    const int x = static_cast<int>(plot.X(samples[at].distance));
    if (x < plot.left || x > plot.right) continue;
    canvas.Fill(x, plot.top - 5, x + 1, plot.top, kAxis);
    // While the train stands, several ticks share one place; labels closer than 44 pixels to the
    // last one are dropped, the ticks stay.
    if (x - lastLabel < 44) continue;
    lastLabel = x;
    canvas.Text(x + 2, plot.top - (compact ? 5 : 8), Clock(t), kAxis, compact ? 9.0f : 11.0f);
  }
  if (!compact) canvas.Text(4, plot.top - 8, "min:s", kAxis, 11.0f);

  if (view.compare) {
    DrawSpeed(canvas, plot, *view.compare, kCompare, 2);
    // Time gained (green, -) or lost (red, +) against the other drive, station by station.
    for (const DriveTape::Platform& platform : tape.Platforms()) {
      // The platform's bounds come from the main tape and serve for both drives. Leaving at 130 s
      // against 125 gives +5 s in red; a loss of up to half a second stays green.
      const auto mine = DepartureTime(tape, platform);
      const auto theirs = DepartureTime(*view.compare, platform);
      if (!mine || !theirs) continue;
      const float lost = *mine - *theirs;
      const std::string label = fmt::format("{}{:.0f} s", lost >= 0.0f ? "+" : "-", std::abs(lost));
      canvas.Text(static_cast<int>(plot.X(platform.start)) + 2, plot.top + 26, label,
                  lost > 0.5f ? kPenalty : kGained, 12.0f);
    }
  }
  DrawLimit(canvas, plot, tape);
  DrawSpeed(canvas, plot, tape, kSpeed, 2);
  DrawBraking(canvas, plot, tape, compact ? 5 : 10);
  if (!compact) canvas.Text(4, plot.bottom + 13, "brake", kInk, 10.0f);

  // Marks above the plot: door openings, announcements, penalties.
  for (const DriveTape::Event& event : tape.Events()) {
    const int x = static_cast<int>(plot.X(event.distance));
    switch (event.kind) {
      case DriveTape::EventKind::DoorsOpened:
        canvas.Fill(x - 3, plot.bottom - 7, x + 4, plot.bottom, kDoors);
        canvas.Fill(x, plot.top, x + 1, plot.bottom, kDoors, 0.5f);
        break;
      case DriveTape::EventKind::Announcement:
        canvas.Fill(x - 2, plot.top + 1, x + 3, plot.top + 6, kAnnouncement);
        break;
      case DriveTape::EventKind::Penalty: {
        // Above the plot, or just inside its top on a short chart.
        const int y = compact ? plot.top + 2 : plot.top - 26;
        canvas.Line(static_cast<float>(x - 5), static_cast<float>(y), static_cast<float>(x + 5),
                    static_cast<float>(y + 10), kPenalty, 2);
        canvas.Line(static_cast<float>(x + 5), static_cast<float>(y), static_cast<float>(x - 5),
                    static_cast<float>(y + 10), kPenalty, 2);
        canvas.Text(x + 8, y + 10, ToString(event.penalty), kPenalty, compact ? 10.0f : 11.0f);
      } break;
    }
  }
  const int w = canvas.Width();
  const int h = canvas.Height();
  return std::make_shared<engine::Texture>(w, h, canvas.Take());
}

bool TapeChart::WritePng(const engine::Texture& image, const std::string& path,
                         std::string& error) {
  // Pixels are tightly packed RGBA, so a row is width times 4 bytes; stbi_write_png returns 0 on
  // failure.
  if (!stbi_write_png(path.c_str(), image.Width(), image.Height(), 4, image.Pixels().data(),
                      image.Width() * 4)) {
    error = "cannot write the tape " + path;
    return false;
  }
  return true;
}

bool TapeChart::Export(const DriveTape& tape, const std::string& path, std::string& error,
                       const DriveTape* compare) {
  // The ending is compared as written, so .PNG is refused. The comparison tape only affects the
  // PNG.
  const std::string extension = std::filesystem::path(path).extension().string();
  if (extension == ".csv") {
    std::ofstream out(path, std::ios::trunc);
    out << tape.ToCsv();
    if (!out) error = "cannot write the tape " + path;
    return static_cast<bool>(out);
  }
  if (extension != ".png") {
    error = "the tape " + path + " must end in .png or .csv";
    return false;
  }
  // Wide enough that a whole line reads: about 5 pixels per 10 metres, within limits.
  View view;
  // Half a pixel per metre: 8000 m gives 4000 pixels, 2000 m is raised to 1600 and 20000 m is cut
  // to 6000. The height below is above kCompactHeight, so an export gets the full layout.
  view.width = std::clamp(static_cast<int>(tape.Length() / 2.0f), 1600, 6000);
  view.height = 520;
  view.compare = compare;
  return WritePng(*Draw(tape, view), path, error);
}

}  // namespace Kovrail
