#pragma once
// Asset: a free-standing object (texture, material, mesh, data asset) that belongs to no scene.
// The asset store owns every asset; Object::Destroy frees one at once, and Asset::FreeAll at the
// end of an app frees what is left. Assets are reached through Ref<T> like everything else.

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class Asset : public Object {
public:
    static const TypeInfo& StaticType();

    // Makes a T owned by the asset store.
    template <class T, class... Args>
    static T* Create(Args&&... args) {
        return static_cast<T*>(Adopt(std::unique_ptr<Asset>(new T(std::forward<Args>(args)...))));
    }
    // Hands an asset made elsewhere (a loader, a clone) to the store.
    static Asset* Adopt(std::unique_ptr<Asset> asset);
    // Frees every asset in the store, newest first.
    static void FreeAll();
    static std::size_t Count();
    // How many assets of `type` or a type derived from it the store holds.
    static std::size_t Count(const TypeInfo& type);

protected:
    void QueueDestroy() override { DestroyNow(); }
    void DestroyNow() override;
};

} // namespace engine
