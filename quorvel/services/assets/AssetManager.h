#pragma once
// AssetManager: fetch authored assets by a string key instead of holding direct references. Four
// authored tables (sprites, template objects, materials, 2D textures) of key and value records become
// four maps when the registry initialises the catalogue, first of all its services. Keys compare
// exactly; a key missing from a table gives none, and the same key may stand in several tables.
//
//     { "type": "Quorvel.Managers.AssetManager", "fields": {
//         "templateData": [{ "key": "CurrencyUI", "value": { "asset": "UI/CurrencyUI.template" } }] } }
//
// Main thread only.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/DataAsset.h"
#include "quorvel/util/DictionaryData.h"

namespace Quorvel::Managers {

class AssetManager : public engine::DataAsset {
    ENGINE_OBJECT(AssetManager, engine::DataAsset, "Quorvel.Managers.AssetManager")

public:
    static void Bind(engine::TypeBuilder<AssetManager>& type);

    std::vector<Data::DictionaryData<engine::Ref<engine::Sprite>>> spriteData;
    std::vector<Data::DictionaryData<engine::Ref<engine::SceneObject>>> templateData;
    std::vector<Data::DictionaryData<engine::Ref<engine::Material>>> materialData;
    std::vector<Data::DictionaryData<engine::Ref<engine::Texture>>> textureData;

    // Fills the maps from the tables, in table order: sprites, templates, materials, textures. A key
    // repeated within one table keeps its first record, with a warning naming the table and the key.
    // Runs once; a later call does nothing.
    void Initialize();

    // The asset under `key`, or none when the key is missing or its asset is gone.
    engine::Sprite* GetSprite(std::string_view key) const;
    engine::SceneObject* GetTemplate(std::string_view key) const;
    engine::Material* GetMaterial(std::string_view key) const;
    engine::Texture* GetTexture2D(std::string_view key) const;

private:
    template <class T>
    using KeyMap = std::map<std::string, engine::Ref<T>, std::less<>>;

    template <class T>
    void Fill(KeyMap<T>& map, const std::vector<Data::DictionaryData<engine::Ref<T>>>& table, const char* field) const;
    template <class T>
    static T* Lookup(const KeyMap<T>& map, std::string_view key);

    KeyMap<engine::Sprite> sprites;
    KeyMap<engine::SceneObject> templates;
    KeyMap<engine::Material> materials;
    KeyMap<engine::Texture> textures;
    bool initialized = false;
};

} // namespace Quorvel::Managers
