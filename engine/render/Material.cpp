/*
 * Stores a shader's name and its values in maps keyed by property name, and gives each renderer
 * slot a private copy of a material when one is needed. Reads look a name up and fall back to a
 * default when it is absent, while writes create the entry. A slot holds a shared material it
 * never edits or destroys and an own copy that it alone destroys. The slot's copy, move and
 * destroy code keeps that single ownership.
 */
#include "engine/render/Material.h"

#include <utility>

namespace engine {

void MaterialTexture::Bind(RecordBuilder<MaterialTexture>& record) {
    record.Field("texture", &MaterialTexture::texture)
        .NoneWhenBroken("it is drawn without that texture")
        .Field("scale", &MaterialTexture::scale)
        .Field("offset", &MaterialTexture::offset);
}

void Material::Bind(TypeBuilder<Material>& type) {
    type.Field("shader", &Material::shader_)
        .Field("colors", &Material::colors_)
        .Field("floats", &Material::floats_)
        .Field("textures", &Material::textures_);
}

Material* Material::Create(std::string shader) { return Asset::Create<Material>(std::move(shader)); }

Material* Material::Clone() const {
    Material* copy = Create(shader_);
    copy->SetName(GetName());
    copy->colors_ = colors_;
    copy->floats_ = floats_;
    copy->textures_ = textures_;
    return copy;
}

Color Material::GetColor(std::string_view name) const {
    auto it = colors_.find(name);
    return it != colors_.end() ? it->second : Color();
}

void Material::SetColor(std::string_view name, const Color& color) {
    colors_.insert_or_assign(std::string(name), color);
}

float Material::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it != floats_.end() ? it->second : 0.0f;
}

void Material::SetFloat(std::string_view name, float value) { floats_.insert_or_assign(std::string(name), value); }

const MaterialTexture* Material::FindTexture(std::string_view name) const {
    auto it = textures_.find(name);
    return it != textures_.end() ? &it->second : nullptr;
}

// Setters go through here, so writing one part of an unknown name creates the whole entry with
// defaults. SetTextureOffset on a new name gives no texture and scale (1, 1), and HasTexture is
// then true while GetTexture returns null.
MaterialTexture& Material::TextureEntry(std::string_view name) {
    auto it = textures_.find(name);
    if (it == textures_.end()) it = textures_.emplace(std::string(name), MaterialTexture{}).first;
    return it->second;
}

Texture* Material::GetTexture(std::string_view name) const {
    const MaterialTexture* entry = FindTexture(name);
    return entry ? entry->texture.Get() : nullptr;
}

void Material::SetTexture(std::string_view name, Ref<Texture> texture) { TextureEntry(name).texture = texture; }

Vector2 Material::GetTextureScale(std::string_view name) const {
    const MaterialTexture* entry = FindTexture(name);
    return entry ? entry->scale : Vector2::one;
}

void Material::SetTextureScale(std::string_view name, const Vector2& scale) { TextureEntry(name).scale = scale; }

Vector2 Material::GetTextureOffset(std::string_view name) const {
    const MaterialTexture* entry = FindTexture(name);
    return entry ? entry->offset : Vector2::zero;
}

void Material::SetTextureOffset(std::string_view name, const Vector2& offset) { TextureEntry(name).offset = offset; }

// The clone keeps its source's name, so copying a slot doesn't add a second "(Instance)".
MaterialSlot::MaterialSlot(const MaterialSlot& other) : shared_(other.shared_) {
    if (const Material* own = other.own_.Get()) own_ = own->Clone();
}

MaterialSlot& MaterialSlot::operator=(const MaterialSlot& other) {
    if (this == &other) return *this;
    // Cloning comes first and the move then hands the clone over, leaving `copy` with no own
    // material to destroy as it goes out of scope.
    MaterialSlot copy(other);
    return *this = std::move(copy);
}

// The source must end up with no own copy, or its destructor would destroy the material this slot
// now holds.
MaterialSlot::MaterialSlot(MaterialSlot&& other) noexcept
    : shared_(std::exchange(other.shared_, nullptr)), own_(std::exchange(other.own_, nullptr)) {}

MaterialSlot& MaterialSlot::operator=(MaterialSlot&& other) noexcept {
    // Without this check, a self-move would destroy the own copy it is meant to keep.
    if (this == &other) return *this;
    DropOwnCopy();
    shared_ = std::exchange(other.shared_, nullptr);
    own_ = std::exchange(other.own_, nullptr);
    return *this;
}

MaterialSlot::~MaterialSlot() { DropOwnCopy(); }

void MaterialSlot::SetShared(Ref<Material> shared) {
    // Runs even when `shared` is the material already set, so callers that want to keep the own
    // copy must compare first.
    DropOwnCopy();
    shared_ = shared;
}

Material* MaterialSlot::Get() {
    // The own copy is returned even if the shared material has since been destroyed.
    if (Material* own = own_.Get()) return own;
    const Material* shared = shared_.Get();
    if (!shared) return nullptr;
    Material* own = shared->Clone();
    own->SetName(shared->GetName() + " (Instance)");
    own_ = own;
    return own;
}

Material* MaterialSlot::Current() const {
    if (Material* own = own_.Get()) return own;
    return shared_.Get();
}

void MaterialSlot::DropOwnCopy() {
    Object::Destroy(own_.Get());
    own_ = nullptr;
}

} // namespace engine
