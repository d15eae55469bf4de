#pragma once
// What a scene, template or data-asset file saves as once it is loaded, built aside where nothing is
// notified: the check that whatever loads saves and loads again to the same thing, shared by the tests
// over the shipped files and by the fuzz targets.
//
//     const std::string once = SavedScene(text, path, world);   // throws LoadError for a bad file
//     EXPECT_EQ(SavedScene(once, path, world), once);

#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Json.h"
#include "engine/scene/Serializer.h"
#include "engine/scene/Template.h"

namespace round_trip {

inline std::string SavedScene(const std::string& text, const std::string& file, engine::World& world) {
    const engine::Json document = engine::ParseJson(text, file);
    engine::Scene& scene = world.CreateScene("RoundTrip", file);
    std::string saved;
    try {
        const engine::BuiltObjects built = engine::BuildScene(document, scene, file);
        saved = engine::SaveScene(scene);
        for (engine::SceneObject* root : built.roots) engine::Object::DestroyImmediate(root);
    } catch (...) {
        world.DestroyScene(scene);
        throw;
    }
    world.DestroyScene(scene);
    return saved;
}

inline std::string SavedTemplate(const std::string& text, const std::string& file) {
    const engine::Json document = engine::ParseJson(text, file);
    auto made = std::make_unique<engine::Template>();
    made->Build(document, file);
    return engine::SaveTemplate(*made->Root());
}

inline std::string SavedAsset(const std::string& text, const std::string& file) {
    const engine::Json document = engine::ParseJson(text, file);
    std::unique_ptr<engine::Object> made = engine::AssetDocumentType(document, file).Create();
    auto& asset = static_cast<engine::Asset&>(*made);
    engine::ReadAssetDocument(document, asset, file);
    return engine::SaveAsset(asset);
}

} // namespace round_trip
