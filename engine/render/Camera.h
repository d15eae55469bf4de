#pragma once
// Camera: a perspective view of the scene drawn into a rectangle of the screen. It looks along its
// transform's forward (+z) with its up as the screen's up; the screen's pixels have their origin at
// the lower-left corner. Projections work without GL, from the app's screen size.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"

namespace engine {

// What the camera's rectangle holds before the scene is drawn.
enum class CameraClearFlags {
    SolidColor,  // backgroundColor
    Background,  // backgroundMaterial drawn over the whole rectangle (backgroundColor without one)
    Depth,       // only the depth: what earlier cameras drew stays
    Nothing,
};

// Whether the camera makes the depth of its opaque scene available to shaders.
enum class DepthTextureMode { None, Depth };

class Camera final : public Component {
    ENGINE_OBJECT(Camera, Component, "Engine.Camera")
public:
    static void Bind(TypeBuilder<Camera>& type);

    // Full vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.55f, 0.78f, 0.96f, 1.0f};
    Ref<Material> backgroundMaterial;
    // Cameras draw in ascending depth; later ones draw over earlier ones.
    float depth = 0.0f;
    // The part of the screen drawn into, as fractions of its width and height from the lower-left.
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    // Layers whose objects this camera draws.
    LayerMask cullingMask = LayerMask::Everything();
    DepthTextureMode depthTextureMode = DepthTextureMode::None;

    // The enabled camera tagged "MainCamera", else the first enabled camera; none when there is none.
    static Camera* Main();
    // Every enabled camera, in drawing order.
    static std::vector<Camera*> AllCameras();

    // The camera's rectangle in screen pixels, and its size.
    Rect PixelRect() const;
    int PixelWidth() const;
    int PixelHeight() const;
    // Width over height of the rectangle; 1 for an empty one.
    float Aspect() const;

    // World to the camera's own space (x right, y up, z forward), and back; scale is ignored.
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 CameraToWorldMatrix() const;
    // Camera space to GL clip space.
    Matrix4x4 ProjectionMatrix() const;

    // Screen points are (x, y) in pixels and z the distance in front of the camera in world units;
    // a point behind the camera gets a negative z. Viewport points are the same with x and y as
    // fractions of the camera's rectangle.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // The ray from the near plane through a screen (or viewport) point; z is ignored.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
