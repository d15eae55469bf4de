/*
 * Turns a Bézier path into a polyline with tangents and normals, and answers queries on it in
 * world space by vertex, by time, by distance or by nearest point. The constructor works once in
 * local space: Sample chooses the vertices, then ComputeNormals builds a normal for each. Queries
 * call Refresh, directly or through a helper, before they read world data; it rebuilds that data
 * when the matrix has changed. Time queries go through TimeAfter and Locate to two vertices and a
 * blend, distance queries are converted to times first, and closest-point queries share
 * FindNearest.
 */
#include "engine/path/VertexPath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Transform.h"

namespace engine {

namespace {

// Samples per world unit of estimated segment length while looking for vertices, a cap per segment
// so that a huge segment cannot stall the build, and one for the whole path (twenty kilometres at
// ten a unit) so that a path of countless long segments cannot fill the memory: past it every
// segment is sampled more coarsely by the same share.
constexpr float kSamplesPerUnit = 10.0f;
constexpr int kMaxSamplesPerSegment = 20000;
constexpr double kMaxSamples = 200000;
// Vertices closer than this to the previous one add nothing but a zero-length edge.
constexpr float kDuplicateDistance = 1e-5f;

// Returns a unit vector at right angles to the tangent: up (0, 1, 0) with tangent (0, 0, 1) gives
// (1, 0, 0). When the tangent runs along up the cross product vanishes, so right is projected
// instead, and then forward in case the tangent runs along right.
Vector3 Perpendicular(const Vector3& up, const Vector3& tangent) {
    Vector3 side = Vector3::Cross(up, tangent).Normalized();
    if (side == Vector3::zero) side = Vector3::ProjectOnPlane(Vector3::right, tangent).Normalized();
    if (side == Vector3::zero) side = Vector3::ProjectOnPlane(Vector3::forward, tangent).Normalized();
    return side;
}

} // namespace

// A path without segments counts as open even if the Bézier path is marked closed, since the
// closing edge needs a second vertex.
VertexPath::VertexPath(const BezierPath& path, const Transform* transform, float maxAngleError, float minVertexSpacing)
    : isClosed_(path.IsClosed() && path.NumSegments() > 0), space_(path.Space()) {
    if (!std::isfinite(maxAngleError) || maxAngleError <= 0.0f)
        throw std::invalid_argument(fmt::format("VertexPath: maxAngleError must be above 0, not {}", maxAngleError));
    if (!std::isfinite(minVertexSpacing) || minVertexSpacing < 0.0f)
        throw std::invalid_argument(
            fmt::format("VertexPath: minVertexSpacing must be 0 or more, not {}", minVertexSpacing));
    if (transform) {
        // The flag records that a transform was given, apart from whether transform_ can still
        // reach it later.
        transform_ = transform;
        hasTransform_ = true;
    }
    localUp_ = space_ == PathSpace::xy ? Vector3::back : Vector3::up;
    Sample(path, maxAngleError, minVertexSpacing);
    // Sampling can fold a closed path onto a single point; it has no closing edge then.
    if (localPoints_.size() < 2) isClosed_ = false;
    // Runs last because it reads the sampled points and tangents, and because isClosed_ decides
    // whether the normals are corrected around the loop.
    ComputeNormals(path.GlobalNormalsAngle());
}

void VertexPath::Sample(const BezierPath& path, float maxAngleError, float minVertexSpacing) {
    const int segments = path.NumSegments();
    const auto add = [&](const Vector3& point, const Vector3& tangent) {
        localPoints_.push_back(point);
        localTangents_.push_back(tangent);
    };
    // Lies in the path's plane in each space, so a path with no usable tangent still gets a
    // direction that suits it.
    const Vector3 fallback = space_ == PathSpace::xy ? Vector3::right : Vector3::forward;
    if (segments == 0) {
        add(path.Anchor(0).position, fallback);
        return;
    }

    Vector3 lastTangent = fallback;
    // Tries the derivative, then the chord, then the last tangent found. That last step relies on
    // calls coming in path order, since lastTangent carries over from vertex to vertex and from
    // segment to segment.
    const auto tangentAt = [&](const std::array<Vector3, 4>& points, float t, const Vector3& chord) {
        Vector3 tangent = BezierPath::Derivative(points, t).Normalized();
        if (tangent == Vector3::zero) tangent = chord.Normalized();
        if (tangent == Vector3::zero) tangent = lastTangent;
        lastTangent = tangent;
        return tangent;
    };

    // Clamped while still a float: a segment a billion units long would not fit an int, and a length
    // that is not a number fits nothing.
    std::vector<float> wanted(static_cast<std::size_t>(segments));
    double total = 0;
    for (int s = 0; s < segments; ++s) {
        const std::array<Vector3, 4> points = path.SegmentPoints(s);
        const float net = Vector3::Distance(points[0], points[1]) + Vector3::Distance(points[1], points[2]) +
                          Vector3::Distance(points[2], points[3]);
        // The control polygon is never shorter than the curve and the chord never longer, so their
        // mean is a cheap estimate. A net of 6 and a chord of 4 give 5 units, hence 50 samples.
        const float estimate = (net + Vector3::Distance(points[0], points[3])) * 0.5f;
        const float samples = std::ceil(estimate * kSamplesPerUnit);
        wanted[static_cast<std::size_t>(s)] = samples >= 1.0f ? std::min(samples, float(kMaxSamplesPerSegment)) : 1.0f;
        total += wanted[static_cast<std::size_t>(s)];
    }
    // Each segment adds at least 1, so total is above zero here. A total of 400000 gives a share
    // of 0.5, while anything up to kMaxSamples gives 1.
    const double share = std::min(1.0, kMaxSamples / total);

    const std::array<Vector3, 4> first = path.SegmentPoints(0);
    add(first[0], tangentAt(first, 0.0f, first[3] - first[0]));
    Vector3 last = first[0];
    for (int s = 0; s < segments; ++s) {
        const std::array<Vector3, 4> points = path.SegmentPoints(s);
        // The cast rounds down, so the scaled count could reach 0; at least one division is needed
        // because the count is a divisor below.
        const int divisions = std::max(1, static_cast<int>(wanted[static_cast<std::size_t>(s)] * share));
        const bool closingSegment = isClosed_ && s == segments - 1;

        Vector3 point = points[0];
        Vector3 next = BezierPath::Evaluate(points, 1.0f / static_cast<float>(divisions));
        for (int k = 1; k < divisions; ++k) {
            const Vector3 previous = point;
            point = next;
            next = BezierPath::Evaluate(points, static_cast<float>(k + 1) / static_cast<float>(divisions));
            // Measured from the last vertex kept, not the previous sample. Skipped samples leave
            // last where it is, so a slow bend adds up until it exceeds the allowed angle.
            const float spacing = Vector3::Distance(point, last);
            if (spacing < kDuplicateDistance || spacing < minVertexSpacing) continue;
            // Compares the edge that would end at this sample with the step that follows it. A
            // straight run has no turn and yields no vertices between its anchors.
            if (Vector3::Angle(point - last, next - point) <= maxAngleError) continue;
            add(point, tangentAt(points, static_cast<float>(k) / static_cast<float>(divisions), next - previous));
            last = point;
        }
        if (closingSegment) break;  // its end is the first vertex
        // An anchor is kept whatever minVertexSpacing says, and is dropped only when it falls on
        // the last vertex.
        if (Vector3::Distance(points[3], last) < kDuplicateDistance) continue;
        add(points[3], tangentAt(points, 1.0f, points[3] - last));
        last = points[3];
    }
}

void VertexPath::ComputeNormals(float globalNormalsAngle) {
    const std::size_t n = localPoints_.size();
    localNormals_.resize(n);
    if (space_ != PathSpace::xyz) {
        // In a plane each normal follows from its own tangent, so nothing is carried along the
        // path. The return below also means that the global normals angle does not affect planar
        // paths.
        for (std::size_t i = 0; i < n; ++i) localNormals_[i] = Perpendicular(localUp_, localTangents_[i]);
        return;
    }

    // Rotation-minimising frames by double reflection: reflect the frame across the plane between
    // two vertices, then across the plane that brings the reflected tangent onto the next tangent.
    const auto transport = [&](const Vector3& normal, std::size_t from, std::size_t to) {
        const Vector3 v1 = localPoints_[to] - localPoints_[from];
        const float c1 = Vector3::Dot(v1, v1);
        // The two points practically coincide, so there is no plane to reflect across, and
        // dividing by c1 would blow up.
        if (c1 < 1e-12f) return normal;
        const Vector3 reflectedNormal = normal - v1 * (2.0f / c1 * Vector3::Dot(v1, normal));
        const Vector3 reflectedTangent = localTangents_[from] - v1 * (2.0f / c1 * Vector3::Dot(v1, localTangents_[from]));
        const Vector3 v2 = localTangents_[to] - reflectedTangent;
        const float c2 = Vector3::Dot(v2, v2);
        // A tiny c2 means the first reflection already brought the tangent into place, so the
        // second is left out.
        Vector3 result = c2 < 1e-12f ? reflectedNormal : reflectedNormal - v2 * (2.0f / c2 * Vector3::Dot(v2, reflectedNormal));
        // Removes the rounding error that would build up from vertex to vertex and tilt the normal
        // off the right angle. If nothing is left after projection, the normal starts afresh from
        // the up direction.
        result = Vector3::ProjectOnPlane(result, localTangents_[to]).Normalized();
        return result == Vector3::zero ? Perpendicular(localUp_, localTangents_[to]) : result;
    };
    // The first normal seeds the rest: each later one is carried over from its predecessor, so the
    // loop must run in order.
    localNormals_[0] = Perpendicular(localUp_, localTangents_[0]);
    for (std::size_t i = 1; i < n; ++i) localNormals_[i] = transport(localNormals_[i - 1], i - 1, i);

    if (isClosed_) {
        // A loop's frame comes back turned; spread the correction along the loop so it closes.
        const Vector3 wrapped = transport(localNormals_[n - 1], n - 1, 0);
        // The angle about the first tangent from the normal that comes back around the loop to the
        // one it started with.
        const float mismatch = Vector3::SignedAngle(wrapped, localNormals_[0], localTangents_[0]);
        std::vector<float> along(n, 0.0f);
        // Distances are taken along the polyline, so the correction grows with length and not with
        // vertex count. With a mismatch of 40 degrees, a vertex a quarter of the way round turns
        // by 10. Vertex 0 stays put.
        for (std::size_t i = 1; i < n; ++i)
            along[i] = along[i - 1] + Vector3::Distance(localPoints_[i - 1], localPoints_[i]);
        const float total = along[n - 1] + Vector3::Distance(localPoints_[n - 1], localPoints_[0]);
        if (total > 0.0f)
            for (std::size_t i = 1; i < n; ++i)
                localNormals_[i] = Quaternion::AngleAxis(mismatch * along[i] / total, localTangents_[i]) * localNormals_[i];
    }
    // Applied after the loop is closed. Every normal turns by the same angle about its own
    // tangent, so the closure is kept.
    if (globalNormalsAngle != 0.0f)
        for (std::size_t i = 0; i < n; ++i)
            localNormals_[i] = Quaternion::AngleAxis(globalNormalsAngle, localTangents_[i]) * localNormals_[i];
}

// Brings the world data up to date with the transform. It is const but rewrites cached members,
// and returns early while the matrix is unchanged, so repeated queries cost one comparison.
void VertexPath::Refresh() const {
    Matrix4x4 matrix = worldMatrix_;
    if (hasTransform_) {
        // When the transform can no longer be reached, matrix keeps the value last used and the
        // path stays where it was.
        if (const Transform* transform = transform_.Get()) matrix = transform->LocalToWorldMatrix();
    }
    if (worldReady_ && matrix == worldMatrix_) return;
    worldMatrix_ = matrix;
    const std::size_t n = localPoints_.size();
    points_.resize(n);
    tangents_.resize(n);
    normals_.resize(n);
    cumulative_.resize(n);
    times_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        points_[i] = matrix.MultiplyPoint3x4(localPoints_[i]);
        tangents_[i] = matrix.MultiplyVector(localTangents_[i]).Normalized();
        // A non-uniform scale can tilt the transformed normal against the tangent, so it is
        // projected back to a right angle. The tangent must therefore be computed first.
        normals_[i] = Vector3::ProjectOnPlane(matrix.MultiplyVector(localNormals_[i]), tangents_[i]).Normalized();
        // Lengths are measured between world points, so a scaled object yields scaled distances.
        cumulative_[i] = i == 0 ? 0.0f : cumulative_[i - 1] + Vector3::Distance(points_[i - 1], points_[i]);
    }
    length_ = n == 0 ? 0.0f : cumulative_[n - 1];
    // The closing edge counts towards the length but has no vertex of its own at the end. On a
    // closed square of side 1 the length is 4 and the times are 0, 0.25, 0.5 and 0.75; the last
    // edge covers 0.75 to 1.
    if (isClosed_) length_ += Vector3::Distance(points_[n - 1], points_[0]);
    for (std::size_t i = 0; i < n; ++i) times_[i] = length_ > 0.0f ? cumulative_[i] / length_ : 0.0f;
    up_ = matrix.MultiplyVector(localUp_).Normalized();
    const std::size_t edges = n < 2 ? 0 : isClosed_ ? n : n - 1;
    chunks_.clear();
    for (std::size_t first = 0; first < edges; first += kEdgesPerChunk) {
        // The box starts at the first edge's start and takes in the far end of each edge, so it
        // encloses whole edges. Neighbouring boxes share a vertex. FindNearest depends on this to
        // rule out a chunk by its box alone.
        Chunk box{points_[first], points_[first]};
        for (std::size_t i = first; i < std::min(edges, first + kEdgesPerChunk); ++i) {
            const Vector3& b = points_[i + 1 == n ? 0 : i + 1];
            box.min = Vector3::Min(box.min, b);
            box.max = Vector3::Max(box.max, b);
        }
        chunks_.push_back(box);
    }
    worldReady_ = true;
}

