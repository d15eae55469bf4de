/*
 * Turns one camera and the render system's registries into sorted instance data and batches. Build
 * snapshots the camera into view_, derives the frustum from it, and then lets four gathering
 * passes append to two parallel lists: items_ with the sort keys and unordered_ with the
 * per-instance data. Finish sorts the small items, copies the instance data into instances_ in
 * that order and merges neighbours into batches_. The passes read view_ and frustum_, so both must
 * be set first, and Finish must come last.
 */
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/ShadowDisc.h"

namespace engine {
namespace {

// Lifts a disc above the ground it lies on, so that the road does not hide it.
constexpr float kDiscLift = 0.01f;

// Inverse transpose of the upper 3 x 3 up to a positive factor (the shader normalises), and whether
// the matrix mirrors.
bool NormalMatrix(const Matrix4x4& m, float out[9]) {
    const float a = m(0, 0), b = m(0, 1), c = m(0, 2);
    const float d = m(1, 0), e = m(1, 1), f = m(1, 2);
    const float g = m(2, 0), h = m(2, 1), i = m(2, 2);
    // Cofactors: the inverse transpose times the determinant.
    const float cof[9] = {e * i - f * h, f * g - d * i, d * h - e * g,   // row 0
                          c * h - b * i, a * i - c * g, b * g - a * h,   // row 1
                          b * f - c * e, c * d - a * f, a * e - b * d};  // row 2
    // Expansion along the first row, reusing its cofactors. Nothing is divided by the determinant,
    // so a scale of zero on an axis yields no infinities.
    const float det = a * cof[0] + b * cof[1] + c * cof[2];
    // The cofactors equal the inverse transpose times det, so a negative det would flip the
    // normals. Scale (-1, 1, 1) gives cofactors diag(1, -1, -1) and det -1; the sign restores
    // diag(-1, 1, 1).
    const float sign = det < 0.0f ? -1.0f : 1.0f;
    // Column-major: column j holds row j of the cofactors' transpose, i.e. cofactor (r, j) for r = 0..2.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) out[col * 3 + row] = cof[row * 3 + col] * sign;
    return det < 0.0f;
}

// Particles use this in place of a computed matrix, so their quad's normals are passed on without
// the billboard's turn.
const float kIdentityNormal[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

} // namespace

CameraView CameraView::Of(const Camera& camera) {
    CameraView view;
    view.worldToCamera = camera.WorldToCameraMatrix();
    view.projection = camera.ProjectionMatrix();
    // Matrices apply right to left: world to camera first, then projection.
    view.viewProjection = view.projection * view.worldToCamera;
    const Transform& transform = camera.GetTransform();
    view.position = transform.GetPosition();
    view.right = transform.Right();
    view.up = transform.Up();
    view.forward = transform.Forward();
    view.pixelRect = camera.PixelRect();
    view.nearClip = camera.nearClipPlane;
    view.farClip = camera.farClipPlane;
    return view;
}

Frustum::Frustum(const Matrix4x4& viewProjection) {
    // A point is inside when -w <= x, y, z <= w in clip space, so each plane is the w row plus or
    // minus an axis row. With an identity matrix the x row gives normal (1, 0, 0), offset 1,
    // meaning x >= -1, and its opposite x <= 1.
    const Vector4 w = viewProjection.GetRow(3);
    Plane* plane = planes_;
    for (int axis = 0; axis < 3; ++axis) {
        const Vector4 r = viewProjection.GetRow(axis);
        for (float side : {1.0f, -1.0f}) {
            // Clip-space plane w + side * axis >= 0, expressed in world space.
            plane->normal = Vector3(w.x + side * r.x, w.y + side * r.y, w.z + side * r.z);
            plane->offset = w.w + side * r.w;
            // The normal is left unnormalised; its length is kept so that SeesSphere can scale the
            // radius instead.
            plane->length = plane->normal.Magnitude();
            ++plane;
        }
    }
}

// Compares the signed distance times the normal's length with the radius times the same length. A
// sphere that touches a plane counts as seen, and one outside near a corner may pass too, since
// each plane is tested alone.
bool Frustum::SeesSphere(const Vector3& center, float radius) const {
    for (const Plane& plane : planes_)
        if (Vector3::Dot(plane.normal, center) + plane.offset < -radius * plane.length) return false;
    return true;
}

const ShaderDesc& RenderQueue::ShaderOf(const Material& material) {
    auto cached = shaders_.find(&material);
    if (cached != shaders_.end()) return *cached->second;
    const ShaderDesc* shader = ShaderLibrary::Find(material.GetShader());
    if (!shader) {
        // Build does not clear reported_, so an unknown name is logged once in this queue's
        // lifetime, however many materials or frames use it.
        if (reported_.insert(material.GetShader()).second)
            Log::Error(fmt::format("Material '{}' uses the unknown shader '{}'; it is drawn in the missing-shader colour",
                                   material.GetName(), material.GetShader()));
        // The shader library must hold this entry, because the result is dereferenced below.
        shader = ShaderLibrary::Find("Hidden/Missing");
    }
    shaders_.emplace(&material, shader);
    return *shader;
}

// The queue is passed apart from the shader so that gizmos can override it. Distance is measured
// to the model's origin, not to the centre of its bounds.
void RenderQueue::Add(const Material& material, const ShaderDesc& shader, const Mesh& mesh, int subMesh,
                      const Matrix4x4& model, const Color& color, int queue) {
    InstanceData instance;
    std::memcpy(instance.model, model.m, sizeof(instance.model));
    const bool mirrored = NormalMatrix(model, instance.normal);
    instance.color = color;
    const Vector3 position = model.GetPosition();
    // The index is the slot the push_back into unordered_ just below will fill, so the two pushes
    // must stay paired.
    items_.push_back({&shader, &material, &mesh, subMesh, queue, mirrored, Vector3::Distance(position, view_.position),
                      static_cast<std::uint32_t>(unordered_.size())});
    unordered_.push_back(instance);
}

void RenderQueue::AddRenderers(const Camera& camera, RenderSystem& system) {
    for (MeshRenderer* renderer : system.Renderers()) {
        if (!camera.cullingMask.Contains(renderer->GetSceneObject().GetLayer())) continue;
        const Mesh* mesh = renderer->GetMesh();
        if (!mesh || mesh->VertexCount() == 0) continue;
        const Bounds bounds = renderer->WorldBounds();
        // The length of the extents is the radius of a sphere around the whole box: extents (1, 2,
        // 2) give 3. Each rejected renderer counts once, whatever its number of submeshes.
        if (!frustum_.SeesSphere(bounds.center, bounds.extents.Magnitude())) {
            ++culled_;
            continue;
        }
        const Matrix4x4& model = renderer->GetTransform().LocalToWorldMatrix();
        // Submeshes and materials pair by index and the surplus of either is not drawn: three
        // submeshes with two materials draw two.
        const int subMeshes = std::min(mesh->SubMeshCount(), renderer->MaterialCount());
        for (int i = 0; i < subMeshes; ++i) {
            const Material* material = renderer->DrawnMaterial(i);
            if (!material || mesh->GetTriangles(i).empty()) continue;
            const ShaderDesc& shader = ShaderOf(*material);
            Add(*material, shader, *mesh, i, model, Color::white, shader.queue);
        }
    }
}

void RenderQueue::AddShadowDiscs(RenderSystem& system) {
    if (system.ShadowDiscs().empty()) return;
    const Material& material = system.ShadowDiscMaterial();
    const ShaderDesc& shader = ShaderOf(material);
    const Mesh& quad = system.QuadMesh();
    // The quad faces -z; a quarter turn about x lays it face up.
    const Quaternion flat = Quaternion::Euler(90.0f, 0.0f, 0.0f);
    for (const ShadowDisc* disc : system.ShadowDiscs()) {
        const float opacity = disc->CurrentOpacity();
        if (opacity <= 0.0f || disc->radius <= 0.0f) continue;
        const Vector3 above = disc->GetTransform().GetPosition();
        // The disc follows its object in x and z but takes its height from the ground: an object
        // at (2, 5, 3) over ground 0 puts it at (2, 0.01, 3).
        const Vector3 center(above.x, disc->groundHeight + kDiscLift, above.z);
        if (!frustum_.SeesSphere(center, disc->radius)) continue;
        const float size = disc->radius * 2.0f;
        Add(material, shader, quad, 0, Matrix4x4::TRS(center, flat, {size, size, 1.0f}), Color(1, 1, 1, opacity),
            shader.queue);
    }
}

void RenderQueue::AddParticles(RenderSystem& system) {
    const Mesh& quad = system.QuadMesh();
    for (const ParticleSystem* effect : system.ParticleSystems()) {
        if (effect->Particles().empty()) continue;
        const Material& material = effect->material ? *effect->material.Get() : system.ParticleMaterial();
        const ShaderDesc& shader = ShaderOf(material);
        for (const Particle& p : effect->Particles()) {
            // Life runs from 0 at birth to 1 at the end and blends size and colour towards their
            // end scales. Size 0.5 with an end scale of 0, at age 1 of 2, gives 0.25.
            const float life = Mathf::Clamp01(p.age / p.lifetime);
            const float size = p.size * Mathf::LerpUnclamped(1.0f, effect->endSizeScale, life);
            if (size <= 0.0f || !frustum_.SeesSphere(p.position, size)) continue;
            const Color color = p.color * Color::LerpUnclamped(Color::white, effect->endColorScale, life);
            const float angle = p.rotation * Mathf::Deg2Rad;
            // Turns the camera's right and up axes within the view plane, so the quad keeps facing
            // the camera. At 90 degrees right becomes the view's up, and up becomes the view's
            // left.
            const Vector3 right = (view_.right * std::cos(angle) + view_.up * std::sin(angle)) * size;
            const Vector3 up = (view_.up * std::cos(angle) - view_.right * std::sin(angle)) * size;
            Matrix4x4 model = Matrix4x4::identity;
            model.SetColumn(0, Vector4(right, 0.0f));
            model.SetColumn(1, Vector4(up, 0.0f));
            // The quad faces -z, so mapping z to the view's forward points its face back at the
            // camera.
            model.SetColumn(2, Vector4(view_.forward, 0.0f));
            model.SetColumn(3, Vector4(p.position, 1.0f));
            InstanceData instance;
            std::memcpy(instance.model, model.m, sizeof(instance.model));
            std::memcpy(instance.normal, kIdentityNormal, sizeof(instance.normal));
            instance.color = color;
            // Bypasses Add, which would work out a normal matrix for every particle; the index
            // again has to match the push that follows.
            items_.push_back({&shader, &material, &quad, 0, shader.queue, false,
                              Vector3::Distance(p.position, view_.position),
                              static_cast<std::uint32_t>(unordered_.size())});
            unordered_.push_back(instance);
        }
    }
}

void RenderQueue::AddGizmoSpheres(RenderSystem& system) {
    if (system.GizmoSpheres().empty()) return;
    const Material& material = system.GizmoMaterial();
    const ShaderDesc& shader = ShaderOf(material);
    const Mesh& sphere = system.SharedPrimitive(PrimitiveType::Sphere);
    for (const GizmoSphere& gizmo : system.GizmoSpheres()) {
        // The shared sphere has diameter 1, so the scale is twice the radius. Gizmo spheres are
        // not tested against the frustum.
        const float size = gizmo.radius * 2.0f;
        Add(material, shader, sphere, 0, Matrix4x4::TRS(gizmo.center, Quaternion::identity, {size, size, size}),
            gizmo.color, RenderQueues::kOverlay);
    }
}

void RenderQueue::Finish() {
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        // From the transparent queue up, farther items come first, and equal distances fall
        // through to the grouping below. Opaque items ignore distance. Comparing pointers serves
        // to bring equal ones together; their order has no other meaning.
        if (a.queue >= RenderQueues::kTransparent && a.distance != b.distance) return a.distance > b.distance;
        return std::tie(a.shader, a.material, a.mesh, a.subMesh, a.mirrored) <
               std::tie(b.shader, b.material, b.mesh, b.subMesh, b.mirrored);
    });
    instances_.resize(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        // Copying in sorted order makes each batch a contiguous range of instances_, which
        // firstInstance and instanceCount describe.
        instances_[i] = unordered_[item.instance];
        DrawBatch* last = batches_.empty() ? nullptr : &batches_.back();
        // Comparing with the last batch alone preserves the sorted order: transparent items with
        // materials A, B, A from back to front become three batches, not two. Mirrored draws stay
        // apart because their triangles wind the other way.
        if (last && last->shader == item.shader && last->material == item.material && last->mesh == item.mesh &&
            last->subMesh == item.subMesh && last->mirrored == item.mirrored && last->queue == item.queue) {
            ++last->instanceCount;
            continue;
        }
        batches_.push_back({item.shader, item.material, item.mesh, item.subMesh, item.queue, item.mirrored,
                            static_cast<std::uint32_t>(i), 1});
    }
}

void RenderQueue::Build(const Camera& camera, RenderSystem& system) {
    view_ = CameraView::Of(camera);
    frustum_ = Frustum(view_.viewProjection);
    items_.clear();
    unordered_.clear();
    batches_.clear();
    // The cache is keyed by material address and holds for one Build, so a material given another
    // shader is looked up afresh next time. instances_ needs no clearing, as Finish resizes and
    // overwrites it.
    shaders_.clear();
    culled_ = 0;
    AddRenderers(camera, system);
    AddShadowDiscs(system);
    AddParticles(system);
    AddGizmoSpheres(system);
    Finish();
}

} // namespace engine
