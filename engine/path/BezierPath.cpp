/*
 * Stores a chain of anchors, each with two controls, and computes points and derivatives on the
 * cubic segments between them. The editing methods check their input, flatten it onto the path's
 * plane and, where the shape can change, end in PlaceControls, which derives the controls from the
 * anchors in Automatic mode and leaves them alone in Free mode. SegmentPoints hands out the four
 * points that Evaluate and Derivative take. Bind exposes the fields directly, so values that
 * arrive that way skip the setters' checks, and Validate tests them afterwards.
 */
#include "engine/path/BezierPath.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

namespace engine {

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Negated so that a point that is not a number fails it too.
bool Near(const Vector3& v) {
    const float reach = BezierPath::kMaxLoadedCoordinate;
    return std::fabs(v.x) <= reach && std::fabs(v.y) <= reach && std::fabs(v.z) <= reach;
}

// The editing methods call this before they write anything, so a rejected point leaves the path as
// it was.
void CheckFinite(const Vector3& v, const char* what) {
    if (!Finite(v)) throw std::invalid_argument(fmt::format("BezierPath: {} is not a finite point", what));
}

} // namespace

BezierPath::BezierPath() : anchors_{PathAnchor{}} {}

// Each anchor starts with both controls on its own position. The mode is Automatic at this point,
// so PlaceControls then spreads them; a single anchor has no neighbours and keeps them there.
BezierPath::BezierPath(const std::vector<Vector3>& anchors, bool isClosed, PathSpace space)
    : isClosed_(isClosed), space_(space) {
    if (anchors.empty()) throw std::invalid_argument("BezierPath: a path needs at least one anchor");
    anchors_.reserve(anchors.size());
    for (Vector3 position : anchors) {
        CheckFinite(position, "an anchor");
        Flatten(position);
        anchors_.push_back({position, position, position});
    }
    PlaceControls();
}

// Four anchors give 3 segments when open and 4 when closed. One anchor gives none even when
// closed, so callers must handle a path without segments.
int BezierPath::NumSegments() const {
    const int anchors = NumAnchors();
    if (anchors < 2) return 0;
    return isClosed_ ? anchors : anchors - 1;
}

const PathAnchor& BezierPath::Anchor(int index) const {
    if (index < 0 || index >= NumAnchors())
        throw std::out_of_range(fmt::format("BezierPath: anchor {} of {}", index, NumAnchors()));
    return anchors_[static_cast<std::size_t>(index)];
}

std::array<Vector3, 4> BezierPath::SegmentPoints(int index) const {
    if (index < 0 || index >= NumSegments())
        throw std::out_of_range(fmt::format("BezierPath: segment {} of {}", index, NumSegments()));
    const PathAnchor& from = anchors_[static_cast<std::size_t>(index)];
    // The remainder joins the last anchor to the first on a closed path: with 4 anchors, segment 3
    // ends at (3 + 1) % 4 = 0. On an open path the check above stops index short of the wrap.
    const PathAnchor& to = anchors_[static_cast<std::size_t>((index + 1) % NumAnchors())];
    return {from.position, from.controlOut, to.controlIn, to.position};
}

void BezierPath::SetAnchor(int index, const Vector3& position) {
    // Called for its range check alone; the result is dropped.
    Anchor(index);
    CheckFinite(position, "an anchor");
    PathAnchor& anchor = anchors_[static_cast<std::size_t>(index)];
    Vector3 moved = position;
    Flatten(moved);
    // Must be taken before the position is overwritten. An anchor moved from x = 2 to x = 5
    // carries a control at x = 3 to x = 6. In Automatic mode PlaceControls then replaces that
    // result.
    const Vector3 offset = moved - anchor.position;
    anchor.position = moved;
    anchor.controlIn += offset;
    anchor.controlOut += offset;
    PlaceControls();
}

void BezierPath::AddAnchor(const Vector3& position) {
    CheckFinite(position, "an anchor");
    Vector3 added = position;
    Flatten(added);
    // In Free mode nothing moves these controls off the anchor until SetControls is called.
    anchors_.push_back({added, added, added});
    PlaceControls();
}