void VertexPath::CheckIndex(int index) const {
    if (index < 0 || index >= NumPoints())
        throw std::out_of_range(fmt::format("VertexPath: vertex {} of {}", index, NumPoints()));
}

Vector3 VertexPath::GetPoint(int index) const {
    CheckIndex(index);
    Refresh();
    return points_[static_cast<std::size_t>(index)];
}

Vector3 VertexPath::GetTangent(int index) const {
    CheckIndex(index);
    Refresh();
    return tangents_[static_cast<std::size_t>(index)];
}

Vector3 VertexPath::GetNormal(int index) const {
    CheckIndex(index);
    Refresh();
    return normals_[static_cast<std::size_t>(index)];
}

float VertexPath::GetTime(int index) const {
    CheckIndex(index);
    Refresh();
    return times_[static_cast<std::size_t>(index)];
}

float VertexPath::GetCumulativeLength(int index) const {
    CheckIndex(index);
    Refresh();
    return cumulative_[static_cast<std::size_t>(index)];
}

float VertexPath::Length() const {
    Refresh();
    return length_;
}

Vector3 VertexPath::Up() const {
    Refresh();
    return up_;
}

// Maps any time into 0..1. Loop keeps the fraction, so 1.25 becomes 0.25 and 1 becomes 0. Reverse
// folds with a period of 2, so 1.25 becomes 0.75 and -0.25 becomes 0.25. Stop clamps, which also
// takes an infinite time to the nearer end.
float VertexPath::TimeAfter(float t, EndOfPathInstruction end) const {
    if (std::isnan(t)) return 0.0f;
    switch (end) {
    case EndOfPathInstruction::Loop:
        if (!std::isfinite(t)) return 0.0f;
        return t - std::floor(t);
    case EndOfPathInstruction::Reverse: {
        if (!std::isfinite(t)) return 0.0f;
        const float folded = t - 2.0f * std::floor(t * 0.5f);
        return folded <= 1.0f ? folded : 2.0f - folded;
    }
    case EndOfPathInstruction::Stop:
        break;
    }
    return Mathf::Clamp01(t);
}

