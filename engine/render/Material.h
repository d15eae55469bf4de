#pragma once
// Material: the name of a shader and the values it draws with — named colours, floats and textures,
// each texture with its own scale and offset of the texture coordinates. Plain data; the renderer
// reads it each time it draws.
//
// MaterialSlot is what a renderer keeps per sub-mesh: the shared material asset, and an own copy
// made the first time code asks the renderer for its material, so that tinting or tiling one
// object's material leaves every other object drawn with the shared one unchanged.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"

namespace engine {

// A texture property: the texture (or none) and how texture coordinates are scaled, then offset.
struct MaterialTexture {
    Ref<Texture> texture;
    Vector2 scale{1.0f, 1.0f};
    Vector2 offset{0.0f, 0.0f};

    static void Bind(RecordBuilder<MaterialTexture>& record);
};

class Material : public Asset {
    ENGINE_OBJECT(Material, Asset, "Engine.Material")
public:
    static void Bind(TypeBuilder<Material>& type);
    // The property names the Main accessors use.
    static constexpr std::string_view kMainTexture = "_MainTex";
    static constexpr std::string_view kMainColor = "_Color";

    template <class V>
    using PropertyMap = std::map<std::string, V, std::less<>>;

    Material() = default;
    explicit Material(std::string shader) : shader_(std::move(shader)) {}

    // A material for `shader` owned by the asset store.
    static Material* Create(std::string shader);
    // A new material in the asset store with this one's name, shader and properties. Textures are
    // shared with the original, not copied.
    Material* Clone() const;

    const std::string& GetShader() const { return shader_; }
    void SetShader(std::string shader) { shader_ = std::move(shader); }

    // Colours. A colour never set reads as opaque black.
    bool HasColor(std::string_view name) const { return colors_.find(name) != colors_.end(); }
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& color);

    // Floats. A float never set reads as 0.
    bool HasFloat(std::string_view name) const { return floats_.find(name) != floats_.end(); }
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);

    // Textures. A texture never set, or destroyed since, reads as none; its scale reads as (1, 1)
    // and its offset as (0, 0). Setting a scale or offset alone creates the property with no texture.
    bool HasTexture(std::string_view name) const { return textures_.find(name) != textures_.end(); }
    Texture* GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, Ref<Texture> texture);
    Vector2 GetTextureScale(std::string_view name) const;
    void SetTextureScale(std::string_view name, const Vector2& scale);
    Vector2 GetTextureOffset(std::string_view name) const;
    void SetTextureOffset(std::string_view name, const Vector2& offset);

    // The "_Color" and "_MainTex" properties.
    Color GetMainColor() const { return GetColor(kMainColor); }
    void SetMainColor(const Color& color) { SetColor(kMainColor, color); }
    Texture* GetMainTexture() const { return GetTexture(kMainTexture); }
    void SetMainTexture(Ref<Texture> texture) { SetTexture(kMainTexture, texture); }
    Vector2 GetMainTextureScale() const { return GetTextureScale(kMainTexture); }
    void SetMainTextureScale(const Vector2& scale) { SetTextureScale(kMainTexture, scale); }
    Vector2 GetMainTextureOffset() const { return GetTextureOffset(kMainTexture); }
    void SetMainTextureOffset(const Vector2& offset) { SetTextureOffset(kMainTexture, offset); }

    // Every property by name, in name order: what the renderer binds and what a saved file lists.
    const PropertyMap<Color>& Colors() const { return colors_; }
    const PropertyMap<float>& Floats() const { return floats_; }
    const PropertyMap<MaterialTexture>& Textures() const { return textures_; }

private:
    MaterialTexture& TextureEntry(std::string_view name);
    const MaterialTexture* FindTexture(std::string_view name) const;

    std::string shader_;
    PropertyMap<Color> colors_;
    PropertyMap<float> floats_;
    PropertyMap<MaterialTexture> textures_;
};

class MaterialSlot {
public:
    MaterialSlot() = default;
    explicit MaterialSlot(Ref<Material> shared) : shared_(shared) {}
    // A copy draws with the same shared material; an own copy of the original is copied once more,
    // so two slots never edit one material through Get().
    MaterialSlot(const MaterialSlot& other);
    MaterialSlot& operator=(const MaterialSlot& other);
    MaterialSlot(MaterialSlot&& other) noexcept;
    MaterialSlot& operator=(MaterialSlot&& other) noexcept;
    // Destroys the own copy, which nothing else draws with.
    ~MaterialSlot();

    // The shared material asset, never replaced by Get(); none when unset or destroyed.
    Material* GetShared() const { return shared_.Get(); }
    // Draw with another shared material; an own copy made from the previous one is destroyed.
    void SetShared(Ref<Material> shared);

    // The slot's own material: made from the shared one on the first call (named "<name> (Instance)")
    // and returned from then on. None when there is neither an own copy nor a shared material.
    Material* Get();
    // What the renderer draws with: the own copy once it exists, else the shared material.
    Material* Current() const;
    bool HasOwnCopy() const { return static_cast<bool>(own_); }

private:
    void DropOwnCopy();

    Ref<Material> shared_;
    Ref<Material> own_;
};

} // namespace engine
