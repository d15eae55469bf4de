/*
 * Keeps the registries of things to draw and runs the render step through a hook on the app's
 * render phase. Each step collects gizmos, has the device draw the scene and then the overlay,
 * serves waiting screenshots and last empties what was gathered for the frame. The registries hold
 * plain pointers without owning them, so a component must be removed before it is destroyed.
 * Shared meshes and materials are made when first asked for, which lets the system run without a
 * device.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShadowDisc.h"

namespace engine {
namespace {

// The 3D view draws first in the render step; the UI's steps come after it with higher orders.
constexpr int kRenderStepOrder = 0;

// Keeps the order of the remaining entries; an item that is not listed is ignored.
template <class T>
void Erase(std::vector<T*>& list, T& item) {
    auto it = std::find(list.begin(), list.end(), &item);
    if (it != list.end()) list.erase(it);
}

// A second Add of the same item changes nothing, so it is not drawn twice.
template <class T>
void Append(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

std::unique_ptr<Mesh> MakeQuad() {
    auto quad = std::make_unique<Mesh>();
    quad->SetName("Quad");
    // Corners run bottom left, top left, top right, bottom right. Both triangles follow that order
    // and share the diagonal from 0 to 2, so they face the same way. Shadow discs and particles
    // rely on the side length of 1 for their scale.
    quad->SetVertices({{-0.5f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}});
    quad->SetNormals({Vector3::back, Vector3::back, Vector3::back, Vector3::back});
    quad->SetUV({{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}});
    quad->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
    return quad;
}

std::unique_ptr<Material> MakeMaterial(const char* name, const char* shader) {
    auto material = std::make_unique<Material>(shader);
    material->SetName(name);
    return material;
}

} // namespace

RenderSystem::RenderSystem(App& app) : app_(app) {
    hook_ = app_.AddHook(FramePhase::Render, [this] { Render(); }, kRenderStepOrder);
}

RenderSystem::~RenderSystem() {
    // The hook captures this, so it goes first and no render step can reach a system being torn
    // down. The device is then released by hand: left to member order, it would outlive the quad
    // and materials, which are declared after it.
    hook_.Disconnect();
    device_.reset();
}

RenderSystem& RenderSystem::Current() { return App::Current().Subsystem<RenderSystem>(); }

RenderSystem* RenderSystem::Find() { return App::FindRunning<RenderSystem>(); }

RenderSystem* RenderSystem::FindOrMake() {
    App* app = App::TryCurrent();
    return app ? &app->Subsystem<RenderSystem>() : nullptr;
}

Vector2 RenderSystem::ScreenSize() {
    const App* app = App::TryCurrent();
    if (!app) return {1080.0f, 1920.0f};
    return {static_cast<float>(app->ScreenWidth()), static_cast<float>(app->ScreenHeight())};
}

// The previous device is destroyed within this call.
void RenderSystem::SetDevice(std::unique_ptr<RenderDevice> device) { device_ = std::move(device); }

// Follows the editing state until SetGizmosEnabled is called; after that the set value wins, so
// false hides gizmos while editing too.
bool RenderSystem::GizmosEnabled() const { return gizmos_.value_or(app_.IsEditing()); }

void RenderSystem::CollectGizmos() {
    // Types without the method are stored too, as null, so each type is searched once per call
    // however many components share it.
    std::unordered_map<const TypeInfo*, const MethodInfo*> methods;
    std::vector<Ref<Component>> drawers;
    app_.GetWorld().ForEachObject([&](SceneObject& object) {
        if (!object.ActiveInHierarchy()) return;
        for (const auto& component : object.Components()) {
            const TypeInfo& type = component->GetType();
            auto found = methods.find(&type);
            if (found == methods.end()) found = methods.emplace(&type, type.FindMethod("OnDrawGizmos")).first;
            if (found->second && component->IsEnabled()) drawers.emplace_back(component.get());
        }
    });
    // Called after the walk, so a drawer that changes the hierarchy cannot upset it.
    for (const Ref<Component>& drawer : drawers) {
        // An earlier drawer may have destroyed this component, in which case the Ref yields null.
        Component* component = drawer.Get();
        if (!component) continue;
        const MethodInfo* method = methods[&component->GetType()];
        // Reset for each drawer, so a colour set by one does not carry over to the next.
        gizmoColor = Color::white;
        Guarded("OnDrawGizmos", component, [&] { method->invoke(*component, Argument{}); });
    }
    gizmoColor = Color::white;
}

void RenderSystem::Render() {
    // Gizmos come before the device draws, so they appear in this frame and not the next.
    if (GizmosEnabled()) CollectGizmos();
    if (device_) {
        stats_ = device_->Render(*this, app_.ScreenWidth(), app_.ScreenHeight());
        if (!overlay_.Empty()) device_->Draw2D(overlay_, app_.ScreenWidth(), app_.ScreenHeight());
    } else {
        // Without this, figures from a detached device would linger.
        stats_ = RenderStats{};
    }
    std::vector<std::string> captures;
    // Taking the list first means each request is tried once, even if it fails, and one made
    // meanwhile waits for the next render.
    captures.swap(pendingCaptures_);
    for (const std::string& path : captures) {
        Guarded("Screenshot", nullptr, [&] { SaveScreenshot(path); });
    }
    // Runs without a device as well; otherwise the lists would grow every frame of a headless run.
    gizmoLines_.clear();
    gizmoSpheres_.clear();
    gizmoColor = Color::white;
    overlay_.Clear();
}

Image RenderSystem::ReadPixels() {
    if (!device_) throw std::runtime_error("Cannot read the screen: no GL device is attached (headless run)");
    return device_->ReadPixels(app_.ScreenWidth(), app_.ScreenHeight());
}

void RenderSystem::SaveScreenshot(const std::string& path) {
    // The pixels are read before the file is written, so a missing device throws without touching
    // the path.
    WritePNG(path, ReadPixels());
    Log::Info(fmt::format("Screenshot written to {}", path));
}

void RenderSystem::CaptureScreenshot(std::string path) { pendingCaptures_.push_back(std::move(path)); }

void RenderSystem::Add(Camera& camera) { Append(cameras_, camera); }
void RenderSystem::Remove(Camera& camera) { Erase(cameras_, camera); }
void RenderSystem::Add(Light& light) { Append(lights_, light); }
void RenderSystem::Remove(Light& light) { Erase(lights_, light); }
void RenderSystem::Add(ShadowDisc& disc) { Append(discs_, disc); }
void RenderSystem::Remove(ShadowDisc& disc) { Erase(discs_, disc); }
void RenderSystem::Add(ParticleSystem& system) { Append(particles_, system); }
void RenderSystem::Remove(ParticleSystem& system) { Erase(particles_, system); }

void RenderSystem::Add(MeshRenderer& renderer) {
    // The stored index is trusted only if that slot really holds this renderer, which makes
    // repeated calls harmless and spares a search.
    const std::size_t at = renderer.registryIndex_;
    if (at < renderers_.size() && renderers_[at] == &renderer) return;
    renderer.registryIndex_ = renderers_.size();
    renderers_.push_back(&renderer);
}

void RenderSystem::Remove(MeshRenderer& renderer) {
    const std::size_t at = renderer.registryIndex_;
    if (at >= renderers_.size() || renderers_[at] != &renderer) return;
    // Order does not matter here (the queue sorts), so the last one fills the gap.
    renderers_[at] = renderers_.back();
    // The moved renderer must learn its new place: removing A from A, B, C leaves C, B with C at
    // index 0. Removing the last one just rewrites its own index before the pop.
    renderers_[at]->registryIndex_ = at;
    renderers_.pop_back();
}

Mesh& RenderSystem::SharedPrimitive(PrimitiveType type) {
    // The enum value is the array index, so kPrimitiveTypeCount has to grow with the enum: Cone is
    // 5, the last of six slots.
    Ref<Mesh>& slot = primitives_[static_cast<int>(type)];
    if (!slot) slot = Primitives::Create(type);
    return *slot.Get();
}

Material& RenderSystem::DefaultMaterial() {
    // The Ref does not keep the material for good, so it is tested on every call and a replacement
    // is made when it has gone.
    if (!defaultMaterial_) {
        Material* material = Material::Create("Lit");
        material->SetName("Default-Material");
        defaultMaterial_ = material;
    }
    return *defaultMaterial_.Get();
}

// Owned by the system and not replaced once made, so the reference holds until the system is
// destroyed. The three materials below work the same way.
Mesh& RenderSystem::QuadMesh() {
    if (!quad_) quad_ = MakeQuad();
    return *quad_;
}

Material& RenderSystem::ShadowDiscMaterial() {
    if (!discMaterial_) discMaterial_ = MakeMaterial("Shadow Disc", "ShadowDisc");
    return *discMaterial_;
}

Material& RenderSystem::ParticleMaterial() {
    if (!particleMaterial_) particleMaterial_ = MakeMaterial("Default-Particle", "Particle");
    return *particleMaterial_;
}

Material& RenderSystem::GizmoMaterial() {
    if (!gizmoMaterial_) gizmoMaterial_ = MakeMaterial("Gizmo", "Unlit");
    return *gizmoMaterial_;
}

} // namespace engine
