#pragma once
// VertexPath: a Bézier path sampled into a polyline that code can walk: points, unit tangents and
// normals, the time of each vertex (0 at the start, 1 at the end) and the distance travelled to it.
//
// Sampling walks each segment finely and keeps a vertex wherever the curve has turned by more than
// `maxAngleError` degrees since the last one and lies at least `minVertexSpacing` from it; every
// anchor is kept. Queries answer in the world space of the transform the path was built for (none:
// the path's own space), following that transform when it moves.
//
// Normals: on a planar path they lie in the plane, to the right of travel. On a 3D path they form a
// twist-free (rotation-minimising) frame that starts level and to the right of travel, then turned
// about the tangent by the path's global normals angle: 90 degrees makes them point up on a level
// path. The rotation at a point faces along the tangent with the normal as up.
//
// A closed path's last vertex joins its first: the closing edge counts in the length and time 1 is
// vertex 0 again. A path of one anchor has one vertex and length 0.

#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/path/BezierPath.h"

namespace engine {

class Transform;

// What a query past either end of the path gives: Loop wraps round to the other end, Reverse runs
// back the way it came, Stop stays at the end.
enum class EndOfPathInstruction { Loop, Reverse, Stop };

class VertexPath {
public:
    static constexpr float kDefaultMaxAngleError = 0.3f;

    // Samples `path`; maxAngleError must be above 0 and minVertexSpacing 0 or more, both finite,
    // else std::invalid_argument naming the setting.
    explicit VertexPath(const BezierPath& path, const Transform* transform = nullptr,
                        float maxAngleError = kDefaultMaxAngleError, float minVertexSpacing = 0.0f);

    int NumPoints() const { return static_cast<int>(localPoints_.size()); }
    // Per vertex, in world space; an index outside 0..NumPoints()-1 throws std::out_of_range.
    Vector3 GetPoint(int index) const;
    Vector3 GetTangent(int index) const;
    Vector3 GetNormal(int index) const;
    float GetTime(int index) const;
    // Distance along the path from its start to the vertex.
    float GetCumulativeLength(int index) const;

    // Measured length: the sum of the polyline's edges in world space.
    float Length() const;
    // The side the path's surface faces: world up for 3D and xz paths, -z for xy paths, turned with
    // the transform.
    Vector3 Up() const;
    bool IsClosedLoop() const { return isClosed_; }
    PathSpace Space() const { return space_; }

    // Along the path by time (0..1) or by distance (world units from the start).
    Vector3 GetPointAtTime(float t, EndOfPathInstruction end = EndOfPathInstruction::Stop) const;
    Vector3 GetDirectionAtTime(float t, EndOfPathInstruction end = EndOfPathInstruction::Stop) const;
    Vector3 GetNormalAtTime(float t, EndOfPathInstruction end = EndOfPathInstruction::Stop) const;
    Quaternion GetRotationAtTime(float t, EndOfPathInstruction end = EndOfPathInstruction::Stop) const;
    Vector3 GetPointAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Stop) const;
    Vector3 GetDirectionAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Stop) const;
    Vector3 GetNormalAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Stop) const;
    Quaternion GetRotationAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Stop) const;

    // The point of the path nearest to a world point, and how far along the path it lies.
    Vector3 GetClosestPointOnPath(const Vector3& worldPoint) const;
    float GetClosestDistanceAlongPath(const Vector3& worldPoint) const;
    float GetClosestTimeOnPath(const Vector3& worldPoint) const;

private:
    struct Place {
        int a = 0;
        int b = 0;
        float blend = 0.0f;
    };
    struct Nearest {
        Vector3 point;
        float distance = 0.0f;
    };

    void Sample(const BezierPath& path, float maxAngleError, float minVertexSpacing);
    void ComputeNormals(float globalNormalsAngle);
    // Brings the world-space copy in line with the transform; cheap when it has not moved.
    void Refresh() const;
    void CheckIndex(int index) const;
    float TimeAfter(float t, EndOfPathInstruction end) const;
    float TimeAtDistance(float distance) const;
    Place Locate(float t, EndOfPathInstruction end) const;
    Nearest FindNearest(const Vector3& worldPoint) const;

    std::vector<Vector3> localPoints_;
    std::vector<Vector3> localTangents_;
    std::vector<Vector3> localNormals_;
    Vector3 localUp_ = Vector3::up;
    bool isClosed_ = false;
    PathSpace space_ = PathSpace::xyz;
    Ref<const Transform> transform_;
    bool hasTransform_ = false;

    mutable bool worldReady_ = false;
    mutable Matrix4x4 worldMatrix_ = Matrix4x4::identity;
    mutable std::vector<Vector3> points_;
    mutable std::vector<Vector3> tangents_;
    mutable std::vector<Vector3> normals_;
    mutable std::vector<float> cumulative_;
    mutable std::vector<float> times_;
    mutable float length_ = 0.0f;
    mutable Vector3 up_ = Vector3::up;
    // The box around each run of edges, so a nearest-point query looks closely only at runs that
    // could hold the answer; and the run of the last answer.
    static constexpr std::size_t kEdgesPerChunk = 16;
    struct Chunk {
        Vector3 min;
        Vector3 max;
    };
    mutable std::vector<Chunk> chunks_;
    mutable std::size_t lastChunk_ = 0;
};

} // namespace engine
