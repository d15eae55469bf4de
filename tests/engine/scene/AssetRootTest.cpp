/*
 * Checks how the assets folder is chosen and that file access stays inside it. The fixture builds
 * a small tree on disk with two folders that hold a build.json and one that does not, and removes
 * it afterwards. The tests then pass different flags, variables and program paths to the lookup,
 * or point the process-wide root at the tree and go through links.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/scene/AssetFiles.h"

namespace {

namespace fs = std::filesystem;
using engine::LocateAssetRoot;

class AssetRoots : public testing::Test {
protected:
    AssetRoots() {
        fs::create_directories(base / "install/bin");
        fs::create_directories(base / "install/assets");
        fs::create_directories(base / "mine");
        fs::create_directories(base / "empty");
        std::ofstream(base / "install/assets/build.json") << "[]";
        std::ofstream(base / "mine/build.json") << "[]";
    }
    ~AssetRoots() override { fs::remove_all(base); }

    // The process id keeps test processes running at the same time out of each other's folders. As
    // a member it is set before the constructor body creates the tree.
    const fs::path base = fs::path(testing::TempDir()) / ("asset-roots-" + std::to_string(::getpid()));
    std::string Exe() const { return (base / "install/bin/runner").string(); }
};

// A source that comes later is not examined once an earlier one is given: "elsewhere" names no
// folder here and raises no error. An empty variable counts the same as an unset one.
TEST_F(AssetRoots, AFlagThenTheVariableThenTheExecutablesTreeThenTheSourceTree) {
    const std::string mine = (base / "mine").string();
    EXPECT_EQ(LocateAssetRoot(mine, "elsewhere", Exe()), mine) << "the flag first";
    EXPECT_EQ(LocateAssetRoot("", mine.c_str(), Exe()), mine) << "then BR_ASSETS";
    EXPECT_EQ(LocateAssetRoot("", nullptr, Exe()), (base / "install/assets").string()) << "then beside the program";
    EXPECT_EQ(LocateAssetRoot("", "", ""), engine::AssetRoot()) << "then the tree the build came from";
}

TEST_F(AssetRoots, AFolderNamedThatHoldsNoAssetsIsAnError) {
    const std::string empty = (base / "empty").string();
    try {
        LocateAssetRoot(empty, nullptr, Exe());
        ADD_FAILURE() << "accepted";
    } catch (const engine::LoadError& error) {
        EXPECT_EQ(std::string(error.what()), "--assets names '" + empty + "', which holds no assets (no build.json)");
    }
    // The program's own tree does hold assets, so this also shows that a bad variable is an error
    // and does not fall through to the next source.
    EXPECT_THROW(LocateAssetRoot("", empty.c_str(), Exe()), engine::LoadError);
}

// Links inside the assets folder are followed while they stay in it; one that leads out of it is
// neither read, written through, listed nor said to exist.
TEST_F(AssetRoots, ALinkThatLeadsOutOfTheFolderIsNotFollowed) {
    const fs::path root = base / "mine";
    std::ofstream(base / "secret.txt") << "outside";
    fs::create_directories(root / "levels");
    std::ofstream(root / "levels/Inside.scene") << "inside";
    fs::create_symlink(base / "secret.txt", root / "levels/Leak.scene");
    fs::create_directory_symlink(base / "empty", root / "out");
    fs::create_symlink(root / "levels/Inside.scene", root / "Alias.scene");
    const std::string previous = engine::AssetRoot();
    engine::SetAssetRoot(root.string());

    EXPECT_EQ(engine::ReadAssetText("Alias.scene"), "inside");
    EXPECT_FALSE(engine::AssetExists("levels/Leak.scene"));
    for (const auto& attempt : {std::function<void()>([] { engine::ReadAssetText("levels/Leak.scene"); }),
                                std::function<void()>([] { engine::WriteAssetText("out/New.scene", "x"); })}) {
        try {
            attempt();
            ADD_FAILURE() << "followed the link";
        } catch (const engine::LoadError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr("a symbolic link leads out of the assets folder"));
        }
    }
    // The error alone would not prove that nothing was written through the link before it was
    // raised.
    EXPECT_FALSE(fs::exists(base / "empty/New.scene"));
    EXPECT_EQ(engine::ListAssetFolder("levels"), std::vector<std::string>{"levels/Inside.scene"});
    // The root is shared by the whole process, and the lookup test compares against it, so it has
    // to be put back.
    engine::SetAssetRoot(previous);
}

} // namespace
