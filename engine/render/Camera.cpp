/*
 * Converts points between world, viewport and screen space for one camera, and registers enabled
 * cameras with the render system. PixelRect is the base of the screen side: the aspect, the
 * projection and the pixel conversions derive from it on each call, so nothing has to be refreshed
 * after rect changes. World conversions pass through camera space, and the longer conversions and
 * rays chain the shorter ones.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

// The camera's focal scale: half the view's height at distance 1.
float TanHalfFov(float fieldOfView) { return std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f); }

} // namespace

void Camera::Bind(TypeBuilder<Camera>& type) {
    RegisterEnum<CameraClearFlags>({{"SolidColor", CameraClearFlags::SolidColor},
                                    {"Background", CameraClearFlags::Background},
                                    {"Depth", CameraClearFlags::Depth},
                                    {"Nothing", CameraClearFlags::Nothing}});
    RegisterEnum<DepthTextureMode>({{"None", DepthTextureMode::None}, {"Depth", DepthTextureMode::Depth}});
    type.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("backgroundMaterial", &Camera::backgroundMaterial)
        .Field("depth", &Camera::depth)
        .Field("rect", &Camera::rect)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("depthTextureMode", &Camera::depthTextureMode)
        .RunsWhileEdited();
}

Camera* Camera::Main() {
    RenderSystem* system = RenderSystem::Find();
    if (!system) return nullptr;
    const std::vector<Camera*>& cameras = system->Cameras();
    // Among several tagged cameras the first in the system's list wins.
    for (Camera* camera : cameras)
        if (camera->CompareTag("MainCamera")) return camera;
    return cameras.empty() ? nullptr : cameras.front();
}

std::vector<Camera*> Camera::AllCameras() {
    RenderSystem* system = RenderSystem::Find();
    if (!system) return {};
    // Sorts a copy, because Main() depends on the order of the system's own list. The stable sort
    // keeps cameras of equal depth in that order.
    std::vector<Camera*> cameras = system->Cameras();
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cameras;
}

Rect Camera::PixelRect() const {
    const Vector2 screen = RenderSystem::ScreenSize();
    // Clamps the edges, not the size, so a rectangle hanging off the screen loses just the outer
    // part: x -0.25 with width 0.5 covers 0 to 0.25.
    const float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    const float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    // Rounding edges rather than sizes lets neighbours meet without gap or overlap: on a screen
    // 101 pixels wide, two halves share the edge 50.5, rounded to 51, and get 51 and 50 pixels.
    return Rect::MinMaxRect(std::round(x0 * screen.x), std::round(y0 * screen.y), std::round(x1 * screen.x),
                            std::round(y1 * screen.y));
}

// A negative rect width puts x1 left of x0; that counts as 0 pixels.
int Camera::PixelWidth() const { return static_cast<int>(std::max(0.0f, PixelRect().width)); }
int Camera::PixelHeight() const { return static_cast<int>(std::max(0.0f, PixelRect().height)); }

float Camera::Aspect() const {
    const Rect pixels = PixelRect();
    return pixels.width > 0.0f && pixels.height > 0.0f ? pixels.width / pixels.height : 1.0f;
}

Matrix4x4 Camera::CameraToWorldMatrix() const {
    const Transform& transform = GetTransform();
    return Matrix4x4::TRS(transform.GetPosition(), transform.GetRotation(), Vector3::one);
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& transform = GetTransform();
    const Quaternion inverse = Quaternion::Inverse(transform.GetRotation());
    // TRS rotates before it translates, so the negated position must be turned by the inverse too.
    // For an unrotated camera at (0, 0, -10) the world origin lands at z 10.
    return Matrix4x4::TRS(inverse * -transform.GetPosition(), inverse, Vector3::one);
}

Matrix4x4 Camera::ProjectionMatrix() const {
    return Matrix4x4::Perspective(fieldOfView, Aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 local = WorldToCameraMatrix().MultiplyPoint3x4(world);
    // The view's half size grows with depth: at 60 degrees and z 10 it is about 5.77 high, so
    // local y 5.77 gives viewport y 1. Behind the camera it is negative and mirrors x and y, so
    // check z before using them.
    const float halfHeight = TanHalfFov(fieldOfView) * local.z;
    const float halfWidth = halfHeight * Aspect();
    return {local.x / halfWidth * 0.5f + 0.5f, local.y / halfHeight * 0.5f + 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    // Undoes WorldToViewportPoint; viewport.z is the depth along forward, not the length of the
    // line to the point.
    const float halfHeight = TanHalfFov(fieldOfView) * viewport.z;
    const float halfWidth = halfHeight * Aspect();
    const Vector3 local{(viewport.x * 2.0f - 1.0f) * halfWidth, (viewport.y * 2.0f - 1.0f) * halfHeight, viewport.z};
    return CameraToWorldMatrix().MultiplyPoint3x4(local);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const Rect pixels = PixelRect();
    // Dividing by 1 keeps the result finite for an empty rectangle.
    const float width = pixels.width > 0.0f ? pixels.width : 1.0f;
    const float height = pixels.height > 0.0f ? pixels.height : 1.0f;
    return {(screen.x - pixels.x) / width, (screen.y - pixels.y) / height, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    const Rect pixels = PixelRect();
    return {pixels.x + viewport.x * pixels.width, pixels.y + viewport.y * pixels.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    // The near-plane point also gives the direction, as seen from the camera's position, so
    // nearClipPlane must not be 0: the two points would coincide.
    const Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    return Ray(onNear, onNear - GetTransform().GetPosition());
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::OnEnable() {
    if (RenderSystem* system = RenderSystem::FindOrMake()) system->Add(*this);
}

void Camera::OnDisable() {
    // Find rather than FindOrMake, so disabling a camera never creates a render system.
    if (RenderSystem* system = RenderSystem::Find()) system->Remove(*this);
}

} // namespace engine
