#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Font;

// A label. With rich text on, the markup of RichText styles parts of it; the graphic's
// colour, font size and style are the base the markup starts from. Without a font the
// renderer uses its default one.
class Text : public Graphic {
  KOVRAIL_TYPE(Text)
  Text() = default;

  const std::string& GetText() const { return m_text; }
  // Setting the string already shown costs a comparison: no copy, and the renderer keeps the
  // layout it made (it lays a text out again only when its string, font, size, style or
  // rectangle change), so a readout may set its text every frame.
  void SetText(std::string_view text) {
    if (text != m_text) m_text.assign(text);
  }
  const AssetRef<Font>& GetFont() const { return m_font; }
  void SetFont(AssetRef<Font> font) { m_font = std::move(font); }
  int GetFontSize() const { return m_fontSize; }
  void SetFontSize(int size) { m_fontSize = size; }
  FontStyle GetFontStyle() const { return m_fontStyle; }
  void SetFontStyle(FontStyle style) { m_fontStyle = style; }
  TextAnchor GetAlignment() const { return m_alignment; }
  void SetAlignment(TextAnchor alignment) { m_alignment = alignment; }
  bool GetSupportRichText() const { return m_supportRichText; }
  void SetSupportRichText(bool support) { m_supportRichText = support; }
  float GetLineSpacing() const { return m_lineSpacing; }
  void SetLineSpacing(float spacing) { m_lineSpacing = spacing; }

  // The styled runs to draw (one run in the base style when rich text is off).
  std::vector<TextRun> GetRuns() const;
  // The characters shown, markup removed.
  std::string GetParsedText() const;

 private:
  TextStyle BaseStyle() const;

  std::string m_text;
  AssetRef<Font> m_font;
  int m_fontSize = 14;
  FontStyle m_fontStyle = FontStyle::Normal;
  TextAnchor m_alignment = TextAnchor::UpperLeft;
  bool m_supportRichText = true;
  float m_lineSpacing = 1.0f;
};

}  // namespace engine
