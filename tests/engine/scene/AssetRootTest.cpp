/*
 * Builds a small tree of folders in the temporary directory and checks which of four sources
 * decides the assets folder: a flag, a variable, the program's own location, then the source tree.
 * A folder counts as holding assets when it has a build.json. The tests also check that a folder
 * named outright without one is an error, not a reason to try the next source.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

    // The process id keeps test programs running at the same time out of each other's folders,
    // which the destructor deletes.
    const fs::path base = fs::path(testing::TempDir()) / ("asset-roots-" + std::to_string(::getpid()));
    std::string Exe() const { return (base / "install/bin/runner").string(); }
};

TEST_F(AssetRoots, AFlagThenTheVariableThenTheExecutablesTreeThenTheSourceTree) {
    const std::string mine = (base / "mine").string();
    EXPECT_EQ(LocateAssetRoot(mine, "elsewhere", Exe()), mine) << "the flag first";
    EXPECT_EQ(LocateAssetRoot("", mine.c_str(), Exe()), mine) << "then BR_ASSETS";
    EXPECT_EQ(LocateAssetRoot("", nullptr, Exe()), (base / "install/assets").string()) << "then beside the program";
    // An empty variable counts as not set, just like the null above.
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
    EXPECT_THROW(LocateAssetRoot("", empty.c_str(), Exe()), engine::LoadError);
}

} // namespace
