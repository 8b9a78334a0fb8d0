/*
 * Checks that rich-text markup is split into runs of text that each carry a complete style, and
 * that a text widget feeds its own colour, size and font style into that parsing. The table cases
 * call the parser directly with a default base style and compare whole run lists. The widget test
 * goes through the component and also covers switching markup off.
 */
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

TextStyle Base() { return TextStyle{}; }
TextStyle Bold() {
  TextStyle s;
  s.bold = true;
  return s;
}
TextStyle Italic() {
  TextStyle s;
  s.italic = true;
  return s;
}
// The default size has to equal that of a default style, because cases that set only a colour
// expect the size to come through from the base.
TextStyle Colored(Color c, int size = 14) {
  TextStyle s;
  s.color = c;
  s.size = size;
  return s;
}

struct Markup {
  const char* text;
  std::vector<TextRun> runs;
};

void PrintTo(const Markup& c, std::ostream* os) { *os << c.text; }

class RichTextParseTest : public ::testing::TestWithParam<Markup> {};

TEST_P(RichTextParseTest, SplitsTheTextIntoStyledRuns) {
  EXPECT_EQ(RichText::Parse(GetParam().text, Base()), GetParam().runs) << GetParam().text;
}

const Color kRed{1, 0, 0, 1};

// A tag left open applies to the end of the text. Unknown tags, closing tags with nothing open and
// tags with bad values stay in the output as plain text. In "#FF000080" the last pair is alpha,
// 0x80 = 128, hence 128 / 255. A tag pair around nothing yields no run at all.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichTextParseTest,
    ::testing::Values(Markup{"plain", {{"plain", Base()}}},
                      Markup{"a<b>b</b>c", {{"a", Base()}, {"b", Bold()}, {"c", Base()}}},
                      Markup{"<B>upper</B>", {{"upper", Bold()}}},
                      Markup{"<i>left open", {{"left open", Italic()}}},
                      Markup{"<color=#FF000080>x</color>",
                             {{"x", Colored({1, 0, 0, 128 / 255.0f})}}},
                      Markup{"<color=red><size=20>big</size> red</color>",
                             {{"big", Colored(kRed, 20)}, {" red", Colored(kRed)}}},
                      Markup{"<color=\"red\">q</color>", {{"q", Colored(kRed)}}},
                      Markup{"<color=#00ff00>g", {{"g", Colored({0, 1, 0, 1})}}},
                      Markup{"<u>x</u>", {{"<u>x</u>", Base()}}},
                      Markup{"</b>x", {{"</b>x", Base()}}},
                      Markup{"<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>", Base()}}},
                      Markup{"<size=0>x<size=-3>", {{"<size=0>x<size=-3>", Base()}}},
                      Markup{"a < b <b>c</b>", {{"a < b ", Base()}, {"c", Bold()}}},
                      Markup{"<<b>x", {{"<", Base()}, {"x", Bold()}}}, Markup{"<b></b>", {}}));

TEST(RichText, ColorsByNameAndHex) {
  EXPECT_EQ(RichText::ParseColor("orange"), Color(1, 165 / 255.0f, 0, 1));
  EXPECT_EQ(RichText::ParseColor("#0000FF"), Color(0, 0, 1, 1));
  // Five hex digits, like an unknown name, give an empty result rather than some fallback colour.
  EXPECT_FALSE(RichText::ParseColor("#12345"));
  EXPECT_FALSE(RichText::ParseColor("rouge"));
}

TEST(RichText, TextWidgetsStyleFromTheirOwnColourAndSize) {
  testing_support::TestWorld t;
  auto* text = t.Create("Label")->AddComponent<Text>();
  text->SetColor({0, 0, 1, 1});
  text->SetFontSize(20);
  text->SetFontStyle(FontStyle::Italic);
  text->SetText("Speed <b>60</b>");
  std::vector<TextRun> runs = text->GetRuns();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].text, "60");
  // The tag adds bold to the widget's italic instead of replacing it, so the second run has both.
  EXPECT_TRUE(runs[1].style.bold && runs[1].style.italic);
  EXPECT_EQ(runs[1].style.size, 20);
  EXPECT_EQ(runs[1].style.color, Color(0, 0, 1, 1));
  EXPECT_EQ(text->GetParsedText(), "Speed 60");

  // The tags now count as ordinary characters, so the whole string is one run.
  text->SetSupportRichText(false);
  ASSERT_EQ(text->GetRuns().size(), 1u);
  EXPECT_EQ(text->GetParsedText(), "Speed <b>60</b>");
}

}  // namespace
}  // namespace engine
