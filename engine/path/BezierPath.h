#pragma once
// BezierPath: a chain of cubic Bézier segments through a list of anchors, each anchor with two
// control points (one on each side). Open or closed; in full 3D or held to the xy or xz plane.
//
// In the automatic control mode the controls follow the anchors: each control lies on the line
// through its anchor that halves the angle between the neighbouring anchors, at `autoControlLength`
// times the distance to the neighbour on its side. The ends of an open path aim at their neighbour's
// control. In the free mode controls stay where they are set.
//
// The global normals angle turns every normal of a 3D vertex path about its tangent (VertexPath).
// A path always has at least one anchor; a single anchor is a valid path of length zero.

#include <array>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/math/Vector3.h"

namespace engine {

// Where a path lives: full 3D, or flattened onto the xy plane (z = 0) or the xz plane (y = 0).
enum class PathSpace { xyz, xy, xz };
enum class ControlMode { Automatic, Free };

struct PathAnchor {
    Vector3 position;
    Vector3 controlIn;   // toward the previous anchor
    Vector3 controlOut;  // toward the next anchor

    static void Bind(RecordBuilder<PathAnchor>& record) {
        record.Field("position", &PathAnchor::position)
            .Field("in", &PathAnchor::controlIn)
            .Field("out", &PathAnchor::controlOut);
    }
};

class BezierPath {
public:
    // One anchor at the origin.
    BezierPath();
    // A path through `anchors` with automatic controls; an empty list throws std::invalid_argument.
    explicit BezierPath(const std::vector<Vector3>& anchors, bool isClosed = false, PathSpace space = PathSpace::xyz);

    int NumAnchors() const { return static_cast<int>(anchors_.size()); }
    // Segments joining the anchors: one fewer than the anchors, or as many when closed.
    int NumSegments() const;
    const std::vector<PathAnchor>& Anchors() const { return anchors_; }
    // The anchor at `index`; outside 0..NumAnchors()-1 throws std::out_of_range.
    const PathAnchor& Anchor(int index) const;
    // The four points of segment `index`: anchor, its out control, the next anchor's in control, next anchor.
    std::array<Vector3, 4> SegmentPoints(int index) const;

    // Moves an anchor (in the automatic mode its controls and its neighbours' follow; in the free
    // mode its controls move with it).
    void SetAnchor(int index, const Vector3& position);
    void AddAnchor(const Vector3& position);
    // Removing the last anchor of a path throws std::invalid_argument.
    void RemoveAnchor(int index);
    // Places an anchor's controls and switches the path to the free mode.
    void SetControls(int index, const Vector3& controlIn, const Vector3& controlOut);

    bool IsClosed() const { return isClosed_; }
    void SetClosed(bool closed);
    PathSpace Space() const { return space_; }
    // Flattens every point onto the new plane.
    void SetSpace(PathSpace space);
    ControlMode GetControlMode() const { return controlMode_; }
    // Switching to the automatic mode places every control again.
    void SetControlMode(ControlMode mode);
    float AutoControlLength() const { return autoControlLength_; }
    // A factor of the distance to the neighbour: near 0 the path is almost a polyline, 0.3 is a
    // smooth curve. Negative or not finite throws std::invalid_argument naming the setting.
    void SetAutoControlLength(float length);
    float GlobalNormalsAngle() const { return globalNormalsAngle_; }
    // Degrees; not finite throws std::invalid_argument.
    void SetGlobalNormalsAngle(float degrees);

    // How far from the origin a loaded path's points may lie: a thousand kilometres, where a float
    // still tells metres apart and lengths along the path stay finite.
    static constexpr float kMaxLoadedCoordinate = 1e6f;
    // Throws std::invalid_argument naming the first field that a loaded path holds out of range.
    void Validate() const;

    // Point and first derivative of the cubic Bézier curve with these four points at t in 0..1.
    static Vector3 Evaluate(const std::array<Vector3, 4>& points, float t);
    static Vector3 Derivative(const std::array<Vector3, 4>& points, float t);

    static void Bind(RecordBuilder<BezierPath>& record);

private:
    void Flatten(Vector3& point) const;
    void PlaceControls();

    std::vector<PathAnchor> anchors_;
    bool isClosed_ = false;
    PathSpace space_ = PathSpace::xyz;
    ControlMode controlMode_ = ControlMode::Automatic;
    float autoControlLength_ = 0.3f;
    float globalNormalsAngle_ = 0.0f;
};

// Registers the names files store the path enumerations by; the path component calls it.
void RegisterPathEnums();

} // namespace engine
