/*
 * Checks how asset paths become shared objects and which paths are accepted at all. The fixture
 * tests write files into a temporary asset root and load them by path, by folder or through a
 * loader registered for a file extension, expecting LoadError for bad content. The plain
 * AssetPaths tests need no files of their own: one runs the path rules over a table, the other
 * reads from the default root.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/TextureFiles.h"
#include "engine/scene/Resources.h"
#include "scene/SceneTestSupport.h"

namespace scene_tests {
namespace {

using testing::ElementsAre;

class ResourcesTest : public TempAssets {};

// Lists the paths of the given assets in order, for comparison with ElementsAre. PathOf is
// dereferenced unchecked, so each asset must have been loaded from a path.
std::vector<std::string> Names(const std::vector<Settings*>& assets) {
    std::vector<std::string> names;
    for (const Settings* asset : assets) names.push_back(*Resources::PathOf(*asset));
    return names;
}

TEST_F(ResourcesTest, APathLoadsOnceAndIsShared) {
    Write("Managers/Game.asset", R"({"type": "Tests.Settings", "fields": {"delay": 3}})");
    Settings* first = Resources::Load<Settings>("Managers/Game.asset");
    EXPECT_EQ(Resources::Load<Settings>("./Managers//Game.asset"), first) << "one asset per canonical path";
    EXPECT_EQ(first->delay, 3.0f);
    EXPECT_EQ(first->GetName(), "Game");
    // The asset is already loaded, yet asking for it as another type must throw rather than hand
    // back a wrongly typed pointer.
    EXPECT_THROW(Resources::Load<OtherSettings>("Managers/Game.asset"), LoadError);
    Object::DestroyImmediate(first);
    Settings* again = Resources::Load<Settings>("Managers/Game.asset");
    // Only checks for null: the allocator may reuse the freed address, so comparing with the old
    // pointer would prove nothing.
    EXPECT_NE(again, nullptr) << "a destroyed asset loads afresh";
}

TEST_F(ResourcesTest, LoadAllReturnsEveryAssetOfATypeInAFolderSortedByPath) {
    // Written as b before a, so that sorted results cannot come from the order of creation.
    Write("Managers/b.asset", R"({"type": "Tests.Settings"})");
    Write("Managers/a.asset", R"({"type": "Tests.Settings"})");
    Write("Managers/other.asset", R"({"type": "Tests.OtherSettings"})");
    Write("Managers/deeper/c.asset", R"({"type": "Tests.Settings"})");
    Write("Managers/notes.txt", "not an asset");
    Write("Elsewhere/d.asset", R"({"type": "Tests.Settings"})");
    EXPECT_THAT(Names(Resources::LoadAll<Settings>("Managers")),
                ElementsAre("Managers/a.asset", "Managers/b.asset", "Managers/deeper/c.asset"));
    EXPECT_EQ(Resources::LoadAll<Settings>("Managers")[0], Resources::Load<Settings>("Managers/a.asset"));
    EXPECT_TRUE(Resources::LoadAll<Settings>("Missing").empty());
    // DataAsset is the common base, so the four are a, b, other and deeper/c. The text file is not
    // counted, and d lies outside the folder.
    EXPECT_EQ(Resources::LoadAll<DataAsset>("Managers").size(), 4u);
}

TEST_F(ResourcesTest, OtherFileKindsLoadThroughRegisteredLoaders) {
    Write("text/hello.note", "hi");
    // No loader is known for the extension yet, so the existing file is refused; the same call
    // succeeds once one is registered.
    EXPECT_THROW(Resources::LoadAsset("text/hello.note"), LoadError);
    Resources::RegisterLoader(".note", [](const std::string& path) -> std::unique_ptr<Asset> {
        // The loader throws a plain runtime_error, while the caller further down expects a
        // LoadError, so Resources has to translate what loaders throw.
        if (ReadAssetText(path) != "hi") throw std::runtime_error("a note says hi");
        return std::make_unique<OtherSettings>();
    });
    Asset* note = Resources::LoadAsset("text/hello.note");
    EXPECT_EQ(note->GetName(), "hello") << "named after its path";
    EXPECT_EQ(Resources::LoadAsset("text/hello.note"), note);
    Write("text/rude.note", "bye");
    EXPECT_THROW(Resources::LoadAsset("text/rude.note"), LoadError);
}

TEST_F(ResourcesTest, PngFilesLoadAsTexturesThatFieldsCanReferTo) {
    // A 2 x 1 image: red, then blue.
    const char png[] =
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08\x06"
        "\x00\x00\x00\xf4\x22\x7f\x8a\x00\x00\x00\x0e\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x42\xff\x01\x0f"
        "\xf9\x03\xfd\x85\x11\x99\x76\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
    // The length is given because the image contains zero bytes, at which a string built from the
    // pointer alone would end. The - 1 drops the terminating zero of the literal.
    Write("textures/Dot.png", std::string(png, sizeof png - 1));
    RegisterTextureFiles();
    auto* texture = Resources::Load<Texture>("textures/Dot.png");
    EXPECT_EQ(texture->GetName(), "Dot");
    EXPECT_EQ(texture->Width(), 2);
    // x = 1 is the second pixel, the blue one, so this also shows that columns are not swapped.
    EXPECT_EQ(texture->GetPixel32(1, 0), Color32(0, 0, 255, 255));
    Write("textures/Broken.png", "not a picture");
    try {
        Resources::Load<Texture>("textures/Broken.png");
        ADD_FAILURE() << "a broken image loads nothing";
    } catch (const LoadError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("Broken"));
    }
}

// Runs the path rules over a table. Empty and doubled segments and "." are folded away, while
// "..", absolute paths, drive letters, backslashes and paths that name nothing are refused. Even
// "a/.." is refused, although it would not leave the folder.
TEST(AssetPaths, AuthoredPathsStayInsideTheAssetsFolder) {
    struct Case {
        const char* path;
        const char* canonical;  // none: refused
    };
    const Case cases[] = {
        {"Managers/Game.asset", "Managers/Game.asset"},
        {"./Managers//Game.asset", "Managers/Game.asset"},
        {"a/./b.asset", "a/b.asset"},
        {"../outside.asset", nullptr},
        {"a/../../outside.asset", nullptr},
        {"a/..", nullptr},
        {"/etc/passwd", nullptr},
        {"C:/Windows/win.ini", nullptr},
        {"a\\b.asset", nullptr},
        {"", nullptr},
        {"./", nullptr},
    };
    for (const Case& c : cases) {
        // Adds the path to a failure message, which would otherwise not tell which row of the
        // table failed.
        SCOPED_TRACE(c.path);
        if (c.canonical)
            EXPECT_EQ(CheckAssetPath(c.path), c.canonical);
        else
            EXPECT_THROW(CheckAssetPath(c.path), LoadError);
    }
    EXPECT_EQ(AssetName("scenes/levels/Level 1.scene"), "Level 1");
    // Only the last extension is cut off, so earlier dots stay part of the name.
    EXPECT_EQ(AssetName("Plain.v2.asset"), "Plain.v2");
}

TEST_F(ResourcesTest, FilesReadWholeAndFoldersAreNoFiles) {
    // Long enough that a reader stopping after one small buffer would return too little.
    const std::string text(100000, 'x');
    Write("big/file.txt", text);
    EXPECT_EQ(ReadAssetText("big/file.txt"), text);
    EXPECT_EQ(ReadAssetBytes("big/file.txt").size(), text.size());
    // "big" exists, but as a folder, and must fail just as the missing file does.
    EXPECT_THROW(ReadAssetText("big"), LoadError);
    EXPECT_THROW(ReadAssetText("big/missing.txt"), LoadError);
}

// Uses TEST without the fixture, so the asset root is the default one. That relies on TempAssets
// putting the earlier root back after each of its tests.
TEST(AssetPaths, TheDefaultRootIsTheRepositorysAssetsFolder) {
    EXPECT_TRUE(AssetExists("build.json"));
    EXPECT_NO_THROW(ReadAssetText("build.json"));
}

} // namespace
} // namespace scene_tests
