/*
 * Loads asset files once per path and keeps them in a single process-wide store. LoadAsset checks
 * the path, returns a live instance if the store has one, and otherwise picks a loader by
 * extension. Loads nest, since reading one asset may ask for another, so the store tracks the
 * chain of paths in progress and the assets made on the way. A failed load uses that record to
 * take back just what it and the loads inside it added.
 */
#include "engine/scene/Resources.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/core/SceneObject.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/Json.h"
#include "engine/scene/Serializer.h"
#include "engine/scene/Template.h"

namespace engine {
namespace {

// Packs index and generation into one number: index 3 with generation 2 gives 3 * 2^32 + 2 =
// 12884901890. An id with another generation therefore gets another key.
std::uint64_t Key(ObjectId id) { return (static_cast<std::uint64_t>(id.index) << 32) | id.generation; }

struct Store {
    std::unordered_map<std::string, Ref<Asset>> byPath;
    std::unordered_map<std::uint64_t, std::string> pathOf;
    std::map<std::string, Resources::Loader, std::less<>> loaders;
    std::vector<std::string> loading;  // the chain of paths being loaded, outermost first
    std::vector<Ref<Asset>> made;      // assets the outermost load has made so far
};

Store& TheStore() {
    static Store store;
    return store;
}

// The result includes the dot, as loader keys do: "ui/logo.png" gives ".png". A dot before the
// last slash belongs to a folder, so "v1.2/readme" gives an empty extension.
std::string Extension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : path.substr(dot);
}

// Both maps must be filled together, as the clean-up in LoadAsset finds the path through `pathOf`.
// The entry in `made` is what lets a failing load find this asset.
void Remember(const std::string& path, Asset& asset) {
    Store& store = TheStore();
    store.byPath[path] = Ref<Asset>(&asset);
    store.pathOf[Key(asset.Id())] = path;
    store.made.emplace_back(&asset);
}

// A data asset joins the store before its fields are read, so assets that refer to each other load.
void LoadDataAsset(const std::string& path) {
    const Json document = ParseJson(ReadAssetText(path), path);
    const TypeInfo& type = AssetDocumentType(document, path);
    std::unique_ptr<Object> made = type.Create();
    Asset* asset = Asset::Adopt(std::unique_ptr<Asset>(static_cast<Asset*>(made.release())));
    asset->SetName(AssetName(path));
    Remember(path, *asset);
    ReadAssetDocument(document, *asset, path);
}

// A template joins the store only once built: one that places itself has nothing to clone yet.
void LoadTemplateAsset(const std::string& path) {
    const Json document = ParseJson(ReadAssetText(path), path);
    auto made = std::make_unique<Template>();
    made->SetName(AssetName(path));
    // If this throws, the template is not yet adopted or remembered, and the unique_ptr frees it.
    made->Build(document, path);
    Remember(path, *Asset::Adopt(std::move(made)));
}

} // namespace

Asset* Resources::LoadAsset(std::string_view requested) {
    const std::string path = CheckAssetPath(requested);
    Store& store = TheStore();
    if (auto it = store.byPath.find(path); it != store.byPath.end()) {
        if (Asset* asset = it->second.Get()) return asset;
        // The asset was destroyed since it was loaded. Both entries go, and the file is read again
        // below.
        store.pathOf.erase(Key(it->second.Id()));
        store.byPath.erase(it);
    }
    // Data assets in progress are found in `byPath` above, so a path that reaches this test while
    // loading has not joined the store yet. For a.template placing b.template placing a.template,
    // the message shows the whole chain.
    if (std::find(store.loading.begin(), store.loading.end(), path) != store.loading.end()) {
        std::string chain;
        for (const std::string& step : store.loading) chain += step + " -> ";
        throw LoadError(fmt::format("{}: the template places itself ({}{})", path, chain, path));
    }
    const std::string extension = Extension(path);
    const auto loader = store.loaders.find(extension);
    if (extension != ".asset" && extension != ".template" && loader == store.loaders.end())
        throw LoadError(fmt::format("{}: no loader for files ending in '{}'", path, extension));

    const bool outermost = store.loading.empty();
    // Marks where this load's share of `made` begins. If two assets were made before it and it
    // adds a third before failing, only the third is destroyed and the list returns to two.
    const std::size_t madeBefore = store.made.size();
    store.loading.push_back(path);
    try {
        try {
            if (extension == ".asset") {
                LoadDataAsset(path);
            } else if (extension == ".template") {
                LoadTemplateAsset(path);
            } else {
                std::unique_ptr<Asset> made;
                try {
                    made = loader->second(path);
                } catch (const LoadError&) {
                    throw;
                } catch (const std::exception& error) {
                    // Other exceptions from a loader become LoadError, so they get a file at fault
                    // like the rest.
                    throw LoadError(fmt::format("{}: {}", path, error.what()));
                }
                if (!made) throw LoadError(path + ": the loader made nothing");
                made->SetName(AssetName(path));
                Remember(path, *Asset::Adopt(std::move(made)));
            }
        } catch (const LoadError& error) {
            // A fault in this file's own text: this is the file at fault.
            if (error.BrokenFile().empty()) throw LoadError(error.what(), path);
            throw;
        }
    } catch (...) {
        store.loading.pop_back();
        // Nothing of a failed load stays, even when the load that asked for it goes on without it: what
        // it made on the way goes too.
        std::vector<Ref<Asset>> made(store.made.begin() + static_cast<std::ptrdiff_t>(madeBefore), store.made.end());
        store.made.resize(madeBefore);
        for (const Ref<Asset>& asset : made)
            if (Asset* dead = asset.Get()) {
                // The path must be looked up before the next line erases it from `pathOf`.
                store.byPath.erase(store.pathOf[Key(dead->Id())]);
                store.pathOf.erase(Key(dead->Id()));
                Object::DestroyImmediate(dead);
            }
        throw;
    }
    store.loading.pop_back();
    // A nested load leaves its entries in place, because the load around it may still fail and
    // must then take them back.
    if (outermost) store.made.clear();
    return store.byPath[path].Get();
}

SceneObject* Resources::LoadTemplate(std::string_view path) { return Load<Template>(path)->Root(); }

Asset* Resources::Checked(Asset* asset, const TypeInfo& type, std::string_view path) {
    // On a mismatch the asset stays in the store: its load succeeded, only this request for it was
    // wrong.
    if (!asset->GetType().IsA(type))
        throw LoadError(
            fmt::format("{}: holds {}, not {}", CheckAssetPath(path), asset->GetType().Name(), type.Name()));
    return asset;
}

std::vector<Asset*> Resources::LoadAllOf(std::string_view folder, const TypeInfo& type) {
    std::vector<Asset*> out;
    const Store& store = TheStore();
    for (const std::string& path : ListAssetFolder(folder)) {
        const std::string extension = Extension(path);
        if (extension != ".asset" && extension != ".template" && !store.loaders.count(extension)) continue;
        // The type is known only after loading, so assets of other types in the folder are loaded
        // and kept as well.
        Asset* asset = LoadAsset(path);
        if (asset->GetType().IsA(type)) out.push_back(asset);
    }
    return out;
}

const std::string* Resources::PathOf(const Object& asset) {
    const Store& store = TheStore();
    auto it = store.pathOf.find(Key(asset.Id()));
    return it == store.pathOf.end() ? nullptr : &it->second;
}

void Resources::RegisterLoader(std::string extension, Loader loader) {
    // Replaces an earlier loader for the extension. LoadAsset tests ".asset" and ".template"
    // first, so a loader registered for those is not used.
    TheStore().loaders[std::move(extension)] = std::move(loader);
}

} // namespace engine