void BezierPath::RemoveAnchor(int index) {
    Anchor(index);
    if (NumAnchors() == 1) throw std::invalid_argument("BezierPath: a path keeps at least one anchor");
    anchors_.erase(anchors_.begin() + index);
    PlaceControls();
}

void BezierPath::SetControls(int index, const Vector3& controlIn, const Vector3& controlOut) {
    Anchor(index);
    CheckFinite(controlIn, "a control");
    CheckFinite(controlOut, "a control");
    PathAnchor& anchor = anchors_[static_cast<std::size_t>(index)];
    anchor.controlIn = controlIn;
    anchor.controlOut = controlOut;
    Flatten(anchor.controlIn);
    Flatten(anchor.controlOut);
    // Without the switch to Free, the next edit that runs PlaceControls would overwrite the
    // controls just set.
    controlMode_ = ControlMode::Free;
}

// Closing or opening changes which neighbours the two end anchors have, so their controls must be
// placed again.
void BezierPath::SetClosed(bool closed) {
    isClosed_ = closed;
    PlaceControls();
}

// Flattening discards a coordinate for good: going back to xyz does not restore it. The controls
// are flattened here too because PlaceControls does nothing in Free mode.
void BezierPath::SetSpace(PathSpace space) {
    space_ = space;
    for (PathAnchor& anchor : anchors_) {
        Flatten(anchor.position);
        Flatten(anchor.controlIn);
        Flatten(anchor.controlOut);
    }
    PlaceControls();
}

void BezierPath::SetControlMode(ControlMode mode) {
    controlMode_ = mode;
    PlaceControls();
}

void BezierPath::SetAutoControlLength(float length) {
    // The finite test is needed beside the comparison, since NaN < 0 is false and would pass.
    if (!std::isfinite(length) || length < 0.0f)
        throw std::invalid_argument(fmt::format("BezierPath: autoControlLength must be 0 or more, not {}", length));
    autoControlLength_ = length;
    PlaceControls();
}

void BezierPath::SetGlobalNormalsAngle(float degrees) {
    if (!std::isfinite(degrees))
        throw std::invalid_argument("BezierPath: globalNormalsAngle must be a finite number of degrees");
    // The controls do not depend on this angle, so they are not placed again.
    globalNormalsAngle_ = degrees;
}

void BezierPath::Validate() const {
    if (anchors_.empty()) throw std::invalid_argument("anchors: a path needs at least one anchor");
    for (std::size_t i = 0; i < anchors_.size(); ++i) {
        const PathAnchor& anchor = anchors_[i];
        if (!Near(anchor.position) || !Near(anchor.controlIn) || !Near(anchor.controlOut))
            throw std::invalid_argument(fmt::format("anchors[{}]: points must lie within {:g} of the origin", i,
                                                    kMaxLoadedCoordinate));
    }
    if (!std::isfinite(autoControlLength_) || autoControlLength_ < 0.0f)
        throw std::invalid_argument(fmt::format("autoControlLength: must be 0 or more, not {}", autoControlLength_));
    if (!std::isfinite(globalNormalsAngle_)) throw std::invalid_argument("globalNormalsAngle: must be finite");
}

void BezierPath::Flatten(Vector3& point) const {
    if (space_ == PathSpace::xy) point.z = 0.0f;
    if (space_ == PathSpace::xz) point.y = 0.0f;
}

