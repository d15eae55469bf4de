/*
 * Passes each shipped file through a load and a save twice and expects the same text both times,
 * comparing with the first save rather than the file itself, so a difference in layout alone
 * doesn't fail.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/App.h"
#include "engine/scene/AssetFiles.h"
#include "game/gameplay/GameplayTypes.h"
#include "quorvel/core/registry/FrameworkTypes.h"
#include "scene/RoundTrip.h"

namespace {

// Every scene, template and data asset the game ships, as asset paths.
std::vector<std::string> ShippedFiles() {
    std::vector<std::string> paths;
    const std::filesystem::path root = engine::AssetRoot();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".scene" || extension == ".template" || extension == ".asset"))
            paths.push_back(std::filesystem::relative(entry.path(), root).generic_string());
    }
    return paths;
}

// The last return takes whatever is left, which is right only because ShippedFiles lets through
// just these three extensions.
std::string Saved(const std::string& text, const std::string& path, engine::World& world) {
    if (path.ends_with(".scene")) return round_trip::SavedScene(text, path, world);
    if (path.ends_with(".template")) return round_trip::SavedTemplate(text, path);
    return round_trip::SavedAsset(text, path);
}

TEST(ShippedFiles, EachSavesAsTextThatLoadsAgainToTheSameObjectsFieldsAndReferences) {
    engine::App app;
    Quorvel::RegisterFrameworkTypes();
    RegisterGameplayTypes();
    const std::vector<std::string> paths = ShippedFiles();
    // A wrong or empty asset root would otherwise leave the loop with nothing to check and the
    // test would pass.
    ASSERT_GT(paths.size(), 10u);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // Caught inside the loop, so one file that won't load is reported under its path and the
        // rest are still tried.
        try {
            const std::string once = Saved(engine::ReadAssetText(path), path, app.GetWorld());
            EXPECT_EQ(Saved(once, path, app.GetWorld()), once);
        } catch (const engine::LoadError& error) {
            ADD_FAILURE() << error.what();
        }
    }
    app.Shutdown();
}

} // namespace
