#pragma once
// Resources: assets loaded from files under the assets root, each path once; later loads of the same
// path return the same instance until it is destroyed (an app's assets end with it). A load that
// fails leaves nothing behind, even inside a load that goes on without it: assets it loaded on the
// way are freed again. Its LoadError names the file at fault (LoadError::BrokenFile).
//
// Files load by extension: ".asset" (a data asset or any asset type with fields), ".template", and
// whatever other modules register (textures from ".png", ...).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class SceneObject;
class Template;

class Resources {
public:
    // Makes an asset from the file at a checked path; throws on bad content.
    using Loader = std::function<std::unique_ptr<Asset>(const std::string& path)>;

    // The asset at `path`; throws LoadError when the file is missing or bad, or holds no T.
    template <class T>
    static T* Load(std::string_view path);
    static Asset* LoadAsset(std::string_view path);
    // Every T in `folder` and its subfolders, sorted by path; files of other types are passed over,
    // and a file that fails to load throws.
    template <class T>
    static std::vector<T*> LoadAll(std::string_view folder);
    // The root object of the template at `path`.
    static SceneObject* LoadTemplate(std::string_view path);

    // The path an asset was loaded from, or none for one made in code.
    static const std::string* PathOf(const Object& asset);
    // Files with `extension` (".png") load through `loader` from now on.
    static void RegisterLoader(std::string extension, Loader loader);

private:
    static std::vector<Asset*> LoadAllOf(std::string_view folder, const TypeInfo& type);
    static Asset* Checked(Asset* asset, const TypeInfo& type, std::string_view path);
};

template <class T>
T* Resources::Load(std::string_view path) {
    return static_cast<T*>(Checked(LoadAsset(path), T::StaticType(), path));
}

template <class T>
std::vector<T*> Resources::LoadAll(std::string_view folder) {
    std::vector<T*> out;
    for (Asset* asset : LoadAllOf(folder, T::StaticType())) out.push_back(static_cast<T*>(asset));
    return out;
}

} // namespace engine
