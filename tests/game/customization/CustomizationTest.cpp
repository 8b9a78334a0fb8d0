// The customization catalogue: places and slots, what items place on a wagon body, the
// catalogue's look-ups, and buying and installing through the store.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/assets/Texture.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/customization/CombinedItemInfo.h"
#include "game/customization/CustomizationData.h"
#include "game/customization/CustomizationShop.h"
#include "game/customization/RepaintItemInfo.h"
#include "game/frontend/Settings.h"
#include "game/rules/EconomyManager.h"
#include "tests/game/rules/PreferenceStoreFixture.h"
#include "tests/support/TestWorld.h"

namespace Kovrail::Customization {
namespace {

using T = ReplacementType;
using P = CustomizationPlace;

// Vector equality compares order as well as content, so two swapped slots fail here. The loop then
// sends each listed slot back through the reverse look-up; a slot listed under two places would
// fail for one of them, because that look-up gives a single answer.
TEST(CustomizationPlaces, EachPlaceListsItsSlotsInTheEditorsOrderAndEachSlotHasOnePlace) {
  EXPECT_EQ(CustomizationData::GetReplacementTypes(P::Pult),
            (std::vector<T>{T::ARSBlock, T::CabineSkin, T::Controller, T::Pneumatic}));
  EXPECT_EQ(CustomizationData::GetReplacementTypes(P::Exterior),
            (std::vector<T>{T::BodySkin, T::MaskType}));
  EXPECT_EQ(CustomizationData::GetReplacementTypes(P::Interior),
            (std::vector<T>{T::InteriorSkin, T::Couch, T::Handrail}));
  for (P place : {P::Interior, P::Exterior, P::Pult})
    for (T type : CustomizationData::GetReplacementTypes(place))
      EXPECT_EQ(CustomizationData::GetReplacementPlace(type), place) << ToString(type);
  // The cast values name no slot and no place. ADD_FAILURE is reached only when the call returns
  // normally, and an exception of another type would pass the catch and fail the test.
  try {
    CustomizationData::GetReplacementPlace(static_cast<T>(9));
    ADD_FAILURE() << "no error for type 9";
  } catch (const std::out_of_range& error) {
    // rfind with start 0 can match only at the front, so this is a starts-with test: 0 if the
    // message begins with the word, npos otherwise. The rest of the wording is left free.
    EXPECT_EQ(std::string(error.what()).rfind("type", 0), 0u);
  }
  try {
    CustomizationData::GetReplacementTypes(static_cast<P>(-1));
    ADD_FAILURE() << "no error for place -1";
  } catch (const std::out_of_range& error) {
    EXPECT_EQ(std::string(error.what()).rfind("place", 0), 0u);
  }
}

// Each call makes a new texture, so the tests tell textures apart by pointer and not by colour.
std::shared_ptr<engine::Texture> Pixel(std::uint8_t red) {
  return std::make_shared<engine::Texture>(1, 1, std::vector<std::uint8_t>{red, 0, 0, 255});
}

std::shared_ptr<engine::Material> Named(const char* name) {
  auto material = std::make_shared<engine::Material>("Kovrail/Lit", name);
  material->SetMainTexture(Pixel(1));
  return material;
}

// A wagon body with a shell of three slots (body, glass, body again) and a seat renderer.
struct Body {
  // The default initialisers of body and glass run before this constructor's body, so both
  // materials exist when the shell's slots are filled. The raw pointers refer to objects made in
  // t, which must outlive their use.
  explicit Body(testing_support::TestWorld& t) {
    object = t.Create("Body");
    // A position away from the origin lets a test tell an item placed at the body from one left at
    // zero.
    object->GetTransform().SetPosition({4, 1, -2});
    shell = object->AddComponent<engine::MeshRenderer>();
    // One shared material fills slots 0 and 2, so a repaint that stopped at the first match would
    // be caught.
    shell->SetSharedMaterials({body, glass, body});
    engine::GameObject* seats = t.Create("Seats");
    seats->GetTransform().SetParent(&object->GetTransform(), false);
    seat = seats->AddComponent<engine::MeshRenderer>();
    // "Seat 717" shares only the number with "Body 717". A repaint that matched on part of the
    // authored name would wrongly reach this renderer.
    seat->SetSharedMaterials({Named("Seat 717")});
  }
  std::shared_ptr<engine::Material> body = Named("Exterior Body 717");
  std::shared_ptr<engine::Material> glass = Named("Glass");
  engine::GameObject* object = nullptr;
  engine::MeshRenderer* shell = nullptr;
  engine::MeshRenderer* seat = nullptr;
};

TEST(CustomizationItems, RepaintChangesOnlySlotsWhoseMaterialNameContainsTheAuthoredOne) {
  testing_support::TestWorld t;
  Body wagon(t);
  RepaintItemInfo skin;
  // The authored material's name is part of the slots' names, not equal to them.
  skin.ReplacementMaterial = {Named("Body 717"), "materials/Body.json"};
  auto head = Pixel(200);
  skin.HeadWagonObject = {head, "head.png"};
  skin.InterimWagonObject = {Pixel(100), "interim.png"};

  // The flag picks the texture: true takes HeadWagonObject, false InterimWagonObject. A repaint
  // makes no object, so null is its normal result and not a sign of failure.
  EXPECT_EQ(skin.SpawnItem(*wagon.object, true), nullptr);
  // "Exterior Body 717" contains "Body 717", so slots 0 and 2 take the new texture, while "Glass"
  // in slot 1 does not match.
  EXPECT_EQ(wagon.shell->GetMaterialInSlot(0)->GetMainTexture(), head.get());
  EXPECT_EQ(wagon.shell->GetMaterialInSlot(2)->GetMainTexture(), head.get());
  EXPECT_NE(wagon.shell->GetMaterialInSlot(1)->GetMainTexture(), head.get());
  // Own copies: the shared material, which other trains use, keeps its look.
  EXPECT_NE(wagon.body->GetMainTexture(), head.get());
  // A renderer without a matching slot keeps its shared materials.
  EXPECT_EQ(wagon.seat->GetMaterialInSlot(0), wagon.seat->GetSharedMaterial().get());

  // Painting again reaches the copies (named "... (Instance)") too.
  skin.SpawnItem(*wagon.object, false);
  EXPECT_EQ(wagon.shell->GetMaterialInSlot(0)->GetMainTexture(),
            skin.InterimWagonObject.Shared().get());
}

class CatalogueTest : public ::testing::Test {
 protected:
  // The files form a chain: the catalogue names Plain and Mask, Mask names Block, and Block names
  // Paint. The look-up tests rely on the order in the list (Plain at 0, Mask at 1) and on the ids
  // 30 and 31.
  void SetUp() override {
    auto source = std::make_shared<engine::MemoryContentSource>();
    source->Add("items/Block.json", R"({"objects": [{"id": 1, "name": "Block",
      "position": [0, 0.5, 0], "components": [{"type": "Engine.MeshRenderer",
      "fields": {"Materials": ["materials/Paint.json"]}}]}]})");
    source->Add(
        "materials/Paint.json",
        R"({"type": "Engine.Material", "fields": {"Name": "Paint Red", "Shader": "Standard"}})");
    source->Add("items/Mask.json", R"({"type": "Kovrail.Customization.ItemInfo", "fields": {
      "Price": 300, "Name": "#Mask.Round", "Type": 3, "HeadWagonObject": "items/Block.json",
      "_InternalId": 31}})");
    source->Add("items/Plain.json", R"({"type": "Kovrail.Customization.ItemInfo", "fields": {
      "Name": "Plain", "Type": 3, "_InternalId": 30}})");
    source->Add("Catalogue.json", R"({"type": "Kovrail.Customization.CustomizationData",
      "fields": {"Items": [{"Type": 3, "Items": ["items/Plain.json", "items/Mask.json"]}]}})");
    assets().SetContentSource(source);
    data = assets().Load<CustomizationData>("Catalogue.json");
    // A fatal failure in SetUp keeps the test body from running, so the tests may use data without
    // checking it.
    ASSERT_TRUE(data);
  }
  engine::AssetDatabase& assets() { return t.world.GetService<engine::AssetDatabase>(); }

  // Members are destroyed in reverse order, so data lets go of the catalogue while the world and
  // its asset database still exist.
  testing_support::TestWorld t;
  std::shared_ptr<CustomizationData> data;
};