// Finds the vertices on either side of a time and how far it lies between them. It also refreshes
// the world data, so callers must call it before they read the world arrays.
VertexPath::Place VertexPath::Locate(float t, EndOfPathInstruction end) const {
    Refresh();
    t = TimeAfter(t, end);
    const int n = NumPoints();
    if (n < 2) return {};
    const auto after = std::upper_bound(times_.begin(), times_.end(), t);
    // upper_bound finds the first vertex later than t, and the one before it starts the edge. With
    // times 0, 0.25 and 0.5, t = 0.3 gives a = 1, and the blend comes out as 0.05 / 0.25 = 0.2.
    const int a = std::max(0, static_cast<int>(after - times_.begin()) - 1);
    int b = a + 1;
    float timeB = 0.0f;
    if (b < n) {
        timeB = times_[static_cast<std::size_t>(b)];
    } else if (isClosed_) {
        // Past the last vertex of a closed path the edge leads back to vertex 0, whose stored time
        // is 0, so the end time of 1 is supplied here.
        b = 0;
        timeB = 1.0f;
    } else {
        return {n - 1, n - 1, 0.0f};
    }
    const float timeA = times_[static_cast<std::size_t>(a)];
    const float span = timeB - timeA;
    // Vertices that share a time have no span; a blend of 0 then avoids dividing by zero.
    return {a, b, span > 0.0f ? Mathf::Clamp01((t - timeA) / span) : 0.0f};
}

