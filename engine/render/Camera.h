#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Plane.h"
#include "engine/core/Ray.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector3.h"

namespace engine {

class RenderTexture;

/// A viewpoint that renders the scene, looking along its object's +z with +y up (the world is
/// left-handed). Cameras render in order of `depth`, into their `targetTexture` or onto the
/// screen. Screen positions are pixels with the origin at the bottom-left of the screen (or of
/// the target texture); a screen point's z is its distance in front of the camera in world units.
class Camera final : public Component {
public:
    enum class ClearFlags {
        Skybox,      ///< the background colour fading to a lighter horizon
        SolidColor,  ///< the background colour
        Depth,       ///< depth only: draws over what earlier cameras drew
        Nothing,
    };

    float fieldOfView = 60;        ///< vertical, degrees
    float nearClipPlane = 0.3f;    ///< world units
    float farClipPlane = 1000;     ///< world units
    float depth = 0;               ///< cameras with lower depth render first
    ClearFlags clearFlags = ClearFlags::SolidColor;
    Color backgroundColor{0.55f, 0.78f, 0.96f, 1};
    /// Part of the target drawn into, normalized (0, 0, 1, 1 is all of it).
    Rect rect{0, 0, 1, 1};
    /// Layers drawn: bit n for layer n.
    int cullingMask = -1;
    bool orthographic = false;
    float orthographicSize = 5;    ///< half the view height in world units, when orthographic
    /// Renders into this texture instead of the screen.
    std::shared_ptr<RenderTexture> targetTexture;

    /// The first enabled camera tagged "MainCamera" of the active scene, or null.
    static Camera* main();
    /// The enabled cameras of the active scene.
    static std::vector<Camera*> allCameras();

    /// Width / height of the view, unless set with SetAspect.
    float aspect() const;
    void SetAspect(float aspect) { _aspect = aspect; }
    void ResetAspect() { _aspect.reset(); }
    /// Size in pixels of what the camera draws into (its viewport).
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    /// World to view space in GL convention (looking along -z).
    Matrix4x4 worldToCameraMatrix() const;
    /// View to clip space (GL clip conventions).
    Matrix4x4 projectionMatrix() const;
    /// Uses this projection instead of the computed one until ResetProjectionMatrix.
    void SetProjectionMatrix(const Matrix4x4& projection) { _projection = projection; }
    void ResetProjectionMatrix() { _projection.reset(); }
    /// World to clip.
    Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    /// Screen pixels (x, y) and the distance in front of the camera (z, world units).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    /// Viewport coordinates: (0, 0) bottom-left, (1, 1) top-right; z as for screen points.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    /// The ray from the near plane through a screen point (z is ignored).
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ScreenPointToRay(Vector2 screen) const { return ScreenPointToRay(Vector3(screen)); }
    Ray ViewportPointToRay(Vector3 viewport) const;

    /// The six planes of the view volume, normals pointing inward (left, right, bottom, top, near, far).
    void GetFrustumPlanes(Plane planes[6]) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::optional<float> _aspect;
    std::optional<Matrix4x4> _projection;
};

/// The planes of the volume a world-to-clip matrix sees, normals pointing inward.
void ExtractFrustumPlanes(const Matrix4x4& worldToClip, Plane planes[6]);
/// Whether a box lies at least partly inside the planes.
bool BoundsInFrustum(const Plane planes[6], const Vector3& centre, const Vector3& extents);

} // namespace engine