TEST_F(CatalogueTest, LooksUpBySlotIndexAndId) {
  EXPECT_TRUE(data->ContainsType(T::MaskType));
  EXPECT_FALSE(data->ContainsType(T::BodySkin));
  // A slot the catalogue does not fill gives null and not an empty list, so a caller must check
  // before using the result.
  EXPECT_EQ(data->GetItemsOfType(T::BodySkin), nullptr);
  ASSERT_EQ(data->GetItemsOfType(T::MaskType)->size(), 2u);
  EXPECT_EQ(data->GetItemInfo(T::MaskType, 0)->Name, "Plain");
  // Indices start at 0, so with two items index 2 is the first one past the end, and it gives
  // null.
  EXPECT_EQ(data->GetItemInfo(T::MaskType, 2), nullptr);
  EXPECT_EQ(data->GetItemInfoByID(T::MaskType, 31)->Price, 300);
  EXPECT_EQ(data->GetItemInfoByID(T::MaskType, 32), nullptr);
  // Ids are looked up within one slot: 31 exists under MaskType, yet asking for it under Couch
  // finds nothing.
  EXPECT_EQ(data->GetItemInfoByID(T::Couch, 31), nullptr);
  EXPECT_TRUE(data->GetItemInfo(T::MaskType, 0)->IsUnlocked());  // free, no opened ids
}

