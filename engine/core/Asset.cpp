/*
 * Keeps the one list that owns the adopted assets: Adopt appends to it, DestroyNow removes a
 * single asset, and FreeAll empties it from the back.
 */
#include "engine/core/Asset.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<std::unique_ptr<Asset>>& Store() {
    static std::vector<std::unique_ptr<Asset>> store;
    return store;
}

} // namespace

const TypeInfo& Asset::StaticType() {
    static const TypeInfo& info = []() -> const TypeInfo& {
        static TypeInfo type("Engine.Asset", &Object::StaticType());
        TypeRegistry::Add(type);
        return type;
    }();
    return info;
}

Asset* Asset::Adopt(std::unique_ptr<Asset> asset) {
    Store().push_back(std::move(asset));
    return Store().back().get();
}

void Asset::DestroyNow() {
    auto& store = Store();
    auto it = std::find_if(store.begin(), store.end(), [this](const auto& owned) { return owned.get() == this; });
    if (it == store.end()) return;
    // Ownership moves out first, so the destructor runs at the end of the scope, when the store is
    // already consistent again.
    std::unique_ptr<Asset> self = std::move(*it);
    store.erase(it);
}

void Asset::FreeAll() {
    auto& store = Store();
    // Each asset leaves the store before it is freed, so destructors may destroy or adopt others;
    // late arrivals are freed too.
    while (!store.empty()) {
        std::unique_ptr<Asset> last = std::move(store.back());
        store.pop_back();
    }
}

std::size_t Asset::Count() { return Store().size(); }

std::size_t Asset::Count(const TypeInfo& type) {
    return static_cast<std::size_t>(
        std::count_if(Store().begin(), Store().end(), [&type](const auto& asset) { return asset->GetType().IsA(type); }));
}

} // namespace engine