Vector3 VertexPath::GetPointAtTime(float t, EndOfPathInstruction end) const {
    const Place place = Locate(t, end);
    return Vector3::LerpUnclamped(points_[static_cast<std::size_t>(place.a)], points_[static_cast<std::size_t>(place.b)],
                                  place.blend);
}

Vector3 VertexPath::GetDirectionAtTime(float t, EndOfPathInstruction end) const {
    const Place place = Locate(t, end);
    const Vector3& a = tangents_[static_cast<std::size_t>(place.a)];
    const Vector3 blended = Vector3::LerpUnclamped(a, tangents_[static_cast<std::size_t>(place.b)], place.blend).Normalized();
    // Opposite tangents cancel halfway between two vertices, which would leave no direction, so
    // the tangent of the edge's first vertex is used.
    return blended == Vector3::zero ? a : blended;
}

Vector3 VertexPath::GetNormalAtTime(float t, EndOfPathInstruction end) const {
    const Place place = Locate(t, end);
    const Vector3& a = normals_[static_cast<std::size_t>(place.a)];
    const Vector3 blended = Vector3::LerpUnclamped(a, normals_[static_cast<std::size_t>(place.b)], place.blend).Normalized();
    return blended == Vector3::zero ? a : blended;
}

// Looks along the path with its normal as the up direction.
Quaternion VertexPath::GetRotationAtTime(float t, EndOfPathInstruction end) const {
    return Quaternion::LookRotation(GetDirectionAtTime(t, end), GetNormalAtTime(t, end));
}

