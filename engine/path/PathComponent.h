#pragma once
// PathComponent: holds one Bézier path, saved with the scene (anchors, controls and settings), and
// the vertex path sampled from it in the world space of its object. The vertex path is rebuilt on
// the first query after the Bézier path or the sampling settings change; it follows the object's
// transform by itself.
//
// Every change is announced to the tools on the same object: each component there that registers
// an operation named "OnPathModified" has it called, in component order.

#include <optional>

#include "engine/core/Component.h"
#include "engine/path/BezierPath.h"
#include "engine/path/VertexPath.h"

namespace engine {

class PathComponent final : public Component {
    ENGINE_OBJECT(PathComponent, Component, "Engine.PathComponent")

public:
    static void Bind(TypeBuilder<PathComponent>& type);

    const BezierPath& GetBezierPath() const { return bezierPath_; }
    // Replaces the path; the tools on this object hear of it before this returns.
    void SetBezierPath(BezierPath path);

    // Sampling: the turn in degrees the polyline may cut at a vertex (above 0), and the least
    // spacing of vertices between anchors (0 or more). A bad value throws std::invalid_argument.
    float GetMaxAngleError() const { return maxAngleError_; }
    void SetMaxAngleError(float degrees);
    float GetMinVertexSpacing() const { return minVertexSpacing_; }
    void SetMinVertexSpacing(float spacing);

    // The sampled path, built on demand.
    const VertexPath& GetVertexPath() const;

    // Tells the tools on this object that the path changed (SetBezierPath does it itself).
    void NotifyPathModified();

private:
    void AfterLoad();

    BezierPath bezierPath_;
    float maxAngleError_ = VertexPath::kDefaultMaxAngleError;
    float minVertexSpacing_ = 0.0f;
    mutable std::optional<VertexPath> vertexPath_;
};

} // namespace engine
