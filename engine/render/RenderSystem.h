#pragma once
// RenderSystem: the app's drawing. It knows the enabled cameras, lights, mesh renderers, shadow discs
// and particle systems, the scene-wide settings (ambient light, gizmos), and the device a backend
// with GL plugs in. Its render step has the device draw every camera; without a device (headless)
// it draws nothing, and everything else — projections, particles, gizmo calls — works the same.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/runtime/App.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class ShadowDisc;
class RenderSystem;

// What was drawn in the last rendered frame.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;  // one per batch of instances that share shader, material and mesh
    int instances = 0;
    int triangles = 0;
    int culled = 0;     // renderers left out because they were outside a camera's view
};

// The drawing half of a backend: it draws into the framebuffer that is current.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    // Draws every camera of the system into the current framebuffer of `width` x `height` pixels.
    virtual RenderStats Render(RenderSystem& system, int width, int height) = 0;
    // Draws the 2D list over what Render drew, command by command, into `width` x `height` pixels.
    virtual void Draw2D(const DrawList2D& list, int width, int height) = 0;
    // The current framebuffer's pixels.
    virtual Image ReadPixels(int width, int height) = 0;
};

// Lines and solid spheres asked for through Gizmos, drawn over the scene at the next render.
struct GizmoLine {
    Vector3 from;
    Vector3 to;
    Color color;
};
struct GizmoSphere {
    Vector3 center;
    float radius;
    Color color;
};

class RenderSystem final : public AppSubsystem {
public:
    explicit RenderSystem(App& app);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The running app's render system, made on first use; throws std::logic_error when no app runs.
    static RenderSystem& Current();
    // The running app's render system if it has made one, else none.
    static RenderSystem* Find();
    // The running app's render system, made on first use; none when no app runs.
    static RenderSystem* FindOrMake();
    // The running app's screen in pixels (1080 x 1920 when no app runs).
    static Vector2 ScreenSize();

    App& GetApp() const { return app_; }

    // The device draws from the next render step on; none detaches it (its GL context is going).
    void SetDevice(std::unique_ptr<RenderDevice> device);
    RenderDevice* Device() const { return device_.get(); }

    // Scene-wide settings.
    Color ambientLight{0.4f, 0.4f, 0.4f, 1.0f};
    // What the screen is cleared to where no camera draws.
    Color clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Samples per pixel the 3D view is drawn with, for smooth edges; 1 draws without multisampling.
    // A device that offers fewer uses as many as it offers.
    int antiAliasing = 4;

    // Gizmos are drawn while the app is edited, and in the game only when turned on here.
    bool GizmosEnabled() const;
    void SetGizmosEnabled(bool enabled) { gizmos_ = enabled; }

    // Draws every camera now through the device (the render step calls it), then the overlay list,
    // which it empties; does nothing without a device but empty the list.
    void Render();
    // The 2D drawing of this frame, drawn over the 3D view: the UI fills it in the render step
    // before the system draws.
    DrawList2D& Overlay() { return overlay_; }
    // What the last Render drew.
    const RenderStats& Stats() const { return stats_; }

    // Writes the current framebuffer to a PNG now; throws std::runtime_error without a device or
    // when the file cannot be written.
    void SaveScreenshot(const std::string& path);
    // Writes the frame to a PNG once the next render step has drawn it; a failure is logged.
    void CaptureScreenshot(std::string path);
    // Reads the current framebuffer; throws std::runtime_error without a device.
    Image ReadPixels();

    // The registries, in the order the components were enabled.
    const std::vector<Camera*>& Cameras() const { return cameras_; }
    const std::vector<Light*>& Lights() const { return lights_; }
    const std::vector<MeshRenderer*>& Renderers() const { return renderers_; }
    const std::vector<ShadowDisc*>& ShadowDiscs() const { return discs_; }
    const std::vector<ParticleSystem*>& ParticleSystems() const { return particles_; }
    void Add(Camera& camera);
    void Remove(Camera& camera);
    void Add(Light& light);
    void Remove(Light& light);
    void Add(MeshRenderer& renderer);
    void Remove(MeshRenderer& renderer);
    void Add(ShadowDisc& disc);
    void Remove(ShadowDisc& disc);
    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);

    // Gizmo drawing, collected until the next render.
    void AddGizmoLine(const GizmoLine& line) { gizmoLines_.push_back(line); }
    void AddGizmoSphere(const GizmoSphere& sphere) { gizmoSpheres_.push_back(sphere); }
    const std::vector<GizmoLine>& GizmoLines() const { return gizmoLines_; }
    const std::vector<GizmoSphere>& GizmoSpheres() const { return gizmoSpheres_; }
    Color gizmoColor = Color::white;

    // Shared resources: the app's primitive meshes, a white lit material for new primitives, and the
    // renderer's own quad and materials. Made on first use, made again if freed.
    Mesh& SharedPrimitive(PrimitiveType type);
    Material& DefaultMaterial();
    Mesh& QuadMesh();
    Material& ShadowDiscMaterial();
    Material& ParticleMaterial();
    Material& GizmoMaterial();

private:
    // Asks every component that registered "OnDrawGizmos" to draw its gizmos.
    void CollectGizmos();

    App& app_;
    ScopedConnection hook_;
    std::unique_ptr<RenderDevice> device_;
    std::optional<bool> gizmos_;
    RenderStats stats_;
    DrawList2D overlay_;
    std::vector<std::string> pendingCaptures_;

    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<ShadowDisc*> discs_;
    std::vector<ParticleSystem*> particles_;
    std::vector<GizmoLine> gizmoLines_;
    std::vector<GizmoSphere> gizmoSpheres_;

    Ref<Mesh> primitives_[kPrimitiveTypeCount];
    Ref<Material> defaultMaterial_;
    std::unique_ptr<Mesh> quad_;
    std::unique_ptr<Material> discMaterial_;
    std::unique_ptr<Material> particleMaterial_;
    std::unique_ptr<Material> gizmoMaterial_;
};

// Scene-wide render settings of the running app, as game code reads them.
class RenderSettings {
public:
    static Color AmbientLight() { return RenderSystem::Current().ambientLight; }
    static void SetAmbientLight(const Color& color) { RenderSystem::Current().ambientLight = color; }
};

} // namespace engine
