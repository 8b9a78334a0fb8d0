/*
 * Checks how assets are loaded from a content folder: typed JSON, pictures, fonts, references
 * between files, caching, release and the errors logged for bad input. Small types registered at
 * the top stand for game data, each with a Reflect function that ties file keys to members. Every
 * fixture test has its own temporary folder and world; it writes files, loads them through that
 * world's database, then compares the object or the log. A file has to be written before its first
 * load, as later loads of a cached path return the same object.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Font.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/engine/assets/TempContent.h"
#include "tests/support/Png.h"

namespace assettest {

// A nested value and no asset: it is read in place as part of MapData's list and has no path of
// its own.
struct Span : engine::Reflected {
  KOVRAIL_TYPE(Span)
  float from = 0;
  float to = 0;
};

// Has a number, a text, a list of nested values and references to other assets. A file that leaves
// a key out, or gives it a bad value, keeps the member's default, such as 500 for Reward. Next
// refers to the same type, which lets files form a cycle.
struct MapData : engine::Asset {
  KOVRAIL_TYPE(MapData)
  int Reward = 500;
  std::string Name;
  std::vector<Span> Spans;
  engine::AssetRef<MapData> Next;
  engine::AssetRef<engine::Texture> Icon;
};

// Gives the tests a derived type: its files load as MapData too, while a MapData file does not
// load as LineData.
struct LineData : MapData {
  KOVRAIL_TYPE(LineData)
  int Stations = 0;
};

// A component, registered like the others but not derived from Asset, so a file naming it must be
// refused.
class Marker : public engine::Behaviour {
  KOVRAIL_TYPE(Marker)
};

// Big data that is read when first looked at.
struct Samples : engine::Asset {
  // With this, Load checks the type and returns, and the fields stay unread until
  // ReadDeferredFields is called.
  KOVRAIL_TYPE(Samples)
  bool ReadsFieldsOnFirstUse() const override { return true; }
  // Code that needs the data must come through here, as the member stays empty until the first
  // call. Further calls do not read again. The tests look at the member directly to see what has
  // been read without setting off the read.
  const std::vector<float>& Values() const {
    ReadDeferredFields();
    return values;
  }
  std::vector<float> values;
};

}  // namespace assettest

using assettest::LineData;
using assettest::MapData;
using assettest::Marker;
using assettest::Span;
// The text is the name a file gives as its "type". The last argument is the base, whose fields the
// type takes over and under which its files may be asked for.
KOVRAIL_REGISTER_TYPE(Span, "AssetTest.Span", void)
KOVRAIL_REGISTER_TYPE(MapData, "AssetTest.MapData", engine::Asset)
KOVRAIL_REGISTER_TYPE(LineData, "AssetTest.LineData", MapData)
KOVRAIL_REGISTER_TYPE(Marker, "AssetTest.Marker", void)
KOVRAIL_REGISTER_TYPE(assettest::Samples, "AssetTest.Samples", engine::Asset)

void Span::Reflect(engine::TypeBuilder<Span>& type) {
  type.Field("from", &Span::from).Field("to", &Span::to);
}
// These names are the keys in the files, and they also appear in error places such as
// /fields/Spans/1/to.
void MapData::Reflect(engine::TypeBuilder<MapData>& type) {
  type.Field("Reward", &MapData::Reward)
      .Field("Name", &MapData::Name)
      .Field("Spans", &MapData::Spans)
      .Field("Next", &MapData::Next)
      .Field("Icon", &MapData::Icon);
}
// Lists its own field only. Reward, Name and Spans in a LineData file are filled through the
// registered base.
void LineData::Reflect(engine::TypeBuilder<LineData>& type) {
  type.Field("Stations", &LineData::Stations);
}
void Marker::Reflect(engine::TypeBuilder<Marker>&) {}
void assettest::Samples::Reflect(engine::TypeBuilder<Samples>& type) {
  type.Field("Values", &Samples::values);
}

namespace engine {
namespace {

using testing_support::LoggedError;
using testing_support::PngBytes;
using testing_support::TempContent;

// Each comparison adds 0 or 1, so warnings are left out of the count.
std::size_t ErrorCount(const LogCapture& capture) {
  std::size_t count = 0;
  for (const LogMessage& message : capture.Messages()) count += message.level == LogLevel::Error;
  return count;
}

// A file that cannot be opened gives an empty string, which the font test checks before going on.
std::string ReadBinary(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AssetDatabaseTest : public ::testing::Test {
 protected:
  // The members are initialised before this body runs, so assets already refers to the world's
  // database.
  AssetDatabaseTest() { assets.SetContentRoot(content.Root()); }

  // The order of these members matters: assets is taken from world, so world has to come first,
  // and content is destroyed last, after the database that reads from it.
  TempContent content;
  World world;
  AssetDatabase& assets = world.GetService<AssetDatabase>();
};

TEST_F(AssetDatabaseTest, LoadsTypedAssetFilesOnceByPath) {
  content.Write("maps/Line1.json", R"({"type": "AssetTest.LineData", "fields": {
      "Reward": 750, "Name": "Сокольническая", "Stations": 12,
      "Spans": [{"from": 1, "to": 2}, {"from": 3}]}})");
  LogCapture capture;

  std::shared_ptr<LineData> line = assets.Load<LineData>("maps/Line1.json");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->Reward, 750);
  EXPECT_EQ(line->Name, "Сокольническая");
  EXPECT_EQ(line->Stations, 12);
  // The second span gives only "from", so its "to" keeps the default 0.
  ASSERT_EQ(line->Spans.size(), 2u);
  EXPECT_FLOAT_EQ(line->Spans[1].from, 3.0f);
  EXPECT_EQ(line->GetPath(), "maps/Line1.json");

  // Any spelling of the same path, and any base type, gives the same shared object.
  EXPECT_EQ(assets.Load<LineData>("maps/./Line1.json"), line);
  // Backslashes count as separators, and dot steps are resolved before the cache is searched, so
  // one file has one entry.
  EXPECT_EQ(assets.Load<MapData>("maps\\Line1.json"), line);
  EXPECT_EQ(assets.Load<Asset>("maps/x/../Line1.json"), line);
  EXPECT_EQ(ErrorCount(capture), 0u);

  // A base-type file asked for as the derived type is refused.
  content.Write("maps/Plain.json", R"({"type": "AssetTest.MapData"})");
  EXPECT_FALSE(assets.Load<LineData>("maps/Plain.json"));
  EXPECT_TRUE(LoggedError(capture,
                          "maps/Plain.json: /type: AssetTest.MapData is not a AssetTest.LineData"));
}

TEST_F(AssetDatabaseTest, EachBadFileGivesOneErrorWithFilePlaceAndReason) {
  // The error may be just a part of the message, as in the cases that end before a column number.
  struct Case {
    const char* path;
    const char* text;
    const char* error;
    bool loads;  // the file is still usable, with the bad value left at its default
  };
  // Parsing stops at column 201, which is the 201st opening bracket, so 200 levels are still
  // accepted. The string has a variable of its own because the case keeps only a pointer to its
  // text.
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  // The file is usable when just one field is wrong, as in the Reward, Spans and Next cases. A
  // fault in the syntax, the type or the binary format gives no object. The number 1e999 belongs
  // to the second kind: the parser itself rejects it, so the whole file is lost and not one field.
  // Places count from 0, so /fields/Spans/1 is the second span.
  const Case cases[] = {
      {"bad/syntax.json", "{\"type\": \"AssetTest.MapData\",\n \"fields\": {,}}",
       "bad/syntax.json: /: invalid JSON at line 2, column", false},
      {"bad/array.json", "[1, 2]", "bad/array.json: /: expected an object with \"type\"", false},
      {"bad/untyped.json", R"({"fields": {}})", "bad/untyped.json: /: an asset file needs a",
       false},
      {"bad/unknown.json", R"({"type": "Nope.Nothing"})",
       "bad/unknown.json: /type: unknown asset type Nope.Nothing", false},
      {"bad/component.json", R"({"type": "AssetTest.Marker"})",
       "bad/component.json: /type: AssetTest.Marker is not a Engine.Asset", false},
      {"bad/deep.json", deep.c_str(),
       "bad/deep.json: /: invalid JSON at line 1, column 201: nested", false},
      {"bad/huge.json", "{\"type\": \"AssetTest.MapData\",\n \"fields\": {\"Reward\": 1e999}}",
       "bad/huge.json: /: invalid JSON at line 2, column 23: number overflow parsing '1e999'",
       false},
      {"bad/field.json", R"({"type": "AssetTest.MapData", "fields": {"Reward": "lots"}})",
       "bad/field.json: /fields/Reward: expected an integer, found a string", true},
      {"bad/span.json", R"({"type": "AssetTest.MapData", "fields": {"Spans": [{}, {"to": [1]}]}})",
       "bad/span.json: /fields/Spans/1/to: expected a number, found an array", true},
      {"bad/ref.json", R"({"type": "AssetTest.MapData", "fields": {"Next": 5}})",
       "bad/ref.json: /fields/Next: expected an asset path, found an integer", true},
      {"bad/picture.png", "GIF89a not a png", "bad/picture.png: /: not a PNG image", false},
      {"bad/broken.png", "\x89PNG\r\n\x1a\n-IHDR-cut-short", "bad/broken.png: /: broken PNG image",
       false},
      {"bad/font.ttf", "plain text, not a font",
       "bad/font.ttf: /: broken font: not a TrueType font", false},
      {"bad/clip.xyz", "??", "bad/clip.xyz: /: no loader for .xyz files", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    content.Write(c.path, c.text);
    // A new capture for each case, so the count of 1 belongs to this file alone.
    LogCapture capture;
    std::shared_ptr<Asset> asset = assets.Load<Asset>(c.path);
    EXPECT_EQ(static_cast<bool>(asset), c.loads);
    EXPECT_EQ(ErrorCount(capture), 1u);
    EXPECT_TRUE(LoggedError(capture, c.error))
        << (capture.Messages().empty() ? "nothing logged" : capture.Messages()[0].text);
  }
  LogCapture capture;
  EXPECT_FALSE(assets.Load<Asset>("bad/missing.json"));
  EXPECT_TRUE(LoggedError(capture, "bad/missing.json: /: file not found"));
  // Asked for any type, a component type is still no asset: it would live without an object.
  EXPECT_FALSE(assets.Load("bad/component.json", nullptr));
  EXPECT_TRUE(
      LoggedError(capture, "bad/component.json: /type: AssetTest.Marker is a scene object type"));
}

TEST_F(AssetDatabaseTest, PathsOutsideTheContentFolderAreRefused) {
  // A valid asset right outside the root: reaching it would be the fault.
  std::ofstream(content.Outside() / "secret.json") << R"({"type": "AssetTest.MapData"})";
  // The path of the link stays inside the root and only its target lies outside, so it has to be
  // caught by where the file really is. That is why its message speaks of the file and not of the
  // path.
  std::filesystem::create_symlink(content.Outside() / "secret.json", content.Root() / "link.json");
  const std::string absolute = (content.Outside() / "secret.json").string();
  // Dot steps are judged by where they end: maps/../../secret.json climbs out and is refused,
  // while maps/x/../Line1.json in the first test stays inside and loads. A drive letter, a leading
  // tilde and an empty path are refused as well.
  const char* paths[] = {
      "../secret.json", "maps/../../secret.json", "..\\secret.json", absolute.c_str(),
      "C:/secret.json", "~/secret.json",          "link.json",       ""};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    LogCapture capture;
    EXPECT_FALSE(assets.Load<MapData>(path));
    EXPECT_EQ(ErrorCount(capture), 1u);
  }
  LogCapture capture;
  assets.Load<MapData>("../secret.json");
  EXPECT_TRUE(LoggedError(capture, "asset path ../secret.json leaves the content folder"));
  assets.Load<MapData>("/etc/passwd");
  EXPECT_TRUE(LoggedError(capture, "asset path /etc/passwd is absolute"));
  assets.Load<MapData>("link.json");
  EXPECT_TRUE(LoggedError(capture, "link.json: /: the file lies outside the content folder"));
}

TEST_F(AssetDatabaseTest, AssetReferencesLoadSharedAssetsAndStopAtCycles) {
  content.Write("a.json",
                R"({"type": "AssetTest.MapData", "fields": {"Name": "A", "Next": "b.json"}})");
  content.Write("b.json",
                R"({"type": "AssetTest.MapData", "fields": {"Name": "B", "Next": "a.json"}})");
  content.Write("c.json", R"({"type": "AssetTest.MapData", "fields": {"Next": "b.json",
                                                                      "Icon": "missing.png"}})");
  LogCapture capture;
  // Loading a.json loads b.json for its Next, and b.json asks for a.json while that is still being
  // read. The reference in b.json is given up, and both assets stay usable.
  std::shared_ptr<MapData> a = assets.Load<MapData>("a.json");
  ASSERT_TRUE(a);
  ASSERT_TRUE(a->Next);
  EXPECT_EQ(a->Next->Name, "B");
  EXPECT_EQ(a->Next.Path(), "b.json");
  EXPECT_FALSE(a->Next->Next);  // the reference that closes the cycle stays empty
  // The error names the file and field that closed the cycle, followed by the whole chain.
  EXPECT_TRUE(LoggedError(
      capture, "b.json: /fields/Next: cannot load a.json: asset cycle a.json -> b.json -> a.json"));
  EXPECT_EQ(ErrorCount(capture), 1u);

  // Forgets the cycle error, so that the next count covers c.json alone.
  capture.Clear();
  std::shared_ptr<MapData> c = assets.Load<MapData>("c.json");
  ASSERT_TRUE(c);
  // b.json comes from the cache and is not read again, so its cycle is not reported a second time
  // and the missing picture is the one error.
  EXPECT_EQ(c->Next.Shared(), a->Next.Shared());
  EXPECT_FALSE(c->Icon);
  EXPECT_TRUE(
      LoggedError(capture, "c.json: /fields/Icon: cannot load missing.png: file not found"));
  EXPECT_EQ(ErrorCount(capture), 1u);
}

TEST_F(AssetDatabaseTest, ReadsPngTexturesAsRgba) {
  // 2 x 3 pixels of 4 bytes make 24 values, row by row. The third pixel is blue with alpha 0, and
  // its colour must come back as it was written, neither cleared nor multiplied by the alpha.
  const std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,
                                            9,   8, 7, 6,   1, 2,   3, 4,   5, 6, 7,   8};
  content.Write("textures/Sign.png", PngBytes(2, 3, pixels));
  content.Write("maps/Iconic.json",
                R"({"type": "AssetTest.MapData", "fields": {"Icon": "textures/Sign.png"}})");
  std::shared_ptr<Texture> texture = assets.Load<Texture>("textures/Sign.png");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->Width(), 2);
  EXPECT_EQ(texture->Height(), 3);
  EXPECT_EQ(texture->Pixels(), pixels);
  EXPECT_EQ(texture->GetPath(), "textures/Sign.png");

  std::shared_ptr<MapData> map = assets.Load<MapData>("maps/Iconic.json");
  ASSERT_TRUE(map);
  // The icon is the very object loaded above, as references and direct loads share the cache.
  EXPECT_EQ(map->Icon.Get(), texture.get());

  // A texture is not map data, whichever way it is asked for.
  LogCapture capture;
  EXPECT_FALSE(assets.Load<MapData>("textures/Sign.png"));
  EXPECT_TRUE(LoggedError(capture,
                          "textures/Sign.png: /: it is a Engine.Texture, not a AssetTest.MapData"));
}

TEST_F(AssetDatabaseTest, ReadsTrueTypeFontsWithCyrillic) {
  const std::string dejaVu = ReadBinary("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_FALSE(dejaVu.empty()) << "fonts-dejavu-core is needed";
  content.Write("fonts/Main.ttf", dejaVu);
  // The table list stands at the start of a TrueType file and survives the cut, but it now points
  // to tables beyond the end, which is what the error reports.
  content.Write("fonts/Cut.ttf", dejaVu.substr(0, dejaVu.size() / 2));

  std::shared_ptr<Font> font = assets.Load<Font>("fonts/Main.ttf");
  ASSERT_TRUE(font);
  EXPECT_TRUE(font->HasGlyph(U'Ж'));
  EXPECT_TRUE(font->HasGlyph(U'A'));
  EXPECT_EQ(font->Data().size(), dejaVu.size());

  LogCapture capture;
  EXPECT_FALSE(assets.Load<Font>("fonts/Cut.ttf"));
  EXPECT_TRUE(LoggedError(capture, "fonts/Cut.ttf: /: broken font: table"));
}

TEST_F(AssetDatabaseTest, OtherModulesAddLoadersByExtension) {
  // Needs no registered type name or fields, because the loader creates the object itself.
  struct Clip : Asset {
    std::string samples;
  };
  std::string seenPath;
  // The extension is given here in capitals and without a dot, yet it is found as .testclip and
  // used for a file ending that way.
  AssetDatabase::RegisterLoader("TESTCLIP", [&](const AssetLoadRequest& request) {
    seenPath = request.path;
    auto clip = std::make_shared<Clip>();
    clip->samples = request.bytes;
    return clip;
  });
  EXPECT_TRUE(AssetDatabase::HasLoader(".testclip"));
  content.Write("sounds/Horn.testclip", "pcm");

  std::shared_ptr<Clip> clip = assets.Load<Clip>("sounds/Horn.testclip");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples, "pcm");
  // The loader sees the path relative to the content root, not the place on disk.
  EXPECT_EQ(seenPath, "sounds/Horn.testclip");
  EXPECT_EQ(assets.Load<Clip>("sounds/Horn.testclip"), clip);
}

TEST_F(AssetDatabaseTest, UnusedAssetsCanBeReleased) {
  content.Write("a.json", R"({"type": "AssetTest.MapData", "fields": {"Next": "b.json"}})");
  content.Write("b.json", R"({"type": "AssetTest.MapData"})");
  content.Write("kept.json", R"({"type": "AssetTest.MapData"})");
  std::shared_ptr<MapData> kept = assets.Load<MapData>("kept.json");
  // The returned pointer is dropped at once, so nothing outside the database holds a.json, unlike
  // kept.json above.
  assets.Load<MapData>("a.json");
  ASSERT_TRUE(assets.IsCached("b.json"));

  // b is held by a only, so it goes once a has gone.
  EXPECT_EQ(assets.UnloadUnusedAssets(), 2u);
  EXPECT_FALSE(assets.IsCached("a.json"));
  EXPECT_FALSE(assets.IsCached("b.json"));
  EXPECT_TRUE(assets.IsCached("kept.json"));
}

TEST_F(AssetDatabaseTest, ContentRootComesFromTheEnvironmentAndCanBeReplaced) {
  const char* previous = std::getenv("KOVRAIL_CONTENT_DIR");
  // Copied before setenv, which may make the pointer from getenv invalid. A null pointer means the
  // variable was not set, and it is then removed again below instead of being left empty. The
  // environment belongs to the whole process, so other tests would see a leftover value.
  std::string saved = previous ? previous : "";
  setenv("KOVRAIL_CONTENT_DIR", content.Root().c_str(), 1);
  EXPECT_EQ(AssetDatabase::DefaultContentRoot(), content.Root());
  if (previous)
    setenv("KOVRAIL_CONTENT_DIR", saved.c_str(), 1);
  else
    unsetenv("KOVRAIL_CONTENT_DIR");

  content.Write("a.json", R"({"type": "AssetTest.MapData", "fields": {"Name": "disk"}})");
  std::shared_ptr<MapData> fromDisk = assets.Load<MapData>("a.json");
  auto memory = std::make_shared<MemoryContentSource>();
  memory->Add("a.json", R"({"type": "AssetTest.MapData", "fields": {"Name": "memory"}})");
  // Replacing the source must also drop what was cached, or the same path would return the object
  // read from disk. That object lives on through fromDisk and keeps its name.
  assets.SetContentSource(memory);
  std::shared_ptr<MapData> fromMemory = assets.Load<MapData>("a.json");
  ASSERT_TRUE(fromDisk && fromMemory);
  EXPECT_EQ(fromDisk->Name, "disk");
  EXPECT_EQ(fromMemory->Name, "memory");
}

TEST_F(AssetDatabaseTest, TypesThatAskForItReadTheirFieldsOnFirstUse) {
  using assettest::Samples;
  content.Write("data/Good.json",
                R"({"type": "AssetTest.Samples", "fields": {"Values": [1, 2.5]}})");
  // The blanks do not matter: "type" is still the first key, so reading is put off here too.
  content.Write("data/Bad.json",
                R"( { "type" : "AssetTest.Samples", "fields": {"Values": [1, "x"]}})");
  // The text breaks off after the type, in the part that is not parsed at load, so Load still
  // returns an object.
  content.Write("data/Broken.json", R"({"type": "AssetTest.Samples", "fields": {"Values": [1,)");
  // Files that do not start with their type are read the ordinary way, at once.
  content.Write("data/Late.json",
                R"({"fields": {"Values": [7, "y"]}, "type": "AssetTest.Samples"})");
  LogCapture capture;

  auto good = assets.Load<Samples>("data/Good.json");
  auto bad = assets.Load<Samples>("data/Bad.json");
  auto broken = assets.Load<Samples>("data/Broken.json");
  ASSERT_TRUE(good && bad && broken);
  // Looks at the member itself, since Values() would start the read.
  EXPECT_TRUE(good->values.empty()) << "nothing is read before it is needed";
  EXPECT_EQ(ErrorCount(capture), 0u);
  // The refusal adds the first error, although none of the fields have been read.
  EXPECT_FALSE(assets.Load<MapData>("data/Good.json")) << "the type is still checked at load";
  EXPECT_EQ(ErrorCount(capture), 1u);

  EXPECT_EQ(good->Values(), (std::vector<float>{1.0f, 2.5f}));
  EXPECT_EQ(good->Values().size(), 2u) << "read once";
  // The bad element is reported but keeps its place, so [1, "x"] still gives 2 values.
  EXPECT_EQ(bad->Values().size(), 2u);
  EXPECT_TRUE(LoggedError(capture, "data/Bad.json: /fields/Values/1: expected a number"));
  // The asset has already been handed out when the syntax error is found, so it stays valid and
  // its list stays empty.
  EXPECT_TRUE(broken->Values().empty());
  EXPECT_TRUE(LoggedError(capture, "data/Broken.json: /: invalid JSON"));

  auto late = assets.Load<Samples>("data/Late.json");
  ASSERT_TRUE(late);
  // Already filled without a call to Values(), and the error for "y" was logged by Load itself.
  EXPECT_EQ(late->values.size(), 2u);
  EXPECT_TRUE(LoggedError(capture, "data/Late.json: /fields/Values/1: expected a number"));
}

}  // namespace
}  // namespace engine
