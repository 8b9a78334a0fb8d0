/*
 * Checks where a renderer's material values come from and who shares them. A property block wins
 * over the material and the material over a shader global; a value set nowhere reads as zero.
 * Materials are shared by pointer until GetMaterial or GetMaterials puts private copies into the
 * slots, while property blocks are copied when set and leave the materials alone. The last test
 * reads a material and a scene from JSON and puts the result through the same renderer calls.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/assets/ObjectTreeReader.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

std::shared_ptr<Material> MakeMaterial(const char* name, float power) {
  auto material = std::make_shared<Material>("Kovrail/Lit", name);
  material->SetFloat("_Power", power);
  return material;
}

struct MaterialFixture : ::testing::Test {
  MeshRenderer* MakeRenderer(const char* name) {
    GameObject* object = w.t.Create(name);
    object->AddComponent<MeshFilter>()->SetPrimitive(MeshFilter::Primitive::Box);
    return object->AddComponent<MeshRenderer>();
  }
  // gtest builds a new fixture for each test, so every test starts with a fresh world.
  render_testing::RenderedWorld w;
};

TEST_F(MaterialFixture, OwnCopiesLeaveTheSharedMaterialAlone) {
  auto shared = MakeMaterial("Sign", 1.0f);
  MeshRenderer* first = MakeRenderer("First");
  MeshRenderer* second = MakeRenderer("Second");
  first->SetSharedMaterial(shared);
  second->SetSharedMaterial(shared);

  // This call has a side effect: it makes the copy and puts it into the slot in place of the
  // shared material.
  std::shared_ptr<Material> own = first->GetMaterial();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->GetName(), "Sign (Instance)") << "the name keeps the original as a prefix";
  EXPECT_FLOAT_EQ(own->GetFloat("_Power"), 1.0f) << "starts as a copy";
  // One property is new to the material and one overwrites a copied value, so both kinds of change
  // are shown to stay out of the shared material.
  own->SetFloat("_LightFactor", 0.0f);
  own->SetFloat("_Power", 3.0f);

  EXPECT_FLOAT_EQ(shared->GetFloat("_Power"), 1.0f);
  EXPECT_FALSE(shared->HasProperty("_LightFactor"));
  EXPECT_EQ(second->GetSharedMaterial(), shared);
  // The slot already holds the renderer's own copy, so asking again returns the same pointer and
  // the values set on it are kept.
  EXPECT_EQ(first->GetMaterial(), own) << "made once";
  EXPECT_EQ(first->GetSharedMaterial(), own) << "the slot now holds the copy";

  // The local pointer keeps the old copy alive, so a new copy cannot land at the same address and
  // the comparison means something.
  first->SetSharedMaterial(shared);
  EXPECT_NE(first->GetMaterial(), own) << "a shared material put back is copied again";
}

TEST_F(MaterialFixture, MaterialsCopiesEverySlotAndKeepsEmptySlots) {
  auto body = MakeMaterial("Body", 1.0f);
  MeshRenderer* renderer = MakeRenderer("Wagon");
  // The same material sits in two slots with an empty one between them, to show that copies are
  // made per slot and that indexes do not shift.
  renderer->SetSharedMaterials({body, nullptr, body});
  std::vector<std::shared_ptr<Material>> own = renderer->GetMaterials();
  ASSERT_EQ(own.size(), 3u);
  EXPECT_EQ(own[1], nullptr);
  EXPECT_NE(own[0], body);
  EXPECT_NE(own[2], body);
  EXPECT_NE(own[0], own[2]) << "each slot gets its own copy";
  // The vectors are compared by pointer, so they are equal only if the second call made no new
  // copies.
  EXPECT_EQ(renderer->GetMaterials(), own);
}

TEST_F(MaterialFixture, PropertyBlocksOverrideMaterialAndGlobalsPerSlot) {
  // Each level gets its own value, so a result tells where it came from: 0.25 is the global, 1.0
  // the material, 0.5 the block for the whole renderer and 0.8 the block for slot 1.
  Shader::SetGlobalFloat("_Power", 0.25f);
  Shader::SetGlobalFloat("_PultLight", 1.0f);
  MeshRenderer* renderer = MakeRenderer("Wagon");
  renderer->SetSharedMaterials({MakeMaterial("Body", 1.0f), MakeMaterial("Glass", 1.0f)});
  EXPECT_FLOAT_EQ(renderer->ResolveFloat(0, "_Power"), 1.0f) << "material wins over global";
  EXPECT_FLOAT_EQ(renderer->ResolveFloat(0, "_PultLight"), 1.0f) << "global where unset";
  EXPECT_FLOAT_EQ(renderer->ResolveFloat(0, "_Unknown"), 0.0f);

  MaterialPropertyBlock block;
  block.SetFloat("_Power", 0.5f);
  // Without a slot index the block applies to the whole renderer.
  renderer->SetPropertyBlock(block);
  MaterialPropertyBlock slot;
  renderer->GetPropertyBlock(slot, 1);  // the way a lighting zone starts from the slot's state
  // Reading slot 1 gives only that slot's own block. The 0.5 set for the whole renderer is not
  // merged in.
  EXPECT_TRUE(slot.IsEmpty());
  slot.SetFloat("_Power", 0.8f);
  renderer->SetPropertyBlock(slot, 1);
  slot.SetFloat("_Power", 0.9f);  // the renderer keeps its own copy

  // Slot 0 has no block of its own and takes the renderer's 0.5, while slot 1 prefers its own 0.8.
  // A result of 0.9 would mean that the renderer had kept a reference to the caller's block.
  EXPECT_FLOAT_EQ(renderer->ResolveFloat(0, "_Power"), 0.5f);
  EXPECT_FLOAT_EQ(renderer->ResolveFloat(1, "_Power"), 0.8f);
  EXPECT_FLOAT_EQ(renderer->GetSharedMaterials()[1]->GetFloat("_Power"), 1.0f)
      << "blocks never touch materials";
  MaterialPropertyBlock read;
  renderer->GetPropertyBlock(read, 1);
  EXPECT_FLOAT_EQ(read.GetFloat("_Power"), 0.8f);

  // Setting an empty block removes the slot's block. Slot 1 then falls back to the renderer's 0.5
  // and not straight to the material's 1.0.
  renderer->SetPropertyBlock(MaterialPropertyBlock{}, 1);
  EXPECT_FALSE(renderer->HasPropertyBlock(1));
  EXPECT_FLOAT_EQ(renderer->ResolveFloat(1, "_Power"), 0.5f);
}

TEST(Shader, GlobalValuesAreSharedAndReadZeroWhenUnset) {
  // Shader globals belong to the whole process, so the guard keeps the values set here from
  // reaching other tests.
  render_testing::RenderGlobalsGuard guard;
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_RenderingEnabled"), 0.0f);
  Shader::SetGlobalFloat("_RenderingEnabled", 1.0f);
  Shader::SetGlobalColor("_Fog", Color(0.1f, 0.2f, 0.3f, 1.0f));
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_RenderingEnabled"), 1.0f);
  EXPECT_FLOAT_EQ(Shader::GetGlobalColor("_Fog").z, 0.3f);
  Shader::SetGlobalFloat("_RenderingEnabled", 0.0f);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_RenderingEnabled"), 0.0f);
}

TEST(Material, MainTextureSlotCarriesOffsetAndScale) {
  Material material("Unlit");
  EXPECT_EQ(material.GetMainTexture(), nullptr);
  EXPECT_FALSE(material.HasProperty("_MainTex"));
  // Four texels of four bytes each make the 16 bytes.
  auto texture = std::make_shared<Texture>(2, 2, std::vector<std::uint8_t>(16, 0));
  material.SetTexture("_MainTex", texture);
  material.SetTextureOffset("_MainTex", {0.0f, 0.5f});
  EXPECT_EQ(material.GetMainTexture(), texture.get());
  EXPECT_EQ(material.GetMainTextureOffset(), Vector2(0.0f, 0.5f));
  EXPECT_EQ(material.GetMainTextureScale(), Vector2(1.0f, 1.0f));
  EXPECT_EQ(material.GetColor(), Color(1.0f)) << "white without a _Color";

  // The copy has its own offset, so changing it leaves the first material alone, but both point to
  // the same texture object.
  Material copy(material);
  copy.SetMainTextureOffset({0.0f, 0.0f});
  EXPECT_EQ(material.GetMainTextureOffset(), Vector2(0.0f, 0.5f));
  EXPECT_EQ(copy.GetMainTexture(), texture.get()) << "copies share textures";
}

TEST(Material, ReadsFromAnAssetFileAndASceneRefersToIt) {
  render_testing::RenderedWorld w;
  auto files = std::make_shared<MemoryContentSource>();
  // The colour has three numbers and the texture entry names no texture, only its offset and
  // scale. The material has no name of its own either, so the checks below cover what is filled in
  // for missing fields.
  files->Add("materials/Body_81717.json", R"({"type": "Engine.Material", "fields": {
      "Shader": "Kovrail/Lit", "RenderQueue": 2450,
      "Floats": [{"Name": "_Power", "Value": 0.75}],
      "Vectors": [{"Name": "_Color", "Value": [1, 0.5, 0.25]}],
      "Textures": [{"Name": "_MainTex", "Offset": [0, 0.5], "Scale": [2, 1]}]}})");
  auto& assets = w.t.world.GetService<AssetDatabase>();
  assets.SetContentSource(files);
  ReadContext context("scene.json");
  // Done before the scene is read, because the scene refers to its material by a path in the asset
  // database.
  assets.Attach(context);
  auto scene = nlohmann::json::parse(R"({"objects": [{"id": 1, "name": "Wagon", "components": [
      {"id": 2, "type": "Engine.MeshFilter", "fields": {"Primitive": 1, "PrimitiveSize": [2.7, 3.6, 19]}},
      {"id": 3, "type": "Engine.MeshRenderer", "fields": {
          "Materials": ["materials/Body_81717.json", null], "CastShadows": false}}]}]})");
  w.t.world.BeginConstruction();
  auto roots = ObjectTreeReader::Read(w.t.world, w.t.world.GetActiveScene(), scene, context);
  w.t.world.EndConstruction(roots);
  // The message is evaluated only when the assertion fails, so front() is never called on an empty
  // list.
  ASSERT_FALSE(context.HasErrors()) << context.Errors().front();

  auto* renderer = roots.at(0)->GetComponent<MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_FALSE(renderer->GetCastShadows());
  // The null entry in the scene still counts as a slot.
  ASSERT_EQ(renderer->GetMaterialCount(), 2u);
  std::shared_ptr<Material> body = renderer->GetSharedMaterial();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetName(), "Body_81717") << "unnamed materials take their file's name";
  EXPECT_EQ(body->GetShader(), "Kovrail/Lit");
  EXPECT_EQ(body->GetRenderQueue(), 2450);
  EXPECT_FLOAT_EQ(body->GetFloat("_Power"), 0.75f);
  EXPECT_EQ(body->GetColor(), Color(1, 0.5f, 0.25f, 1)) << "alpha may be left out";
  EXPECT_EQ(body->GetMainTextureOffset(), Vector2(0, 0.5f));
  EXPECT_EQ(body->GetMainTextureScale(), Vector2(2, 1));
  std::optional<RenderBounds> bounds = renderer->GetBounds();
  ASSERT_TRUE(bounds.has_value());
  // The 19 is the last number of PrimitiveSize in the scene, and the object is not rotated or
  // scaled.
  EXPECT_NEAR(bounds->GetSize().z, 19.0f, 1e-4f);
  // Comes last because it replaces the shared material in the slot with a copy.
  EXPECT_EQ(renderer->GetMaterial()->GetName(), "Body_81717 (Instance)");
}

}  // namespace
}  // namespace engine