// Each control sits on the line through its anchor perpendicular to the bisector of the angle the
// neighbours make there, so the curve passes every anchor smoothly and bends where the anchors do.
void BezierPath::PlaceControls() {
    if (controlMode_ != ControlMode::Automatic) return;
    const int n = NumAnchors();
    const auto at = [&](int i) -> PathAnchor& { return anchors_[static_cast<std::size_t>(i)]; };
    for (int i = 0; i < n; ++i) {
        const bool hasPrev = isClosed_ ? n > 1 : i > 0;
        const bool hasNext = isClosed_ ? n > 1 : i < n - 1;
        const Vector3 position = at(i).position;
        Vector3 direction;
        float prevDistance = 0.0f;
        float nextDistance = 0.0f;
        if (hasPrev) {
            // Adding n before the remainder keeps the index from going negative: for i = 0 and n =
            // 4 it gives 3, the last anchor.
            const Vector3 offset = at((i - 1 + n) % n).position - position;
            prevDistance = offset.Magnitude();
            direction += offset.Normalized();
        }
        if (hasNext) {
            const Vector3 offset = at((i + 1) % n).position - position;
            nextDistance = offset.Magnitude();
            direction -= offset.Normalized();
        }
        direction.Normalize();
        // The unit vector to the next anchor was subtracted from the one to the previous, so
        // direction points back along the path. With the anchor at x = 0, neighbours at x = -10
        // and x = 5 and a length of 0.3, direction is -1 and the controls land at x = -3 and x =
        // 1.5, on opposite sides of the anchor.
        at(i).controlIn = position + direction * (prevDistance * autoControlLength_);
        at(i).controlOut = position - direction * (nextDistance * autoControlLength_);
    }
    if (!isClosed_ && n > 1) {
        // The end controls aim halfway to the neighbour's control, so the path leaves its ends along
        // the curve rather than straight at the next anchor.
        const Vector3 firstOut = (at(0).position + at(1).controlIn) * 0.5f;
        // Both ends are computed before either is stored. With two anchors each end reads a
        // control of the other, so storing firstOut early would change lastIn. For anchors at x =
        // 0 and x = 10 and a length of 0.3, the first pass gives 3 and 7, and these become 6.5 for
        // lastIn and 3.5 for firstOut.
        const Vector3 lastIn = (at(n - 1).position + at(n - 2).controlOut) * 0.5f;
        at(0).controlOut = firstOut;
        at(n - 1).controlIn = lastIn;
        // The outer controls mirror the inner ones through their anchors. No segment of an open
        // path uses them.
        at(0).controlIn = at(0).position * 2.0f - firstOut;
        at(n - 1).controlOut = at(n - 1).position * 2.0f - lastIn;
    }
    for (PathAnchor& anchor : anchors_) {
        Flatten(anchor.controlIn);
        Flatten(anchor.controlOut);
    }
}

// The four weights sum to 1. At t = 0 the result is p[0], at t = 1 it is p[3], and at t = 0.5 the
// weights are 1/8, 3/8, 3/8 and 1/8.
Vector3 BezierPath::Evaluate(const std::array<Vector3, 4>& p, float t) {
    const float u = 1.0f - t;
    return p[0] * (u * u * u) + p[1] * (3.0f * u * u * t) + p[2] * (3.0f * u * t * t) + p[3] * (t * t * t);
}

// Not normalised, and zero where a control coincides with its anchor: at t = 0 it is 3 * (p[1] -
// p[0]). Callers that need a direction must have a fallback.
Vector3 BezierPath::Derivative(const std::array<Vector3, 4>& p, float t) {
    const float u = 1.0f - t;
    return (p[1] - p[0]) * (3.0f * u * u) + (p[2] - p[1]) * (6.0f * u * t) + (p[3] - p[2]) * (3.0f * t * t);
}

void BezierPath::Bind(RecordBuilder<BezierPath>& record) {
    // Validate starts its messages with these same field names, so keep the two in step.
    record.Field("anchors", &BezierPath::anchors_)
        .Field("closed", &BezierPath::isClosed_)
        .Field("space", &BezierPath::space_)
        .Field("controlMode", &BezierPath::controlMode_)
        .Field("autoControlLength", &BezierPath::autoControlLength_)
        .Field("globalNormalsAngle", &BezierPath::globalNormalsAngle_);
}

void RegisterPathEnums() {
    RegisterEnum<PathSpace>({{"xyz", PathSpace::xyz}, {"xy", PathSpace::xy}, {"xz", PathSpace::xz}});
    RegisterEnum<ControlMode>({{"Automatic", ControlMode::Automatic}, {"Free", ControlMode::Free}});
}

} // namespace engine
