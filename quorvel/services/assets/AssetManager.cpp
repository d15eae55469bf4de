/*
 * Turns four authored tables into maps once, then answers lookups by key from them. All four
 * getters share one lookup, and until Initialize has run the maps are empty and every getter
 * returns null.
 */
#include "quorvel/services/assets/AssetManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

namespace Quorvel::Managers {

void AssetManager::Bind(engine::TypeBuilder<AssetManager>& type) {
    // These names are the field keys in the authored asset, so renaming one here means changing
    // the assets too.
    type.Field("spriteData", &AssetManager::spriteData)
        .Field("templateData", &AssetManager::templateData)
        .Field("materialData", &AssetManager::materialData)
        .Field("textureData", &AssetManager::textureData);
}

void AssetManager::Initialize() {
    if (initialized) return;
    initialized = true;
    Fill(sprites, spriteData, "spriteData");
    Fill(templates, templateData, "templateData");
    Fill(materials, materialData, "materialData");
    Fill(textures, textureData, "textureData");
}

template <class T>
void AssetManager::Fill(KeyMap<T>& map, const std::vector<Data::DictionaryData<engine::Ref<T>>>& table,
                        const char* field) const {
    for (std::size_t i = 0; i < table.size(); ++i) {
        // emplace leaves an existing entry untouched and reports false. For the keys "a", "b",
        // "a", the record at index 2 is dropped with a warning.
        if (map.emplace(table[i].key, table[i].value).second) continue;
        const std::string* path = engine::Resources::PathOf(*this);
        // Falls back to the object's name when the resources know no path for it.
        engine::Log::Warning("AssetManager " + (path ? *path : GetName()) + ": " + field + "[" + std::to_string(i) +
                             "] repeats the key \"" + table[i].key + "\"; the first entry with that key is kept");
    }
}

template <class T>
T* AssetManager::Lookup(const KeyMap<T>& map, std::string_view key) {
    // The map's std::less<> comparator accepts a string_view directly, so no temporary string is
    // built for a lookup.
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second.Get();
}

engine::Sprite* AssetManager::GetSprite(std::string_view key) const { return Lookup(sprites, key); }

engine::SceneObject* AssetManager::GetTemplate(std::string_view key) const { return Lookup(templates, key); }

engine::Material* AssetManager::GetMaterial(std::string_view key) const { return Lookup(materials, key); }

engine::Texture* AssetManager::GetTexture2D(std::string_view key) const { return Lookup(textures, key); }

} // namespace Quorvel::Managers
