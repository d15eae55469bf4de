#pragma once
// ShippedCopy: a copy of the shipped assets folder in a temporary folder, made the asset root while it
// lives, so that a test can damage the game's files as a careless author or a broken download would
// and then play it. Make it before the GameHarness, so that the game reads the copy.
//
//     ShippedCopy files;
//     files.Remove("sounds/Put.wav");
//     files.Edit("scenes/levels/Level2.scene", [](engine::Json& scene) { ... });
//     GameHarness game;

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/AssetFiles.h"
#include "engine/scene/Json.h"
#include "prefs/TempFolder.h"

namespace testing_support {

class ShippedCopy {
public:
    ShippedCopy() : shipped_(engine::AssetRoot()) {
        std::filesystem::copy(shipped_, folder_.Path() / "assets", std::filesystem::copy_options::recursive);
        engine::SetAssetRoot((folder_.Path() / "assets").string());
    }
    ~ShippedCopy() { engine::SetAssetRoot(shipped_); }
    ShippedCopy(const ShippedCopy&) = delete;
    ShippedCopy& operator=(const ShippedCopy&) = delete;

    std::filesystem::path PathOf(const std::string& asset) const { return folder_.Path() / "assets" / asset; }
    void Remove(const std::string& asset) const { ASSERT_TRUE(std::filesystem::remove(PathOf(asset))) << asset; }
    void Write(const std::string& asset, const std::string& bytes) const { WriteFile(PathOf(asset), bytes); }
    // Cuts the file to its first half, as an interrupted copy leaves it.
    void Cut(const std::string& asset) const {
        const std::string bytes = ReadFile(PathOf(asset));
        Write(asset, bytes.substr(0, bytes.size() / 2));
    }
    // Rewrites a JSON file through `change`.
    void Edit(const std::string& asset, const std::function<void(engine::Json&)>& change) const {
        engine::Json document = engine::ParseJson(ReadFile(PathOf(asset)), asset);
        change(document);
        Write(asset, document.dump(1));
    }

private:
    std::string shipped_;
    TempFolder folder_;
};

// The placement of `templatePath` among the children of a level scene's root object; fails the test
// when there is none.
inline engine::Json& PlacementOf(engine::Json& level, const std::string& templatePath) {
    for (engine::Json& child : level["objects"][0]["children"])
        if (child.value("template", "") == templatePath) return child;
    ADD_FAILURE() << "the level places no " << templatePath;
    static engine::Json none;
    return none;
}

} // namespace testing_support