TEST_F(CatalogueTest, PlainItemCopiesItsTemplateAtTheBodyAndOnlyOnTheWagonKindItNames) {
  Body wagon(t);
  ItemInfo& mask = *data->GetItemInfoByID(T::MaskType, 31);
  EXPECT_EQ(mask.SpawnItem(*wagon.object, false), nullptr);  // no intermediate-wagon object
  engine::GameObject* made = mask.SpawnItem(*wagon.object, true);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetTransform().GetParent(), &wagon.object->GetTransform());
  // The template is authored at height 0.5, but the copy stands at (4, 1, -2) and not at (4, 1.5,
  // -2): the body's position replaces the authored one.
  EXPECT_EQ(made->GetTransform().GetPosition(), glm::vec3(4, 1, -2));
}

TEST_F(CatalogueTest, CombinedItemPlacesTheMeshThenRepaintsItAndTheBody) {
  Body wagon(t);
  CombinedItemInfo combined;
  // The pointer cast is unchecked. It holds because entry 1 is Mask.json, which is authored as an
  // ItemInfo.
  combined._spawnMeshInfo = {
      std::static_pointer_cast<ItemInfo>(data->GetItemsOfType(T::MaskType)->at(1).Shared()),
      "items/Mask.json"};
  // "Paint" is part of "Paint Red", the material of the block that gets placed, so the new mesh is
  // repainted. "Exterior Body 717" does not contain it, so the shell keeps its look.
  combined.ReplacementMaterial = {Named("Paint"), "materials/Paint.json"};
  auto paint = Pixel(50);
  combined.HeadWagonObject = {paint, "p.png"};
  engine::GameObject* made = combined.SpawnItem(*wagon.object, true);
  ASSERT_NE(made, nullptr);
  auto* renderer = made->GetComponent<engine::Renderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->GetMaterialInSlot(0)->GetMainTexture(), paint.get());
  EXPECT_NE(wagon.shell->GetMaterialInSlot(0)->GetMainTexture(), paint.get());
}

// Buying and installing through a real store, with the economy and the settings on it as
// the game runs them.
class ShopTest : public testing::PreferenceStoreFixture {
 protected:
  // The saved states and bought items are static and outlive a test, so they are emptied before
  // anything is loaded. Otherwise an item bought in one test would count as owned in the next.
  void SetUp() override {
    PreferenceStoreFixture::SetUp();
    Settings::SavedCustomizationStates.clear();
    Settings::BoughtItems.clear();
    EconomyManager::Load();
    mask.Type = T::MaskType;
    mask._InternalId = 31;
    mask.Price = 150;
    free.Type = T::MaskType;
    free._InternalId = 30;
  }
  // Money and owned items are kept by two classes, but both must write to the same store: a
  // purchase changes both, and they have to survive or be lost together.
  void Attach(engine::IPreferenceStore* store) override {
    EconomyManager::SetPreferenceStore(store);
    Settings::SetPreferenceStore(store);
  }
  // Taking away the whole balance first makes the result exactly the given sum, whatever was
  // loaded before.
  void SetMoney(std::int32_t money) {
    EconomyManager::RemoveMoney(EconomyManager::Money());
    EconomyManager::AddMoney(money);
  }

  ItemInfo mask;
  ItemInfo free;
  static constexpr TrainType Train = TrainType::Type_81_71;
};

TEST_F(ShopTest, BuyingIsRefusedWhenMoneyOrLevelIsShortAndChangesNothing) {
  using Offer = CustomizationShop::Offer;
  SetMoney(150);  // exactly the price: not enough
  EXPECT_EQ(CustomizationShop::OfferFor(Train, mask), Offer::NotEnoughMoney);
  EXPECT_FALSE(CustomizationShop::Buy(Train, mask));
  // A priced item that is not owned cannot be installed, so installing is no way round paying.
  EXPECT_FALSE(CustomizationShop::Install(Train, mask));
  // The balance must be strictly above the price: 150 against 150 is refused, 151 is enough.
  SetMoney(151);
  EXPECT_EQ(CustomizationShop::OfferFor(Train, mask), Offer::Buyable);
  // The money now suffices, so the level is the only thing left that can refuse the purchase.
  mask.RequiredLevel = EconomyManager::Level() + 1;
  EXPECT_EQ(CustomizationShop::OfferFor(Train, mask), Offer::LevelTooLow);
  EXPECT_FALSE(CustomizationShop::Buy(Train, mask));
  EXPECT_EQ(EconomyManager::Money(), 151);
  // Null, and not an empty record: a refused purchase does not even start a list for this train
  // type.
  EXPECT_EQ(Settings::GetTrainBoughtItemsState(Train), nullptr);
  // Free items (a negative price too) install without any owned record.
  free.Price = -5;
  EXPECT_EQ(CustomizationShop::OfferFor(Train, free), Offer::Installable);
  EXPECT_TRUE(CustomizationShop::Install(Train, free));
  EXPECT_EQ(CustomizationShop::OfferFor(Train, free), Offer::Installed);
}