// A path of length zero answers every distance with its one place.
float VertexPath::TimeAtDistance(float distance) const { return Length() > 0.0f ? distance / length_ : 0.0f; }

// Distances outside the path are left to the end instruction: 15 on a path of length 10 is time
// 1.5, which Loop and Reverse both take to 0.5 and Stop to 1.
Vector3 VertexPath::GetPointAtDistance(float distance, EndOfPathInstruction end) const {
    return GetPointAtTime(TimeAtDistance(distance), end);
}

Vector3 VertexPath::GetDirectionAtDistance(float distance, EndOfPathInstruction end) const {
    return GetDirectionAtTime(TimeAtDistance(distance), end);
}

Vector3 VertexPath::GetNormalAtDistance(float distance, EndOfPathInstruction end) const {
    return GetNormalAtTime(TimeAtDistance(distance), end);
}

Quaternion VertexPath::GetRotationAtDistance(float distance, EndOfPathInstruction end) const {
    return GetRotationAtTime(TimeAtDistance(distance), end);
}

// Finds the closest point on the polyline and its distance along the path. Edges are examined in
// chunks, and a chunk is passed over when its box lies farther away than the best edge so far.
VertexPath::Nearest VertexPath::FindNearest(const Vector3& p) const {
    Refresh();
    const std::size_t n = points_.size();
    if (n < 2) return {points_.empty() ? Vector3::zero : points_[0], 0.0f};
    const std::size_t edges = isClosed_ ? n : n - 1;
    float best = Mathf::Infinity;
    std::size_t bestEdge = 0;
    float bestAlong = 0.0f;
    // The first edge of the least distance wins, in whatever order the edges are looked at.
    const auto visit = [&](std::size_t chunk) {
        const std::size_t end = std::min(edges, (chunk + 1) * kEdgesPerChunk);
        for (std::size_t i = chunk * kEdgesPerChunk; i < end; ++i) {
            const Vector3& a = points_[i];
            const Vector3 ab = points_[i + 1 == n ? 0 : i + 1] - a;
            const float span = Vector3::Dot(ab, ab);
            // Projects p onto the edge's line and clamps to its ends. On an edge from x = 0 to x =
            // 4, p at x = 1 gives 4 / 16 = 0.25 and p at x = 9 gives 1. An edge of no length uses
            // its start.
            const float along = span > 0.0f ? Mathf::Clamp01(Vector3::Dot(p - a, ab) / span) : 0.0f;
            const float distance = (a + ab * along - p).SqrMagnitude();
            if (distance < best || (distance == best && i < bestEdge)) {
                best = distance;
                bestEdge = i;
                bestAlong = along;
            }
        }
    };
    // A point that moves along the path is nearest the same stretch again: that one first, then every
    // other whose box could hold a nearer edge (with room for rounding, so none that could is passed).
    const std::size_t chunks = chunks_.size();
    // At least two vertices mean at least one chunk, so the subtraction cannot wrap. The clamp
    // keeps the remembered index within the list.
    const std::size_t first = std::min(lastChunk_, chunks - 1);
    visit(first);
    for (std::size_t c = 0; c < chunks; ++c) {
        if (c == first) continue;
        const Chunk& box = chunks_[c];
        float bound = 0.0f;
        for (int axis = 0; axis < 3; ++axis) {
            // How far p lies outside the box on this axis, or 0 within it. With a box from 0 to 10
            // and p at 13 it is 3, adding 9 to the squared distance that no edge inside can beat.
            const float outside = std::max({0.0f, box.min[axis] - p[axis], p[axis] - box.max[axis]});
            bound += outside * outside;
        }
        if (bound > best * 1.001f + 1e-6f) continue;
        visit(c);
    }
    lastChunk_ = bestEdge / kEdgesPerChunk;
    const float edgeStart = cumulative_[bestEdge];
    // The closing edge ends at the full length, since vertex 0 stores a cumulative length of 0.
    const float edgeEnd = bestEdge + 1 == n ? length_ : cumulative_[bestEdge + 1];
    const Vector3& a = points_[bestEdge];
    const Vector3& b = points_[bestEdge + 1 == n ? 0 : bestEdge + 1];
    return {Vector3::LerpUnclamped(a, b, bestAlong), edgeStart + (edgeEnd - edgeStart) * bestAlong};
}

Vector3 VertexPath::GetClosestPointOnPath(const Vector3& worldPoint) const { return FindNearest(worldPoint).point; }

float VertexPath::GetClosestDistanceAlongPath(const Vector3& worldPoint) const {
    return FindNearest(worldPoint).distance;
}

float VertexPath::GetClosestTimeOnPath(const Vector3& worldPoint) const {
    const float distance = FindNearest(worldPoint).distance;
    // length_ can be read directly because FindNearest has just refreshed it.
    return length_ > 0.0f ? distance / length_ : 0.0f;
}

} // namespace engine
