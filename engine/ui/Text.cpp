/*
 * Turns a label's string and style fields into styled runs or plain characters, going through
 * RichText only while rich text is on.
 */
#include "engine/ui/Text.h"

#include "engine/assets/Font.h"
#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(engine::Text, "Engine.Text", engine::Graphic)

namespace engine {

void Text::Reflect(TypeBuilder<Text>& type) {
  type.Field("text", &Text::m_text)
      .Field("font", &Text::m_font)
      .Field("fontSize", &Text::m_fontSize)
      .Field("fontStyle", &Text::m_fontStyle)
      .Field("alignment", &Text::m_alignment)
      .Field("supportRichText", &Text::m_supportRichText)
      .Field("lineSpacing", &Text::m_lineSpacing);
}

TextStyle Text::BaseStyle() const {
  TextStyle style;
  // Bold-and-italic is an enum value of its own, so both flags have to test for it.
  style.bold = m_fontStyle == FontStyle::Bold || m_fontStyle == FontStyle::BoldAndItalic;
  style.italic = m_fontStyle == FontStyle::Italic || m_fontStyle == FontStyle::BoldAndItalic;
  style.color = GetColor();
  style.size = m_fontSize;
  return style;
}

std::vector<TextRun> Text::GetRuns() const {
  if (m_supportRichText) return RichText::Parse(m_text, BaseStyle());
  // Empty plain text gives no runs at all, rather than one run without characters.
  if (m_text.empty()) return {};
  return {TextRun{m_text, BaseStyle()}};
}

std::string Text::GetParsedText() const {
  return m_supportRichText ? RichText::StripTags(m_text) : m_text;
}

}  // namespace engine
