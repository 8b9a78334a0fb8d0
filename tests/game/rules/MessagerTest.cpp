#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/rules/Messager.h"
#include "tests/support/TestWorld.h"

namespace {

using Kovrail::UI::Messager;

// At 50 frames per second the times below fall on whole frames.
class MessagerTest : public ::testing::Test {
 protected:
  MessagerTest() : t(0.02f) {
    engine::GameObject* strip = t.Create("Messages");
    messager = strip->AddComponent<Messager>();
    text = strip->AddComponent<engine::Text>();
    messager->MessagerText = text;
  }
  void WaitSeconds(double seconds) { t.Frames(static_cast<int>(seconds * 50.0 + 0.5)); }
  float Alpha() const { return messager->Target->GetAlpha(); }

  testing_support::TestWorld t;
  Messager* messager = nullptr;
  engine::Text* text = nullptr;
};

TEST_F(MessagerTest, MessagesWaitTheirTurnAndEachTakesBothFadesAndItsShowTime) {
  // Appended before the strip started: shown as soon as it has its fading group.
  messager->AppendMessage("first");
  t.Frame();
  ASSERT_NE(messager->Target.Get(), nullptr);
  EXPECT_FALSE(messager->Target->GetBlocksRaycasts());
  EXPECT_FALSE(messager->Target->IsInteractable());
  EXPECT_EQ(text->GetText(), "first");
  messager->AppendMessage("second");
  messager->AppendMessage("third");
  EXPECT_EQ(text->GetText(), "first");
  EXPECT_EQ(messager->MessageQueue().size(), 2u);

  WaitSeconds(0.4);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  WaitSeconds(5.1);  // 5.5 s in: fading out
  EXPECT_EQ(text->GetText(), "first");
  EXPECT_LT(Alpha(), 1.0f);
  WaitSeconds(0.2);  // past 0.3 + 5 + 0.3 s
  EXPECT_EQ(text->GetText(), "second");
  EXPECT_EQ(messager->MessageQueue().size(), 1u);

  WaitSeconds(5.6);
  EXPECT_EQ(text->GetText(), "third");
  EXPECT_TRUE(messager->MessageQueue().empty());
  WaitSeconds(5.7);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);

  // An empty strip shows the next message at once.
  messager->AppendMessage("fourth");
  EXPECT_EQ(text->GetText(), "fourth");
}

}  // namespace
