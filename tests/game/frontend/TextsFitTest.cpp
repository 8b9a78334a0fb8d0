#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Font.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/ReadContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlUiRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "game/frontend/Language.h"
#include "game/frontend/LanguageData.h"
#include "game/frontend/LocalizableText.h"
#include "game/frontend/LocalizationSystem.h"
#include "tests/game/menu/MenuSession.h"
#include "tests/support/TestWorld.h"

namespace Kovrail {
namespace {

// Space kept between a text and the sides of its box, pixels: a label that touches the edge
// of its button reads as cut off.
constexpr float SidePadding = 3.0f;

// Texts that code fills at run time with one of a family of localized texts: each of them
// has to fit the authored box.
struct FilledText {
  const char* object;     // name of the text's object
  const char* keyPrefix;  // every key of the table that starts with it
  const char* suffix;     // what the code writes after the text
};
constexpr FilledText FilledTexts[] = {
    {"Mistake", "#Penalty.", ""},            // a row of the fail window's mistakes
    {"Messager", "#Penalty.", ": -100 XP"},  // the penalty message strip
};

// Row templates that code copies into a list: they are measured where the copies go.
struct PlacedTemplate {
  const char* row;
  const char* list;
};
constexpr PlacedTemplate PlacedTemplates[] = {
    {"MistakeRow", "Mistakes"},  // the fail window's list of mistakes
};

engine::GameObject* FindObjectNamed(engine::GameObject& root, std::string_view name) {
  if (root.GetName() == name) return &root;
  for (engine::Transform* child : root.GetTransform().GetChildren())
    if (engine::GameObject* found = FindObjectNamed(child->GetGameObject(), name)) return found;
  return nullptr;
}

void PlaceTemplates(engine::GameObject& root) {
  for (const PlacedTemplate& placed : PlacedTemplates) {
    engine::GameObject* row = FindObjectNamed(root, placed.row);
    engine::GameObject* list = FindObjectNamed(root, placed.list);
    if (row && list) row->GetTransform().SetParent(&list->GetTransform(), false);
  }
}

std::shared_ptr<engine::Font> DefaultFont() {
  std::ifstream in(engine::GlUiRenderer::kDefaultFontPath, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  engine::ReadContext context(engine::GlUiRenderer::kDefaultFontPath);
  return engine::Font::Decode(bytes, context);
}

class TextsFit : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::SetResolution(1280, 720);
    assets.SetContentRoot(std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content");
    table = assets.Load<LanguageData>("localization/LanguageData.json");
    font = DefaultFont();
  }
  void TearDown() override {
    engine::Screen::SetResolution(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  }

  engine::GameObject* Instantiate(const std::string& path, engine::GameObject* parent = nullptr) {
    auto prefab = assets.Load<engine::Prefab>(path);
    EXPECT_NE(prefab, nullptr) << path;
    return prefab ? prefab->Instantiate(t.world, parent) : nullptr;
  }

  // The text shown in the current language for an authored text or key.
  std::string Shown(const std::string& text) const {
    return text.rfind('#', 0) == 0 ? (*table)[text] : text;
  }

  // Reports a text that sticks out of its box at its real size on a 1280x720 screen.
  void ExpectFits(const engine::Text& widget, const std::string& shown, const std::string& where) {
    const engine::RectTransform* rect = widget.GetRectTransform();
    if (!rect || shown.empty()) return;
    const engine::Canvas* canvas = widget.GetCanvas();
    const float scale = canvas ? canvas->GetScaleFactor() : 1.0f;
    const engine::Rect box = rect->GetScreenRect();
    engine::Text copy;
    copy.SetText(shown);
    copy.SetFontSize(widget.GetFontSize());
    copy.SetFontStyle(widget.GetFontStyle());
    copy.SetSupportRichText(widget.GetSupportRichText());
    std::vector<engine::TextRun> runs = copy.GetRuns();
    std::vector<std::unique_ptr<engine::FontMetrics>> metrics;
    std::vector<engine::TextLayout::Run> placed;
    const engine::Font& face = widget.GetFont().Shared() ? *widget.GetFont().Shared() : *font;
    for (const engine::TextRun& run : runs) {
      metrics.push_back(std::make_unique<engine::FontMetrics>(
          face, static_cast<int>(std::lround(static_cast<float>(run.style.size) * scale))));
      placed.emplace_back(metrics.back().get(), &run);
    }
    const auto lines = engine::TextLayout::LayOut(placed, box.size.x);
    const float width = engine::TextLayout::Width(lines);
    const float height = engine::TextLayout::Height(lines, widget.GetLineSpacing());
    EXPECT_LE(width + 2.0f * SidePadding, box.size.x + 0.5f)
        << where << ": \"" << shown << "\" is " << width << " px wide in a box of " << box.size.x;
    EXPECT_LE(height, box.size.y + 0.5f)
        << where << ": \"" << shown << "\" is " << height << " px high (" << lines.size()
        << " lines) in a box of " << box.size.y;
  }

  // Every text under `root`, shown or not, but under `shownOnly` only the shown ones.
  void ExpectAllFit(engine::GameObject& root, const std::string& file,
                    const engine::GameObject* shownOnly = nullptr) {
    for (int language = 0; language < table->Count(); ++language) {
      ASSERT_TRUE(table->SetLanguage(language));
      const std::string name = (*table)[language]->FullName;
      for (engine::Text* text : root.GetComponentsInChildren<engine::Text>(true)) {
        if (shownOnly && text->GetTransform().IsChildOf(shownOnly->GetTransform()) &&
            !text->GetGameObject().IsActiveInHierarchy())
          continue;
        const std::string where = file + " " + text->GetGameObject().GetName() + " (" + name + ")";
        // Two text widgets on one object draw over each other.
        EXPECT_EQ(text->GetGameObject().GetComponents<engine::Text>().size(), 1u) << where;
        const auto* localized = dynamic_cast<const Interface::LocalizableText*>(text);
        const std::string authored = localized && !localized->m_LocalizationKey.empty()
                                         ? localized->m_LocalizationKey
                                         : text->GetText();
        ExpectFits(*text, Shown(authored), where);
        for (const FilledText& filled : FilledTexts) {
          if (text->GetGameObject().GetName() != filled.object &&
              (!text->GetTransform().GetParent() ||
               text->GetTransform().GetParent()->GetGameObject().GetName() != filled.object))
            continue;
          for (const std::string& key : table->Keys)
            if (key.rfind(filled.keyPrefix, 0) == 0)
              ExpectFits(*text, (*table)[key] + filled.suffix, where + " " + key);
        }
      }
    }
  }

  testing_support::TestWorld t;
  engine::AssetDatabase& assets = t.world.GetService<engine::AssetDatabase>();
  std::shared_ptr<LanguageData> table;
  std::shared_ptr<engine::Font> font;
};

TEST_F(TextsFit, EveryTextOfTheDriveScreensFitsItsBoxInEveryLanguage) {
  ASSERT_TRUE(table);
  ASSERT_TRUE(font);
  engine::LogCapture quiet;  // the screens miss their drive; only their layout matters here
  engine::GameObject* drive = Instantiate("prefabs/ui/DriveUI.json");
  ASSERT_NE(drive, nullptr);
  PlaceTemplates(*drive);
  // The settings screen as the pause window opens it: its quality row keeps one button per
  // engine level and hides the rest, which are not measured.
  for (const char* window : {"Blur", "SettingsScreen"}) {
    engine::GameObject* object = FindObjectNamed(*drive, window);
    ASSERT_NE(object, nullptr) << window;
    object->SetActive(true);
  }
  ExpectAllFit(*drive, "DriveUI", FindObjectNamed(*drive, "SettingsScreen"));
  // Each layout of the driving controls, where the drive puts it: over the whole screen.
  engine::GameObject* hud = drive->GetTransform().Find("HUD")
                                ? &drive->GetTransform().Find("HUD")->GetGameObject()
                                : drive;
  for (const char* layout : {"Controls_SliderLeft", "Controls_SliderRight", "Controls_Buttons"}) {
    engine::GameObject* controls = Instantiate(std::string("prefabs/ui/") + layout + ".json", hud);
    ASSERT_NE(controls, nullptr);
    ExpectAllFit(*controls, layout);
  }
  for (const char* other : {"prefabs/player/FPPlayer.json", "prefabs/ui/LoadingScreen.json"}) {
    engine::GameObject* root = Instantiate(other);
    ASSERT_NE(root, nullptr);
    ExpectAllFit(*root, other);
  }
}

// The menu's screens as the player opens them, with the texts the screens show at run time.
TEST_F(TextsFit, EveryTextOfTheMenuScreensFitsItsBoxInEveryLanguage) {
  ASSERT_TRUE(table);
  ASSERT_TRUE(font);
  testing::TemporaryDataDir data;
  testing::MenuSession session(data.path);
  session.Frames(5);
  auto* localization = LocalizationSystem::Instance();
  ASSERT_NE(localization, nullptr);
  auto expectShownTextsFit = [&](const std::string& screen) {
    for (int language = 0; language < table->Count(); ++language) {
      localization->ChangeLanguage(language);
      session.Frames(2);
      const std::string name = (*table)[language]->FullName;
      for (engine::Text* text : session.world.FindObjectsOfType<engine::Text>()) {
        if (engine::CanvasGroup::Effective(text->GetGameObject()).alpha <= 0.0f) continue;
        ExpectFits(*text, text->GetText(),
                   screen + " " + text->GetGameObject().GetName() + " (" + name + ")");
      }
    }
    localization->ChangeLanguage(0);
  };
  expectShownTextsFit("main menu");
  for (const char* screen : {"SettingsButton", "ShopButton", "PlayButton"}) {
    ASSERT_TRUE(session.Press(screen)) << screen;
    session.Frames(30);
    expectShownTextsFit(screen);
    session.Press("BackButton") || session.Press("CloseButton");
    session.Frames(30);
  }
}

}  // namespace
}  // namespace Kovrail
