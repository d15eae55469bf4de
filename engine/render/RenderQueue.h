#pragma once
// RenderQueue: what one camera draws this frame, worked out without GL. It gathers the mesh
// renderers the camera sees (culled against its view), the shadow discs, the particles and the gizmo
// spheres, orders them by queue — opaque draws grouped by shader, material and mesh, transparent ones
// back to front — and folds neighbours that share shader, material and mesh into one batch of
// instances, which the device draws with one call.

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class RenderSystem;
struct ShaderDesc;

// One drawn copy of a mesh: its object-to-world matrix (column-major), the inverse transpose of its
// upper 3 x 3 for normals (column-major), and a colour the shader multiplies in.
struct InstanceData {
    float model[16];
    float normal[9];
    Color color;
};
static_assert(sizeof(InstanceData) == 29 * sizeof(float), "instances are uploaded as they are");

struct DrawBatch {
    const ShaderDesc* shader = nullptr;
    const Material* material = nullptr;
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    int queue = 0;
    // Drawn with a transform that mirrors (negative determinant), so its triangles turn the other way.
    bool mirrored = false;
    std::uint32_t firstInstance = 0;
    std::uint32_t instanceCount = 0;
};

// A camera's placement and projection for one frame.
struct CameraView {
    Matrix4x4 worldToCamera;
    Matrix4x4 projection;
    Matrix4x4 viewProjection;
    Vector3 position;
    Vector3 right;
    Vector3 up;
    Vector3 forward;
    Rect pixelRect;
    float nearClip = 0.3f;
    float farClip = 1000.0f;

    static CameraView Of(const Camera& camera);
};

// The six planes that bound what a view-projection shows, worked out once for many tests.
class Frustum {
public:
    Frustum() = default;
    explicit Frustum(const Matrix4x4& viewProjection);
    // False when a sphere lies wholly outside.
    bool SeesSphere(const Vector3& center, float radius) const;

private:
    struct Plane {
        Vector3 normal;
        float offset = 0;
        float length = 0;  // of the normal
    };
    Plane planes_[6];
};

class RenderQueue {
public:
    // Gathers and orders everything `camera` draws.
    void Build(const Camera& camera, RenderSystem& system);

    const CameraView& View() const { return view_; }
    const std::vector<DrawBatch>& Batches() const { return batches_; }
    const std::vector<InstanceData>& Instances() const { return instances_; }
    // Renderers left out of the last Build because the camera does not see them.
    int Culled() const { return culled_; }

private:
    struct Item {
        const ShaderDesc* shader;
        const Material* material;
        const Mesh* mesh;
        int subMesh;
        int queue;
        bool mirrored;
        float distance;  // from the camera, for transparent ordering
        std::uint32_t instance;
    };

    void AddRenderers(const Camera& camera, RenderSystem& system);
    void AddShadowDiscs(RenderSystem& system);
    void AddParticles(RenderSystem& system);
    void AddGizmoSpheres(RenderSystem& system);
    void Add(const Material& material, const ShaderDesc& shader, const Mesh& mesh, int subMesh, const Matrix4x4& model,
             const Color& color, int queue);
    void Finish();
    // The material's shader; the missing-shader one, with an error logged once, for an unknown name.
    const ShaderDesc& ShaderOf(const Material& material);

    CameraView view_;
    Frustum frustum_;
    std::vector<Item> items_;
    std::vector<InstanceData> unordered_;
    std::vector<InstanceData> instances_;
    std::vector<DrawBatch> batches_;
    std::unordered_map<const Material*, const ShaderDesc*> shaders_;
    std::set<std::string> reported_;
    int culled_ = 0;
};

} // namespace engine
