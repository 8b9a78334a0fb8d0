// Feeds arbitrary bytes to the paths that read authored JSON: scene files (with prefab
// expansion) built into a fresh world, typed asset files and prefab assets.
//
// An input is one or more files separated by a line "%%": the first is "f0.json", the
// next "f1.json" and so on, all in an in-memory content root, so that prefab instances and
// asset references ("f1.json") reach the other parts and cycles can be formed.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/SceneFile.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fuzzing {

enum class Kind : std::uint8_t { A = 0, B = 1 };

struct Span : engine::Reflected {
  KOVRAIL_TYPE(Span)
  float from = 0;
  std::int16_t count = 0;
  std::vector<std::string> labels;
};

struct Data : engine::Asset {
  KOVRAIL_TYPE(Data)
  int number = 0;
  std::vector<Span> spans;
  engine::AssetRef<Data> next;
  engine::AssetRef<engine::Texture> texture;
};

class Part : public engine::Behaviour {
  KOVRAIL_TYPE(Part)
  bool flag = false;
  std::uint8_t small = 0;
  std::int64_t big = 0;
  unsigned int unsignedValue = 0;
  float single = 0;
  double precise = 0;
  Kind kind = Kind::A;
  std::string text;
  glm::vec2 v2{0.0f};
  glm::vec3 v3{0.0f};
  glm::vec4 v4{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  engine::FloatCurve curve;
  std::vector<Span> spans;
  std::vector<int> numbers;
  std::vector<engine::Ref<Part>> parts;
  engine::Ref<Part> partner;
  engine::Ref<engine::GameObject> target;
  engine::AssetRef<Data> data;
  engine::AssetRef<engine::Prefab> prefab;

  // Touch what was read, so that a value that reads as valid but is not shows up here.
  void Awake() override {
    if (!curve.keys.empty()) (void)curve.Evaluate(0.5f);
    if (partner) (void)partner->flag;
    if (target) (void)target->GetName();
  }
};

}  // namespace fuzzing

using fuzzing::Data;
using fuzzing::Part;
using fuzzing::Span;
KOVRAIL_REGISTER_TYPE(Span, "Fuzz.Span", void)
KOVRAIL_REGISTER_TYPE(Data, "Fuzz.Data", engine::Asset)
KOVRAIL_REGISTER_TYPE(Part, "Fuzz.Part", void)

void Span::Reflect(engine::TypeBuilder<Span>& type) {
  type.Field("from", &Span::from).Field("count", &Span::count).Field("labels", &Span::labels);
}
void Data::Reflect(engine::TypeBuilder<Data>& type) {
  type.Field("number", &Data::number)
      .Field("spans", &Data::spans)
      .Field("next", &Data::next)
      .Field("texture", &Data::texture);
}
void Part::Reflect(engine::TypeBuilder<Part>& type) {
  type.Field("flag", &Part::flag)
      .Field("small", &Part::small)
      .Field("big", &Part::big)
      .Field("unsigned", &Part::unsignedValue)
      .Field("single", &Part::single)
      .Field("precise", &Part::precise)
      .Field("kind", &Part::kind)
      .Field("text", &Part::text)
      .Field("v2", &Part::v2)
      .Field("v3", &Part::v3)
      .Field("v4", &Part::v4)
      .Field("rotation", &Part::rotation)
      .Field("curve", &Part::curve)
      .Field("spans", &Part::spans)
      .Field("numbers", &Part::numbers)
      .Field("parts", &Part::parts)
      .Field("partner", &Part::partner)
      .Field("target", &Part::target)
      .Field("data", &Part::data)
      .Field("prefab", &Part::prefab);
}

namespace {

// Exceptions that the engine turns into logged errors are bugs all the same: a reader
// must check what it reads, not rely on a catch further up. Those errors are the only
// ones written at the root of one of the input files with these words (the input itself
// can show up inside other messages, so nothing looser will do).
bool IsSwallowedException(std::string_view text) {
  if (text.size() < 2 || text[0] != 'f') return false;
  std::size_t digits = 1;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 1) return false;
  text.remove_prefix(digits);
  constexpr std::string_view kRoot = ".json: /: ";
  if (text.substr(0, kRoot.size()) != kRoot) return false;
  text.remove_prefix(kRoot.size());
  return text.substr(0, 16) == "cannot be read: " ||
         text.substr(0, 30) == "invalid JSON: [json.exception.";
}

void TrapOnSwallowedExceptions(const engine::LogMessage& message) {
  // FUZZ_VERBOSE=1 shows what the readers report when a saved input is replayed.
  static const bool verbose = std::getenv("FUZZ_VERBOSE") != nullptr;
  if (verbose) std::fprintf(stderr, "%s\n", message.text.c_str());
  if (IsSwallowedException(message.text)) __builtin_trap();
}

std::vector<std::string_view> SplitFiles(std::string_view input) {
  std::vector<std::string_view> files;
  constexpr std::string_view kSeparator = "\n%%\n";
  while (files.size() < 8) {
    std::size_t at = input.find(kSeparator);
    files.push_back(input.substr(0, at));
    if (at == std::string_view::npos) return files;
    input.remove_prefix(at + kSeparator.size());
  }
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsoleEnabled(false);
  static engine::Subscription trap =
      engine::Log::MessageLogged().Subscribe(TrapOnSwallowedExceptions);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> files = SplitFiles(input);
  auto source = std::make_shared<engine::MemoryContentSource>();
  for (std::size_t i = 0; i < files.size(); ++i)
    source->Add("f" + std::to_string(i) + ".json", std::string(files[i]));

  {
    // A scene: read, expanded and built, then woken and torn down with its world.
    engine::World world;
    engine::AssetDatabase& assets = world.GetService<engine::AssetDatabase>();
    assets.SetContentSource(source);
    auto scene = engine::SceneFile::Parse(*source, "f0.json", files[0]);
    scene->ReportProblems();
    world.BeginConstruction();
    std::vector<engine::GameObject*> roots =
        scene->Build(world, world.CreateScene("Fuzz", 0), &assets);
    world.EndConstruction(roots);
  }
  {
    // Every part as an asset (typed record or prefab), prefabs instantiated once.
    engine::World world;
    engine::AssetDatabase& assets = world.GetService<engine::AssetDatabase>();
    assets.SetContentSource(source);
    for (std::size_t i = 0; i < files.size(); ++i) {
      std::string path = "f" + std::to_string(i) + ".json";
      auto asset = assets.Load<engine::Asset>(path);
      if (auto* prefab = dynamic_cast<engine::Prefab*>(asset.get())) prefab->Instantiate(world);
    }
  }
  return 0;
}