TEST_F(ShopTest, BuyingTakesThePriceAndOwnsWithoutInstallingAndBothOutliveTheRun) {
  SetMoney(1000);
  // The free item goes in first so that the slot is occupied when the mask is installed later;
  // both are of type MaskType.
  ASSERT_TRUE(CustomizationShop::Install(Train, free));
  ASSERT_TRUE(CustomizationShop::Buy(Train, mask));
  // 1000 less the price of 150. Installing the free item took nothing.
  EXPECT_EQ(EconomyManager::Money(), 850);
  EXPECT_EQ(CustomizationShop::OfferFor(Train, mask), CustomizationShop::Offer::Installable);
  EXPECT_FALSE(CustomizationShop::Buy(Train, mask));  // owned: not bought twice
  ASSERT_TRUE(CustomizationShop::Install(Train, mask));

  // The store is reopened and the lists in memory are emptied, so ownership and installation seen
  // below can come only from what was stored.
  Reopen();
  Settings::SavedCustomizationStates.clear();
  Settings::BoughtItems.clear();
  EconomyManager::Load();
  Settings::Load();
  EXPECT_EQ(EconomyManager::Money(), 850);
  EXPECT_TRUE(CustomizationShop::IsOwned(Train, mask));
  EXPECT_TRUE(CustomizationShop::IsInstalled(Train, mask));
  EXPECT_FALSE(CustomizationShop::IsInstalled(Train, free));  // replaced in its slot
}

// Dies in the middle of writing rows, like a process killed while the purchase is stored.
class StoreKilledAtRow : public engine::PreferenceStore {
 public:
  StoreKilledAtRow(const std::filesystem::path& directory, std::size_t row)
      : PreferenceStore(directory), m_row(row) {}

 protected:
  void OnRowWritten(std::size_t) override {
    // Rows are counted from 1, so row 1 dies at the first one. _exit runs no destructors or exit
    // handlers, so no clean-up can finish the write, and status 0 tells the parent that the kill
    // took place.
    if (++m_written == m_row) _exit(0);
  }

 private:
  std::size_t m_row;
  std::size_t m_written = 0;
};

TEST_F(ShopTest, AKillAtAnyMomentOfAPurchaseKeepsTheMoneyAndTheOwnedItemTogether) {
  // The child's store is not enciphered: so is the one that reads its results here.
  Attach(&Plain());
  // The starting point on disk is 1000 and no owned mask. A killed purchase must leave exactly
  // this, so the next round begins from the same state.
  SetMoney(1000);
  Settings::Save();
  const auto directory = Plain().FilePath().parent_path();
  // Each round moves the kill one row later, until a purchase gets through before its row comes
  // and the loop ends.
  for (std::size_t row = 1; row <= 12; ++row) {
    SCOPED_TRACE(row);
    // The child works on its own copy of memory, so attaching its store does not disturb the
    // parent. It must leave through _exit, or it would go on running the tests as a second
    // process.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      StoreKilledAtRow store(directory, row);
      Attach(&store);
      EconomyManager::Load();
      Settings::Load();
      CustomizationShop::Buy(Train, mask);
      _exit(3);  // the purchase was stored before the row came
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // The child changed the files and not the parent's memory, so the parent opens the store again
    // and reloads before it looks.
    Reopen();
    Attach(&Plain());
    EconomyManager::Load();
    Settings::BoughtItems.clear();
    Settings::Load();
    const bool owned = CustomizationShop::IsOwned(Train, mask);
    // Only two outcomes are whole: 850 with the item or 1000 without it. Money taken without the
    // item, or the item without payment, fails here.
    EXPECT_EQ(EconomyManager::Money(), owned ? 850 : 1000);
    if (WEXITSTATUS(status) == 3) {
      EXPECT_TRUE(owned);
      break;
    }
    EXPECT_FALSE(owned);
  }
}

}  // namespace
}  // namespace Kovrail::Customization
